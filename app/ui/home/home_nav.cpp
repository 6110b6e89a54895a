#include "ui/home/home_nav.h"

#include "state/stay_controller.h"
#include "theme/qm_colors.h"
#include "theme/qm_style_sheet.h"
#include "theme/qm_theme.h"
#include "ui/home/home_strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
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
    explicit HotelMark(QWidget *parent) : QWidget(parent) { setFixedSize(48, 48); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(kAccent));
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
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

HomeSidebar::HomeSidebar(StayController *stay, OpenPage open, QWidget *parent)
    : QFrame(parent), m_stay(stay), m_open(std::move(open))
{
    setObjectName(QStringLiteral("sidebar"));
    setFixedWidth(kWidth);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#sidebar { background: %1; }").arg(qssColor(stayDeep())));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 20, 16, 16);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new HotelMark(this));
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    m_propertyName = new QLabel(this);
    m_propertyName->setTextFormat(Qt::PlainText);
    m_propertyName->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(white()));
    m_propertyName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_product = new QLabel(this);
    m_product->setStyleSheet(QStringLiteral("color: %1;").arg(whiteAt(0.7)));
    names->addWidget(m_propertyName);
    names->addWidget(m_product);
    header->addLayout(names, 1);
    column->addLayout(header);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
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
    m_entries->setContentsMargins(0, 0, 10, 0);
    m_entries->setSpacing(4);
    m_entries->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    auto *status = new QFrame(this);
    status->setObjectName(QStringLiteral("sidebar-status"));
    status->setStyleSheet(QStringLiteral("#sidebar-status { background: %1; border-radius: 12px; }")
                              .arg(whiteAt(0.08)));
    auto *statusColumn = new QVBoxLayout(status);
    statusColumn->setContentsMargins(12, 10, 12, 10);
    m_sync = new QLabel(status);
    m_sync->setObjectName(QStringLiteral("sync-status"));
    m_sync->setWordWrap(true);
    m_sync->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 700;").arg(qssColor(QColor::fromRgba(kHighlight))));
    m_noDouble = new QLabel(status);
    m_noDouble->setWordWrap(true);
    m_noDouble->setStyleSheet(QStringLiteral("color: %1;").arg(whiteAt(0.75)));
    statusColumn->addWidget(m_sync);
    statusColumn->addWidget(m_noDouble);
    column->addWidget(status);
}

void HomeSidebar::refresh(std::optional<StayPage> shown)
{
    const HomeStrings texts = HomeStrings::of(this);
    const QString lang = texts.language();
    const QString name = m_stay->current() ? m_stay->current()->nameFor(lang) : QString();
    m_propertyName->setText(
        m_propertyName->fontMetrics().elidedText(name, Qt::ElideRight, kWidth - 48 - 12 - 32));
    m_propertyName->setToolTip(name);
    m_product->setText(texts.productName());
    // The product's Latin name stays on the reading start side of an Arabic sidebar.
    const Qt::Alignment start = layoutDirection() == Qt::RightToLeft
                                    ? (Qt::AlignRight | Qt::AlignAbsolute)
                                    : (Qt::AlignLeft | Qt::AlignAbsolute);
    m_propertyName->setAlignment(start | Qt::AlignVCenter);
    m_product->setAlignment(start | Qt::AlignVCenter);
    m_sync->setText(m_stay->online() ? texts.syncConnected() : texts.noConnection());
    m_noDouble->setText(texts.noDoubleBooking());

    QList<StayPage> listed;
    for (StayPage page : sidebarPages()) {
        if (pageAllowed(*m_stay, page))
            listed.append(page);
    }
    if (listed != m_listed) {
        while (m_entries->count() > 1) {
            QLayoutItem *item = m_entries->takeAt(0);
            delete item->widget();
            delete item;
        }
        for (qsizetype i = 0; i < listed.size(); ++i) {
            auto *entry = new NavEntry(listed[i], this);
            entry->setObjectName(QStringLiteral("side-") + stayPageName(listed[i]));
            connect(entry, &QPushButton::clicked, this, [this, page = listed[i]] {
                if (m_open)
                    m_open(page);
            });
            m_entries->insertWidget(static_cast<int>(i), entry);
        }
        m_listed = listed;
        m_shown.reset();
    }
    for (int i = 0; i < m_entries->count() - 1; ++i) {
        auto *entry = static_cast<NavEntry *>(m_entries->itemAt(i)->widget());
        // "&" in a label is a letter, not a shortcut mark.
        entry->setText(
            texts.sidebarLabel(entry->page()).replace(QLatin1Char('&'), QStringLiteral("&&")));
        const bool on = shown && *shown == entry->page();
        entry->setProperty("navOn", on);
        // A poll that changes nothing restyles nothing: a new style sheet re-polishes the entry.
        const QString sheet =
            on ? QStringLiteral("QPushButton { background: %1; color: %2; border: none; "
                                "border-radius: 10px; padding: 0 12px; min-height: 42px; "
                                "text-align: %3; font-weight: 700; }")
                     .arg(qssColor(QColor::fromRgba(kHighlight)),
                          qssColor(QColor::fromRgba(kDarkInk)), QStringLiteral("left"))
               : QStringLiteral("QPushButton { background: transparent; color: %2; border: "
                                "none; border-radius: 10px; padding: 0 10px; min-height: 42px; "
                                "text-align: %1; font-weight: 500; }"
                                "QPushButton:hover { background: %3; }")
                     .arg(QStringLiteral("left"), white(), whiteAt(0.08));
        if (entry->styleSheet() != sheet)
            entry->setStyleSheet(sheet);
    }
    m_shown = shown;
}

FloatingNav::FloatingNav(OpenPage open, QWidget *parent) : QFrame(parent), m_open(std::move(open))
{
    setObjectName(QStringLiteral("floating-nav"));
    setFixedHeight(kHeight + 12);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(4);
}

void FloatingNav::refresh(const QList<StayPage> &listed, StayPage shown, qsizetype pendingCount)
{
    const HomeStrings texts = HomeStrings::of(this);
    auto *row = static_cast<QHBoxLayout *>(layout());
    if (listed != m_listed) {
        while (QLayoutItem *item = row->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (StayPage page : listed) {
            auto *entry = new NavEntry(page, this);
            entry->setObjectName(QStringLiteral("nav-") + stayPageName(page));
            entry->setFixedHeight(kHeight);
            entry->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            connect(entry, &QPushButton::clicked, this, [this, page] {
                if (m_open)
                    m_open(page);
            });
            row->addWidget(entry, 1);
        }
        m_listed = listed;
    }
    const StayPage highlighted = listed.contains(shown) ? shown : StayPage::more;
    const QmColors &qm = QmThemeContext::qm(this);
    for (int i = 0; i < row->count(); ++i) {
        auto *entry = static_cast<NavEntry *>(row->itemAt(i)->widget());
        QString label = texts.floatingLabel(entry->page());
        if (entry->page() == StayPage::today && pendingCount > 0)
            label += QStringLiteral(" (") + QString::number(pendingCount) + QLatin1Char(')');
        entry->setText(label.replace(QLatin1Char('&'), QStringLiteral("&&")));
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
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
}
