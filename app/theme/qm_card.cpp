#include "theme/qm_card.h"

#include "theme/qm_theme.h"

#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr qreal kRadius = 16;
}

QmCard::QmCard(QWidget *content, QmCardOptions options, QWidget *parent)
    : QWidget(parent), m_content(content), m_options(std::move(options)),
      m_shadow(new QGraphicsDropShadowEffect(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(m_options.padding);
    layout->setSpacing(0);
    if (m_content)
        layout->addWidget(m_content);
    setGraphicsEffect(m_shadow);
    if (m_options.onTap) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    refreshShadow();
}

QColor QmCard::backgroundColor() const
{
    const QmColors &qm = QmThemeContext::qm(this);
    return m_options.background.value_or(qm.named(m_options.backgroundName).value_or(qm.surface));
}

QColor QmCard::borderColor() const
{
    const QmColors &qm = QmThemeContext::qm(this);
    return m_options.border.value_or(qm.named(m_options.borderName).value_or(qm.line));
}

void QmCard::setBorder(const QString &borderName, qreal width)
{
    if (m_options.borderName == borderName && m_options.borderWidth == width)
        return;
    m_options.borderName = borderName;
    m_options.borderWidth = width;
    update();
}

QColor QmCard::shadowColor() const
{
    return m_shadow->color();
}

void QmCard::refreshShadow()
{
    const QmShadow &shadow = QmThemeContext::qm(this).shadowSm;
    m_shadow->setColor(shadow.color);
    m_shadow->setOffset(shadow.offset);
    m_shadow->setBlurRadius(shadow.blur);
}

bool QmCard::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::StyleChange:
    case QEvent::Polish:
        refreshShadow();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void QmCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal inset = m_options.borderWidth / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath shape;
    shape.addRoundedRect(box, kRadius, kRadius);
    p.fillPath(shape, backgroundColor());
    if (m_pressed) {
        // Pressed feedback stays inside the rounded shape.
        QColor veil = QmThemeContext::qm(this).ink;
        veil.setAlpha(24);
        p.fillPath(shape, veil);
    }
    if (m_options.borderWidth > 0) {
        p.setPen(QPen(borderColor(), m_options.borderWidth));
        p.drawPath(shape);
    }
    if (hasFocus() && m_options.onTap) {
        p.setPen(QPen(QmThemeContext::qm(this).focus, 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRadius, kRadius);
    }
}

void QmCard::mousePressEvent(QMouseEvent *event)
{
    if (!m_options.onTap || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    update();
}

void QmCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_options.onTap || !m_pressed)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    update();
    if (rect().contains(event->position().toPoint()))
        m_options.onTap();
}

void QmCard::keyPressEvent(QKeyEvent *event)
{
    const bool activate = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                          event->key() == Qt::Key_Space;
    if (m_options.onTap && activate)
        return m_options.onTap();
    QWidget::keyPressEvent(event);
}
