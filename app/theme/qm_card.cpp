#include "theme/qm_card.h"

#include "theme/focus_mark.h"
#include "theme/qm_theme.h"
#include "theme/rounded_frame.h"

#include <QCache>
#include <QGraphicsBlurEffect>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace {
constexpr qreal kRadius = 16;

// The outline a card covers: its rounded box and the outer half of its border's stroke.
QPainterPath cardOutline(const QRectF &rect, qreal borderWidth)
{
    const qreal radius = kRadius + borderWidth / 2;
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    return shape;
}

// What a shadow's picture depends on; read at every paint, so no text is made for it.
struct ShadowKey
{
    QSizeF shape;
    qreal dpr;
    qreal blur;
    qreal border;
    QRgb tint;

    bool operator==(const ShadowKey &) const = default;
};

size_t qHash(const ShadowKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.shape.width(), key.shape.height(), key.dpr, key.blur, key.border,
                      key.tint);
}

// A card is opaque inside its rounded box, so its shadow depends on its size alone, not on what
// it shows. Qt's drop shadow paints the whole card into a picture and blurs it at every paint,
// which makes a long list whose rows change slow to repaint; this one blurs each size of box
// once, the same way (Qt's own blur, in device pixels), and paints the card straight over it.
// A card with a see-through background falls back to Qt's way: its content shows in its shadow.
class CardShadow : public QGraphicsDropShadowEffect
{
public:
    CardShadow(QmCard *card) : QGraphicsDropShadowEffect(card), m_card(card) {}

protected:
    void draw(QPainter *painter) override
    {
        const QTransform::TransformationType transform = painter->worldTransform().type();
        if (m_card->backgroundColor().alpha() < 255 || transform > QTransform::TxTranslate) {
            QGraphicsDropShadowEffect::draw(painter);
            return;
        }
        const QRectF box = sourceBoundingRect(Qt::LogicalCoordinates);
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        QColor tint = color();
        const qreal alpha = tint.alphaF();
        tint.setAlpha(255);
        // The shadow of a box larger than this is the same as the template's, its straight
        // middle stretched: a card as tall as a list of thousands costs a small picture.
        const qreal reach = 2 * (kRadius + m_card->borderWidth() + 2 * margin()) + 4;
        const QSizeF shape(std::min(box.width(), reach), std::min(box.height(), reach));
        const ShadowKey key{shape, dpr, blurRadius(), m_card->borderWidth(), tint.rgba()};
        // Cards share their few sizes: one picture a size, for every card.
        static QCache<ShadowKey, QImage> shadows(8 * 1024 * 1024);
        QImage *shadow = shadows.object(key);
        if (!shadow) {
            shadow = new QImage(shadowOf(shape, dpr, tint));
            const qsizetype cost = shadow->sizeInBytes();
            if (!shadows.insert(key, shadow, cost)) {
                QGraphicsDropShadowEffect::draw(painter);
                return;
            }
        }
        painter->save();
        painter->setOpacity(painter->opacity() * alpha);
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        const QPointF at = box.topLeft() + offset() - QPointF(margin(), margin());
        // The card paints its opaque box over the shadow: only the rim around it is drawn, not
        // the many times larger middle that would be covered at once.
        const QRectF all(at, box.size() + QSizeF(2 * margin(), 2 * margin()));
        const std::array<QRect, 2> covered = coveredBy(box);
        if (!covered[0].isEmpty() || !covered[1].isEmpty()) {
            // The same for every paint of a card of one size: made once.
            if (all != m_clipAround || covered != m_clipCovered) {
                m_clipAround = all;
                m_clipCovered = covered;
                m_clip = QRegion(all.toAlignedRect()) - covered[0] - covered[1];
            }
            painter->setClipRegion(m_clip, Qt::IntersectClip);
        }
        if (shape == box.size()) {
            painter->drawImage(at, *shadow);
        } else {
            // Nine parts: the corners as they are, the straight middle stretched. A part the
            // card hides whole (the stretched middle) is not drawn at all.
            drawStretched(*painter, all, *shadow, [&covered](const QRectF &part, bool) {
                const QRect touched = part.toAlignedRect();
                return !covered[0].contains(touched) && !covered[1].contains(touched);
            });
        }
        painter->restore();
        drawSource(painter);
    }

private:
    qreal margin() const { return std::ceil(blurRadius()) + 2; }

    // Whole pixels the card's rounded box surely covers (its edges and corners left out): a
    // cross of its straight middles.
    std::array<QRect, 2> coveredBy(const QRectF &box) const
    {
        const qreal inset = m_card->borderWidth() / 2;
        const qreal corner = kRadius + inset + 1;
        const auto inner = [](const QRectF &r) {
            const int left = int(std::ceil(r.left()));
            const int top = int(std::ceil(r.top()));
            const int right = int(std::floor(r.right()));
            const int bottom = int(std::floor(r.bottom()));
            return right > left && bottom > top
                       ? QRect(QPoint(left, top), QPoint(right - 1, bottom - 1))
                       : QRect();
        };
        const QRectF body = box.adjusted(inset + 1, inset + 1, -inset - 1, -inset - 1);
        return {inner(body.adjusted(corner, 0, -corner, 0)),
                inner(body.adjusted(0, corner, 0, -corner))};
    }

    // The blurred outline of a box of `size` in the tint's colour, opaque before the tint's own
    // alpha.
    QImage shadowOf(const QSizeF &size, qreal dpr, const QColor &tint) const
    {
        const qreal pad = margin();
        const QSize pixels = ((size + QSizeF(2 * pad, 2 * pad)) * dpr).toSize();
        QImage shape(pixels, QImage::Format_ARGB32_Premultiplied);
        shape.fill(Qt::transparent);
        {
            QPainter p(&shape);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(dpr, dpr);
            p.fillPath(cardOutline(QRectF(QPointF(pad, pad), size), m_card->borderWidth()), tint);
        }
        // Qt's blur through its own effect, as the drop shadow blurs a card: in device pixels,
        // the performance setting.
        QGraphicsScene scene;
        QGraphicsPixmapItem *item = scene.addPixmap(QPixmap::fromImage(shape));
        auto *blur = new QGraphicsBlurEffect;
        blur->setBlurRadius(blurRadius());
        blur->setBlurHints(QGraphicsBlurEffect::PerformanceHint);
        item->setGraphicsEffect(blur);
        QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        {
            QPainter p(&out);
            const QRectF all(QPointF(0, 0), QSizeF(pixels));
            scene.render(&p, all, all);
        }
        out.setDevicePixelRatio(dpr);
        return out;
    }

    QmCard *m_card;
    QRectF m_clipAround;
    std::array<QRect, 2> m_clipCovered;
    QRegion m_clip;
};
} // namespace

QmCard::QmCard(QWidget *content, QmCardOptions options, QWidget *parent)
    : QWidget(parent), m_content(content), m_options(std::move(options)),
      m_shadow(new CardShadow(this))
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
    return m_shadow ? m_shadow->color() : QColor();
}

void QmCard::refreshShadow()
{
    if (!m_shadow)
        return;
    const QmShadow &shadow = QmThemeContext::qm(this).shadowSm;
    m_shadow->setColor(shadow.color);
    m_shadow->setOffset(shadow.offset);
    m_shadow->setBlurRadius(shadow.blur);
}

bool QmCard::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        keepShadowOutsideEffects();
        [[fallthrough]];
    case QEvent::StyleChange:
    case QEvent::Polish:
        refreshShadow();
        break;
    case QEvent::Show:
        keepShadowOutsideEffects();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// Qt cannot draw a widget's effect inside another's: the inner one's painter fails to start on
// the outer one's device, the inner shadow is not drawn and Qt warns at every paint. A card
// inside a card (or any widget with an effect) draws no shadow of its own.
void QmCard::keepShadowOutsideEffects()
{
    if (!m_shadow)
        return;
    bool inside = false;
    for (QWidget *w = parentWidget(); w && !inside; w = w->parentWidget()) {
        const QGraphicsEffect *effect = w->graphicsEffect();
        inside = effect && effect->isEnabled();
    }
    m_shadow->setEnabled(!inside);
}

void QmCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = backgroundColor();
    const QColor line = m_options.borderWidth > 0 ? borderColor() : QColor();
    if (!m_pressed) {
        drawRoundedFrame(p, size(), kRadius, m_options.borderWidth, fill, line);
    } else {
        const qreal inset = m_options.borderWidth / 2;
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kRadius,
                             kRadius);
        p.fillPath(shape, fill);
        if (m_pressed) {
            // Pressed feedback stays inside the rounded shape.
            QColor veil = QmThemeContext::qm(this).ink;
            veil.setAlpha(24);
            p.fillPath(shape, veil);
        }
        if (m_options.borderWidth > 0) {
            p.setPen(QPen(line, m_options.borderWidth));
            p.drawPath(shape);
        }
    }
    // As Qt's own styles: a ring once the keyboard has moved the focus, none for the focus a
    // window gives its first control when it opens.
    if (m_options.onTap && window()->testAttribute(Qt::WA_KeyboardFocusChange))
        paintFocusMark(p, this, QRectF(rect()), kRadius + 1, fill);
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
