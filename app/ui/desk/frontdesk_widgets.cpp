/*
 * Helpers shared by the front-desk pages: a scrolling page frame, the removal of a page part that
 * is being rebuilt, per-button variant styling, and single-colour line icons. Each function works
 * on its arguments alone and keeps no state between calls.
 */
#include "ui/desk/frontdesk_widgets.h"

#include "theme/qm_style_sheet.h"
#include "theme/qm_theme.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

QVBoxLayout *pageColumn(QWidget *page, QScrollArea *scroll)
{
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    // Resizable, so the content widget takes the viewport's width; with the horizontal bar off,
    // the column never scrolls sideways.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 24, 16, 110);
    column->setSpacing(16);
    scroll->setWidget(content);
    return column;
}

void retire(QWidget *old)
{
    if (!old)
        return;
    old->hide();
    // Unparenting takes the old part out of the page's widget tree at once, while deletion waits
    // for the event loop.
    old->setParent(nullptr);
    old->deleteLater();
}

void setButtonVariant(QPushButton *button, const char *variant, const QmColors &qm, int minHeight)
{
    button->setProperty("qmVariant", QString::fromLatin1(variant));
    button->setStyleSheet(QStringLiteral("QPushButton { min-height: %1px; } QPushButton:disabled "
                                         "{ color: %2; border-color: %3; }")
                              .arg(minHeight)
                              .arg(qssColor(qm.muted), qssColor(qm.line)));
}

QIcon lineIcon(LineIcon kind, const QColor &colour)
{
    // 36 device pixels at ratio 2 make an 18-by-18 logical canvas: the plus, for example, spans 3
    // to 15 around centre 9.
    QPixmap pm(QSize(36, 36));
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
    switch (kind) {
    case LineIcon::plus:
        p.drawLine(QPointF(9, 3), QPointF(9, 15));
        p.drawLine(QPointF(3, 9), QPointF(15, 9));
        break;
    case LineIcon::blocked:
        p.drawEllipse(QPointF(9, 9), 6.5, 6.5);
        p.drawLine(QPointF(4.5, 13.5), QPointF(13.5, 4.5));
        break;
    case LineIcon::search:
        p.drawEllipse(QPointF(7.5, 7.5), 5, 5);
        p.drawLine(QPointF(11.5, 11.5), QPointF(16, 16));
        break;
    }
    return QIcon(pm);
}
