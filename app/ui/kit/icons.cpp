#include "ui/kit/icons.h"

#include "theme/qm_theme.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmapCache>

namespace {
const QString kFamily = QStringLiteral("Material Icons");
} // namespace

bool hasMaterialIcons()
{
    static const bool present = QFontDatabase::families().contains(kFamily);
    return present;
}

// One picture for each icon, colour and size, shared by every control that shows it. Qt's pixmap
// cache keeps what an icon is drawn with (a scaled or greyed copy, the picture itself) under the
// picture's own key: a picture made afresh for each row filled that cache, up to its limit, with
// the icons of pages long closed.
QPixmap materialPixmap(const QString &name, const QColor &color, int size, qreal ratio)
{
    const QString key = QStringLiteral("qm-icon %1 %2 %3 %4")
                            .arg(name)
                            .arg(color.rgba(), 0, 16)
                            .arg(size)
                            .arg(ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    if (hasMaterialIcons()) {
        QFont font(kFamily);
        font.setPixelSize(size);
        font.setStyleStrategy(QFont::NoFontMerging);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        painter.setPen(color);
        // The ligature is one glyph read left to right, whatever the window's direction.
        painter.setLayoutDirection(Qt::LeftToRight);
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, name);
    }
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QIcon materialIcon(const QString &name, const QColor &color, int size)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1;
    QIcon icon;
    icon.addPixmap(materialPixmap(name, color, size, ratio));
    return icon;
}

QIcon lineIcon(LineIcon kind, const QColor &colour)
{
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

PaletteIcon::PaletteIcon(QString name, const char *colour, QWidget *parent)
    : QLabel(parent), m_name(std::move(name)), m_colour(colour)
{
    setFixedSize(24, 24);
    setAlignment(Qt::AlignCenter);
}

PaletteIcon::PaletteIcon(QString name, const char *colour, int size, QWidget *parent)
    : PaletteIcon(std::move(name), colour, parent)
{
    m_size = size;
    setFixedSize(size, size);
}

void PaletteIcon::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        refresh();
    QLabel::changeEvent(event);
}

void PaletteIcon::showEvent(QShowEvent *event)
{
    refresh();
    QLabel::showEvent(event);
}

void PaletteIcon::refresh()
{
    const QColor colour = QmThemeContext::qm(this)
                              .named(QString::fromLatin1(m_colour))
                              .value_or(QmThemeContext::qm(this).ink);
    setPixmap(materialPixmap(m_name, colour, m_size, devicePixelRatioF()));
}
