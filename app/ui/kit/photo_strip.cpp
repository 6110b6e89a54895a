/*
 * Builds the editable photo row of a unit. The constructor adds one tile per photo and, while
 * there is room, an add tile to a wrapping flow. photoTile places a photo and its buttons by hand
 * inside a square larger than the photo, so the buttons can overhang the photo's edges. Three
 * private widgets paint themselves: a round icon button, the add tile and the cover badge. Clicks
 * only call the owner's Actions with the photo's index; the strip never changes its own list.
 * Every position is mirrored for right-to-left layouts.
 */
#include "ui/kit/photo_strip.h"

#include "l10n/tables/more_strings.h"
#include "l10n/tables/ops_strings.h"
#include "theme/qm_style_sheet.h"
#include "theme/qm_theme.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/icons.h"
#include "ui/kit/net_photo.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {
// Side in pixels of a photo and of the add tile.
constexpr int kSide = 72;
constexpr int kOverhang = 6; // the remove button reaches this far outside the photo
// Taken from the light palette once, so these colours stay the same in every theme.
const QColor kAccent = QmColors::light().violet;
const QColor kAmber = QmColors::light().amber;
const QColor kDarkInk = QmColors::light().ink;

// A round button holding one icon: the photos' remove and make-cover buttons.
class RoundIconButton : public QAbstractButton
{
public:
    // Fill and glyph colours are functions of the theme's colours, so each paint uses the theme in
    // force at that moment.
    RoundIconButton(QString icon, std::function<QColor(const QmColors &)> fill,
                    std::function<QColor(const QmColors &)> glyph, bool border, QWidget *parent)
        : QAbstractButton(parent), m_icon(std::move(icon)), m_fill(std::move(fill)),
          m_glyph(std::move(glyph)), m_border(border)
    {
        // The 26-pixel side is repeated as a literal where the remove button is placed in
        // photoTile.
        setFixedSize(26, 26);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QmColors &colors = QmThemeContext::qm(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // With a border, the ellipse is inset by 1 so the 2-wide pen, centred on the edge, stays
        // inside the 26-pixel square.
        const qreal inset = m_border ? 1 : 0;
        p.setPen(m_border ? QPen(colors.surface, 2) : Qt::NoPen);
        p.setBrush(m_fill(colors));
        p.drawEllipse(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
        const int glyph = 15;
        // Centres the 15-pixel glyph: (26 - 15) / 2 = 5 from each side.
        p.drawPixmap((width() - glyph) / 2, (height() - glyph) / 2,
                     materialPixmap(m_icon, m_glyph(colors), glyph, devicePixelRatioF()));
        // A radius of half the height makes the focus ring follow the circle.
        QmThemeContext::paintFocusRing(p, this, rect(), height() / 2.0);
    }

private:
    QString m_icon;
    std::function<QColor(const QmColors &)> m_fill;
    std::function<QColor(const QmColors &)> m_glyph;
    bool m_border;
};

// The tile that adds a photo: an outlined rounded square, or a small progress indicator while
// an upload runs.
class AddTile : public QAbstractButton
{
public:
    AddTile(bool busy, QWidget *parent) : QAbstractButton(parent), m_busy(busy)
    {
        setFixedSize(kSide, kSide);
        setCursor(busy ? Qt::ArrowCursor : Qt::PointingHandCursor);
        if (busy) {
            auto *spinner = new Spinner(22, this);
            spinner->setObjectName(QStringLiteral("photo-add-busy"));
            // Centres the 22-pixel spinner: (72 - 22) / 2 = 25 from each side.
            spinner->move((kSide - 22) / 2, (kSide - 22) / 2);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QmColors &colors = QmThemeContext::qm(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(colors.outline, 1.5));
        p.setBrush(Qt::NoBrush);
        // Inset by 0.75, half of the 1.5 pen, so the stroke is not clipped at the widget's edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 10, 10);
        if (!m_busy) {
            const int glyph = 28;
            p.drawPixmap((width() - glyph) / 2, (height() - glyph) / 2,
                         materialPixmap(QStringLiteral("add_photo_alternate"), kAccent, glyph,
                                        devicePixelRatioF()));
        }
        // Inside the outline, whose colour is too close to the focus colour to carry the mark.
        QmThemeContext::paintFocusRing(p, this, QRectF(rect()).adjusted(2, 2, -2, -2), 8);
    }
    // A busy tile does not react to taps.
    bool hitButton(const QPoint &pos) const override
    {
        // While busy, no point counts as a hit, so presses and clicks are ignored.
        return !m_busy && QAbstractButton::hitButton(pos);
    }

private:
    bool m_busy;
};

// The "cover" text on amber.
class CoverBadge : public QLabel
{
public:
    CoverBadge(const QString &text, QWidget *parent) : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        QFont f = font();
        f.setPointSize(10);
        f.setWeight(QFont::ExtraBold);
        setFont(f);
        setPadding(this, Pad::coverBadge);
        setAlignment(Qt::AlignCenter);
        QPalette pal = palette();
        pal.setColor(QPalette::WindowText, kDarkInk);
        setPalette(pal);
        // The widget's own style sheet takes precedence over one set on an ancestor, so the text
        // keeps the dark ink on amber.
        setStyleSheet(QStringLiteral("color: %1;").arg(qssColor(kDarkInk)));
        // Never wider than the photo under it.
        setText(QFontMetrics(f).elidedText(text, Qt::ElideRight, kSide - 8 - 12));
        adjustSize();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The painter is scoped and ends before QLabel::paintEvent opens its own painter on
            // the same widget. The amber is drawn first, so the text lands on top of it.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(kAmber);
            p.drawRoundedRect(QRectF(rect()), 8, 8);
        }
        QLabel::paintEvent(event);
    }
};
} // namespace

PhotoStrip::PhotoStrip(QStringList photos, Actions actions, bool busy, QWidget *parent)
    : QWidget(parent), m_photos(std::move(photos)), m_actions(std::move(actions)), m_busy(busy)
{
    setObjectName(QStringLiteral("photo-strip"));
    auto *flow = new FlowLayout(this, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < m_photos.size(); ++i)
        flow->addWidget(photoTile(i));
    // Up to kMaxPhotos - 1 photos the add tile follows; with 10 photos it is left out.
    if (m_photos.size() < kMaxPhotos) {
        auto *add = new AddTile(m_busy, this);
        add->setObjectName(QStringLiteral("photo-add"));
        add->setToolTip(MoreStrings::of(this)(QStringLiteral("add_photo")));
        // The tile sits level with the photos, below their buttons' overhang.
        auto *holder = new QWidget(this);
        // The holder has the same size as a photo tile, so the add tile lines up with the photos
        // in the flow.
        holder->setFixedSize(kSide + kOverhang, kSide + kOverhang);
        add->setParent(holder);
        // Same offset as the photo in a tile: x 0 left to right, or 6 right to left, and always 6
        // down.
        add->move(layoutDirection() == Qt::RightToLeft ? kOverhang : 0, kOverhang);
        connect(add, &QAbstractButton::clicked, this, [this] {
            // Busy is checked again here as well as in hitButton, and the call is skipped when the
            // owner gave no add action.
            if (!m_busy && m_actions.add)
                m_actions.add();
        });
        flow->addWidget(holder);
    }
}

QWidget *PhotoStrip::photoTile(int index)
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const MoreStrings strings = MoreStrings::of(this);
    const OpsStrings ops = OpsStrings::of(this);
    auto *tile = new QWidget(this);
    tile->setFixedSize(kSide + kOverhang, kSide + kOverhang);
    // The photo takes the tile's bottom start corner; the overhang is above it and at its end.
    const QRect photoRect(rtl ? kOverhang : 0, kOverhang, kSide, kSide);
    auto *photo = new NetPhoto(m_photos.at(index), kSide, tile);
    photo->setObjectName(QStringLiteral("photo-") + QString::number(index));
    photo->move(photoRect.topLeft());

    // The badge appears only when there is something to be the cover of; a single photo gets none.
    if (index == 0 && m_photos.size() >= 2) {
        auto *badge = new CoverBadge(ops(QStringLiteral("photo_cover")), tile);
        badge->setObjectName(QStringLiteral("photo-cover-badge"));
        // QRect::right() is left + width - 1, so + 1 gives the outer edge. Left to right the badge
        // sits at x 4 and y 6 + 71 + 1 - 4 - height = 74 - height.
        const int x = rtl ? photoRect.right() + 1 - 4 - badge->width() : photoRect.left() + 4;
        badge->move(x, photoRect.bottom() + 1 - 4 - badge->height());
    }
    // Photos after the first get the make-cover button, in the corner where the first photo
    // carries its badge.
    if (index > 0) {
        auto *cover = new RoundIconButton(
            QStringLiteral("star_border"),
            [](const QmColors &c) {
                QColor fill = c.surface;
                fill.setAlphaF(0.9f);
                return fill;
            },
            [](const QmColors &) { return kAccent; }, false, tile);
        cover->setObjectName(QStringLiteral("photo-cover-") + QString::number(index));
        cover->setToolTip(ops(QStringLiteral("photo_make_cover")));
        const int x = rtl ? photoRect.right() + 1 - 4 - cover->width() : photoRect.left() + 4;
        cover->move(x, photoRect.bottom() + 1 - 4 - cover->height());
        // The index is captured by value. It stays correct because the owner rebuilds the strip
        // after any change to the list.
        connect(cover, &QAbstractButton::clicked, this, [this, index] {
            if (m_actions.makeCover)
                m_actions.makeCover(index);
        });
    }
    auto *remove = new RoundIconButton(
        QStringLiteral("close"), [](const QmColors &c) { return c.danger; },
        [](const QmColors &c) { return c.onDanger; }, true, tile);
    remove->setObjectName(QStringLiteral("photo-remove-") + QString::number(index));
    remove->setToolTip(strings(QStringLiteral("remove_photo")));
    // Its outer corner is kOverhang outside the photo's top end corner.
    remove->move(rtl ? photoRect.left() - kOverhang : photoRect.right() + 1 + kOverhang - 26,
                 photoRect.top() - kOverhang);
    connect(remove, &QAbstractButton::clicked, this, [this, index] {
        if (m_actions.remove)
            m_actions.remove(index);
    });
    return tile;
}
