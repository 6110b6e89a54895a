/*
 * Builds the home screen's two navigations: a fixed-width sidebar for wide windows and a floating
 * bottom bar for narrow ones. Both keep one button per page in a map by page, and `keepEntries`
 * reconciles that map and the layout with each new list of pages, so surviving buttons keep their
 * widget and focus. `HomeSidebar::refresh` reads the live `StayController` for the header, sync
 * status and allowed pages. `FloatingNav::refresh` takes its page list from the caller. Sidebar
 * entries paint themselves and fade the highlight with a `QVariantAnimation`, while floating
 * entries are styled by per-button style sheets.
 */
#include "ui/home/home_nav.h"

#include "l10n/tables/home_strings.h"
#include "state/stay_controller.h"
#include "theme/qm_colors.h"
#include "theme/qm_style_sheet.h"
#include "theme/qm_theme.h"
#include "ui/home/page_table.h"
#include "ui/kit/label.h"
#include "ui/kit/label_text.h"
#include "ui/kit/scroll_area.h"
#include "ui/kit/spacing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
// Sidebar colours always come from the light palette, whatever the theme, since the sidebar sits
// on its own deep background.
const QRgb kAccent = QmColors::light().violet.rgba();
const QRgb kHighlight = QmColors::light().amber.rgba();
const QRgb kDarkInk = QmColors::light().ink.rgba();

// The palette's white at an opacity, written as the style sheets write it.
QString whiteAt(double opacity)
{
    const QColor w = QmColors::light().white;
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(w.red())
        .arg(w.green())
        .arg(w.blue())
        .arg(opacity);
}

QString white()
{
    return qssColor(QmColors::light().white);
}

// A hotel front: no icon theme is guaranteed on the desktops we run on.
class HotelMark : public QWidget
{
public:
    // The fixed 48×48 size is also subtracted in `refresh` when the property name is elided.
    explicit HotelMark(QWidget *parent) : QWidget(parent) { setFixedSize(48, 48); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(kAccent));
        // A violet rounded tile. On it go a white building block, three rows of two violet windows
        // and a violet door at the bottom centre.
        p.drawRoundedRect(rect(), 12, 12);
        p.setBrush(QmColors::light().white);
        p.drawRect(QRectF(14, 12, 20, 24));
        p.setBrush(QColor::fromRgba(kAccent));
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 2; ++col)
                p.drawRect(QRectF(17 + col * 8, 15 + row * 6, 5, 3.5));
        }
        p.drawRect(QRectF(21.5, 31, 5, 5));
    }
};

// The sidebar's pages, in their order.
const QList<StayPage> &sidebarPages()
{
    // Only these pages can ever appear in the sidebar, and `refresh` drops those `pageAllowed`
    // refuses while keeping this order.
    static const QList<StayPage> pages{StayPage::calendar, StayPage::today,   StayPage::bookings,
                                       StayPage::timeline, StayPage::units,   StayPage::rooms,
                                       StayPage::invite,   StayPage::points,  StayPage::rewards,
                                       StayPage::prices,   StayPage::guests,  StayPage::invoices,
                                       StayPage::channels, StayPage::reports, StayPage::expenses,
                                       StayPage::audit,    StayPage::staff,   StayPage::more};
    return pages;
}
} // namespace

NavEntry::NavEntry(StayPage page, QWidget *parent) : QPushButton(parent), m_page(page)
{
    setCursor(Qt::PointingHandCursor);
    // StrongFocus lets Tab reach each entry; `keepEntries` then chains their tab order.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

namespace {
constexpr int kEntryMinHeight = 42;
constexpr int kEntryPadX = 12;
constexpr int kEntryPadY = 8;

// Lays out the entries of `listed` in its order from the start of `layout` (each with `stretch`).
// Entries are kept by page: one whose page stays listed keeps its widget (and focus); `make`
// makes the others, which open their page when pressed. Kept and new entries read in the list's
// order, for the keyboard and for assistive technology, as if made together.
template <typename Entry, typename Make>
void keepEntries(QBoxLayout *layout, QMap<StayPage, Entry *> &byPage, const QList<StayPage> &listed,
                 int stretch, const OpenPage &open, Make make)
{
    // First pass: every entry whose page is no longer listed is taken out. `erase` returns the
    // next iterator, so the loop advances only on kept entries.
    for (auto it = byPage.begin(); it != byPage.end();) {
        if (listed.contains(it.key())) {
            ++it;
            continue;
        }
        layout->removeWidget(it.value());
        // The entry is hidden and detached right away, so it neither paints nor takes focus before
        // `deleteLater` frees it.
        it.value()->hide();
        it.value()->setParent(nullptr);
        it.value()->deleteLater();
        it = byPage.erase(it);
    }
    for (qsizetype i = 0; i < listed.size(); ++i) {
        const StayPage page = listed[i];
        // `value` yields null for a page with no entry yet, which selects the `make` branch.
        Entry *entry = byPage.value(page);
        if (!entry) {
            entry = make(page);
            // The entry is the connection's context, so the handler dies with it. `open` is
            // captured by copy, and a null `OpenPage` makes presses do nothing.
            QObject::connect(entry, &QPushButton::clicked, entry, [open, page] {
                if (open)
                    open(page);
            });
            byPage.insert(page, entry);
        } else {
            // A kept entry is removed and reinserted so its position follows its new index in the
            // list.
            layout->removeWidget(entry);
        }
        // Inserting at 0..n-1 places the entries before anything already at the layout's end, such
        // as the sidebar's trailing stretch.
        layout->insertWidget(static_cast<int>(i), entry, stretch);
    }
    QWidget *before = nullptr;
    for (StayPage page : listed) {
        Entry *entry = byPage.value(page);
        // Raising in list order leaves the sibling order matching the list. Chaining `setTabOrder`
        // does the same for Tab, whatever order the widgets were created in.
        entry->raise();
        if (before)
            QWidget::setTabOrder(before, entry);
        before = entry;
    }
}

QColor mixed(const QColor &from, const QColor &to, qreal t)
{
    // Linear blend per channel, alpha included. For example, t = 0.5 from transparent white to
    // opaque amber gives a half-opaque colour halfway between them.
    const auto at = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(at(from.redF(), to.redF()), at(from.greenF(), to.greenF()),
                            at(from.blueF(), to.blueF()), at(from.alphaF(), to.alphaF()));
}
} // namespace

SideEntry::SideEntry(StayPage page, QWidget *parent)
    : NavEntry(page, parent), m_fade(new QVariantAnimation(this))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Height-for-width lets a wrapped label grow the entry to two or more lines at the sidebar's
    // fixed width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_fade->setDuration(kFadeMs);
    // Each animation step stores the level that `paintEvent` blends with and repaints.
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_level = value.toReal();
        update();
    });
}

void SideEntry::setOn(bool on, bool fade)
{
    // The property is set even when the state is unchanged, so it always matches the latest call.
    setProperty("navOn", on);
    // An unchanged state returns here, so a running fade is not restarted. This is also why the
    // second `setOn` on a freshly made entry does nothing.
    if (on == m_on)
        return;
    m_on = on;
    // The fade restarts from the current `m_level`, so reversing mid-fade continues from the drawn
    // level instead of jumping to 0 or 1.
    m_fade->stop();
    const qreal target = on ? 1.0 : 0.0;
    if (!fade) {
        m_level = target;
        update();
        return;
    }
    m_fade->setStartValue(m_level);
    m_fade->setEndValue(target);
    m_fade->start();
}

QString SideEntry::shownText() const
{
    // The button's text doubles "&" so that it is no shortcut mark.
    return text().replace(QStringLiteral("&&"), QStringLiteral("&"));
}

QFont SideEntry::labelFont() const
{
    QFont f = font();
    f.setWeight(QFont::Bold); // the highlight's weight: the entry keeps its height when chosen
    return f;
}

QRect SideEntry::textRect(const QRect &frame) const
{
    // Both measuring and painting use this same 12 by 8 pixel inset, so the measured height fits
    // the drawn text.
    return frame.adjusted(kEntryPadX, kEntryPadY, -kEntryPadX, -kEntryPadY);
}

int SideEntry::heightForWidth(int width) const
{
    const QFontMetrics metrics(labelFont());
    // The 10000-pixel height only leaves vertical room; the wrap is decided by the width. At width
    // 218 the text gets 194 pixels across.
    const QRect room = textRect(QRect(0, 0, width, 10000));
    const int textHeight =
        metrics.boundingRect(room, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, shownText())
            .height();
    // The result is text height plus both vertical pads, never under 42. A single 17-pixel line
    // gives 17 + 16 = 33, so the entry is 42 high.
    return std::max(kEntryMinHeight, textHeight + 2 * kEntryPadY);
}

QSize SideEntry::sizeHint() const
{
    // Before the entry has a width, the hint assumes the sidebar's 260 minus 42, that is 218
    // pixels.
    const int width = this->width() > 0 ? this->width() : HomeSidebar::kWidth - 42;
    return {width, heightForWidth(width)};
}

QSize SideEntry::minimumSizeHint() const
{
    // The minimum is the horizontal padding alone and the minimum height, so the layout may narrow
    // the entry and wrap its text.
    return {2 * kEntryPadX, kEntryMinHeight};
}

void SideEntry::enterEvent(QEnterEvent *event)
{
    NavEntry::enterEvent(event);
    m_hover = true;
    update();
}

void SideEntry::leaveEvent(QEvent *event)
{
    NavEntry::leaveEvent(event);
    m_hover = false;
    update();
}

void SideEntry::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor idle = QmColors::light().white;
    // An idle entry is fully transparent; hovering adds a faint white wash.
    idle.setAlphaF(m_hover ? 0.08f : 0.0f);
    // `m_level` from the fade moves the fill from idle to amber. At 1 the entry is fully
    // highlighted.
    const QColor fill = mixed(idle, QColor::fromRgba(kHighlight), m_level);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), 10, 10);
    if (hasFocus()) {
        QColor ring = QmColors::light().white;
        ring.setAlphaF(0.6f);
        p.setPen(QPen(ring, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 9, 9);
    }
    QFont f = labelFont();
    // The weight drops to Medium as soon as the entry turns off, while the colours still fade.
    if (!m_on)
        f.setWeight(QFont::Medium);
    p.setFont(f);
    // The text colour fades from white to dark ink along with the fill, so it stays readable on
    // the amber.
    p.setPen(mixed(QmColors::light().white, QColor::fromRgba(kDarkInk), m_level));
    // Qt::AlignLeading follows the entry's direction: the start side in Arabic too.
    p.drawText(textRect(rect()), Qt::TextWordWrap | Qt::AlignLeading | Qt::AlignVCenter,
               shownText());
}

HomeSidebar::HomeSidebar(StayController *stay, OpenPage open, QWidget *parent)
    : QFrame(parent), m_stay(stay), m_open(std::move(open))
{
    setObjectName(QStringLiteral("sidebar"));
    setFixedWidth(kWidth);
    setAttribute(Qt::WA_StyledBackground);
    // The object-name selector keeps this background on the frame only, not on its children.
    setStyleSheet(QStringLiteral("#sidebar { background: %1; }").arg(qssColor(stayDeep())));

    auto *column = new QVBoxLayout(this);
    setPadding(column, Pad::sidebar);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new HotelMark(this));
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    m_propertyName = label(QString(), Wrap::no, this);
    m_propertyName->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(white()));
    // Ignored width lets a long property name shrink instead of widening the fixed sidebar;
    // `refresh` elides it to fit.
    m_propertyName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_product = label(QString(), Wrap::no, this);
    m_product->setStyleSheet(QStringLiteral("color: %1;").arg(whiteAt(0.7)));
    names->addWidget(m_propertyName);
    names->addWidget(m_product);
    header->addLayout(names, 1);
    column->addLayout(header);

    auto *scroll = new QScrollArea(this);
    // The entries take the keyboard; the list around them is no Tab stop.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    // Resizable content lets the entry list take the scroll area's width, which the entries'
    // height-for-width needs.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(
        QStringLiteral(
            "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
            "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
            "QScrollBar::handle:vertical { background: %1; "
            "border-radius: 3px; min-height: 24px; }"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
            "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(whiteAt(0.3)));
    auto *list = new QWidget(scroll);
    m_entries = new QVBoxLayout(list);
    setPadding(m_entries, Pad::sidebarList);
    m_entries->setSpacing(4);
    // Entries are inserted before this stretch by `keepEntries`, so they pack at the top of the
    // list.
    m_entries->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    auto *status = new QFrame(this);
    status->setObjectName(QStringLiteral("sidebar-status"));
    status->setStyleSheet(QStringLiteral("#sidebar-status { background: %1; border-radius: 12px; }")
                              .arg(whiteAt(0.08)));
    auto *statusColumn = new QVBoxLayout(status);
    setPadding(statusColumn, Pad::status);
    m_sync = label(QString(), Wrap::yes, status);
    m_sync->setObjectName(QStringLiteral("sync-status"));
    m_sync->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 700;").arg(qssColor(QColor::fromRgba(kHighlight))));
    m_noDouble = label(QString(), Wrap::yes, status);
    m_noDouble->setStyleSheet(QStringLiteral("color: %1;").arg(whiteAt(0.75)));
    statusColumn->addWidget(m_sync);
    statusColumn->addWidget(m_noDouble);
    column->addWidget(status);
}

void HomeSidebar::refresh(std::optional<StayPage> shown)
{
    // Strings are looked up for this widget's language on every refresh, so a language change
    // shows without rebuilding the sidebar.
    const HomeStrings texts = HomeStrings::of(this);
    const QString lang = texts.language();
    // Cut again at every read of the live state: a name of any length costs no more than a line.
    const QString name =
        m_stay->current() ? paintedLine(m_stay->current()->nameFor(lang)) : QString();
    m_propertyName->setText(
        m_propertyName->fontMetrics().elidedText(name, Qt::ElideRight, kWidth - 48 - 12 - 32));
    m_propertyName->setToolTip(plainToolTip(name));
    // The product's Latin name stays on the reading start side of an Arabic sidebar: the kit's
    // labels sit on the start edge.
    m_product->setText(texts.productName());
    m_sync->setText(m_stay->online() ? texts.syncConnected() : texts.noConnection());
    m_noDouble->setText(texts.noDoubleBooking());

    QList<StayPage> listed;
    for (StayPage page : sidebarPages()) {
        if (pageAllowed(*m_stay, page))
            listed.append(page);
    }
    // Entries are reconciled only when the allowed list changed. Otherwise the existing buttons
    // are reused as they are.
    if (listed != m_listed) {
        keepEntries(m_entries, m_byPage, listed, 0, m_open, [this, shown](StayPage page) {
            auto *entry = new SideEntry(page, this);
            entry->setObjectName(QStringLiteral("side-") + stayPageName(page));
            // A new entry takes its state without a fade.
            entry->setOn(shown && *shown == page, false);
            return entry;
        });
        m_listed = listed;
    }
    for (SideEntry *entry : std::as_const(m_byPage)) {
        // "&" in a label is a letter, not a shortcut mark.
        const QString label = sidebarLabel(entry->page(), texts.language())
                                  .replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Geometry is refreshed only when the label changed, because the entry's height depends on
        // its wrapped text.
        if (entry->text() != label) {
            entry->setText(label);
            entry->updateGeometry();
        }
        // The first highlight of a sidebar just shown does not fade.
        entry->setOn(shown && *shown == entry->page(), m_shown.has_value());
    }
    m_shown = shown;
}

FloatingNav::FloatingNav(OpenPage open, QWidget *parent) : QFrame(parent), m_open(std::move(open))
{
    setObjectName(QStringLiteral("floating-nav"));
    // Pages bring a control the keyboard reaches into view above it.
    setProperty(kFloatsOverPages, true);
    // The bar is 12 pixels taller than its 48-pixel entries; `HomeScreen` reads this height from
    // `sizeHint` to place it.
    setFixedHeight(kHeight + 12);
    auto *row = new QHBoxLayout(this);
    setPadding(row, Pad::ring);
    row->setSpacing(4);
}

void FloatingNav::refresh(const QList<StayPage> &listed, StayPage shown, qsizetype pendingCount)
{
    const HomeStrings texts = HomeStrings::of(this);
    // The constructor installs the row layout, so this cast holds. The row has only entries, with
    // no stretch or spacing items.
    auto *row = static_cast<QHBoxLayout *>(layout());
    if (listed != m_listed) {
        keepEntries(row, m_byPage, listed, 1, m_open, [this](StayPage page) {
            auto *entry = new NavEntry(page, this);
            entry->setObjectName(QStringLiteral("nav-") + stayPageName(page));
            entry->setFixedHeight(kHeight);
            entry->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            return entry;
        });
        m_listed = listed;
    }
    // A shown page that is not on the bar highlights More instead. For example, Reports on a
    // narrow window lights More.
    const StayPage highlighted = listed.contains(shown) ? shown : StayPage::more;
    const QmColors &qm = QmThemeContext::qm(this);
    for (int i = 0; i < row->count(); ++i) {
        // Every layout item is a `NavEntry` widget, because only `keepEntries` adds to this row.
        auto *entry = static_cast<NavEntry *>(row->itemAt(i)->widget());
        QString label = floatingLabel(entry->page(), texts.language());
        if (entry->page() == StayPage::today && pendingCount > 0)
            label += QStringLiteral(" (") + QString::number(pendingCount) + QLatin1Char(')');
        // The ampersand is doubled so the button shows it as a letter, not as a shortcut mark.
        label.replace(QLatin1Char('&'), QStringLiteral("&&"));
        if (entry->text() != label)
            entry->setText(label);
        const bool on = entry->page() == highlighted;
        entry->setProperty("navOn", on);
        const QString sheet =
            on ? QStringLiteral(
                     "QPushButton { background: %1; color: %2; border: none; "
                     "border-radius: 12px; min-height: 48px; padding: 0 4px; font-weight: 700; }")
                     .arg(qssColor(QColor::fromRgba(kAccent)), white())
               : QStringLiteral("QPushButton { background: transparent; color: %1; border: "
                                "none; border-radius: 12px; }")
                     .arg(qssColor(qm.muted));
        // The sheet is reapplied only when it changed, because each `setStyleSheet` makes the
        // button restyle itself.
        if (entry->styleSheet() != sheet)
            entry->setStyleSheet(sheet);
    }
}

void FloatingNav::paintEvent(QPaintEvent *)
{
    const QmColors &qm = QmThemeContext::qm(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(qm.line, 1));
    p.setBrush(qm.surface);
    // The half-pixel inset puts the one-pixel border on whole pixels, so it draws sharp inside the
    // widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
}
