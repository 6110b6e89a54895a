/*
 * Lets the user pick a place on a map and returns it as coordinates with an address text. The page
 * keeps the map centre, whether a place is pinned, and the looked-up street text as its state.
 * Camera moves, taps, search results and locating all go through moveTo() or resolveSoon(), which
 * raise m_sequence so that only the latest reverse-geocoding answer is applied. refresh() then
 * derives every visible control from that state and rebuilds the result list. confirm() checks the
 * place before accepting, and pickLocation() runs the page as a modal wait and returns the place,
 * or nothing if it is rejected.
 */
#include "packages/map/map_picker_page.h"

#include "data/geocode_api.h"
#include "data/start_step.h"
#include "l10n/language.h"
#include "packages/map/picker_rules.h"
#include "theme/qm_colors.h"
#include "theme/qm_style_sheet.h"
#include "ui/kit/dialog_wait.h"
#include "ui/kit/label.h"
#include "ui/kit/other_labels.h"
#include "ui/kit/spacing.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using tile_math::LatLng;

namespace {
// A map marker 48 high whose tip is at the bottom middle.
QPixmap markerPixmap(const QColor &colour)
{
    QPixmap pixmap(36, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The pin outline: a round head of diameter 32 centred on (18, 17), narrowing through two
    // curves to the tip at (18, 47); a white dot of radius 6 sits in the head.
    QPainterPath path;
    path.moveTo(18, 47);
    path.cubicTo(4, 30, 2, 22, 2, 17);
    // Sweeps from the circle's left edge over the top to its right edge.
    path.arcTo(QRectF(2, 1, 32, 32), 180, -180);
    path.cubicTo(34, 22, 32, 30, 18, 47);
    p.fillPath(path, colour);
    p.setBrush(QmColors::light().white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(18, 17), 6, 6);
    return pixmap;
}
// A result's text kept short enough for two lines.
QString elidedTwoLines(const QString &text)
{
    constexpr int kMax = 160;
    // Texts of up to 160 characters stay as they are; longer ones go through cutText with a limit
    // of 160 and get an ellipsis appended.
    QString shown = text.size() <= kMax ? text : picker_rules::cutText(text, kMax) + QChar(0x2026);
    return shown;
}
} // namespace

QCoro::Task<std::optional<LatLng>> currentPosition()
{
    co_return std::nullopt;
}

// All widgets are built once here; later state changes only show, hide, enable or restyle them
// through refresh(). The strings and the language come from the parent's UI language.
MapPickerPage::MapPickerPage(MapPickerColors colors, MapPickerConfig config, GeocodeApi *geo,
                             std::optional<GeoPlace> start, QString title, QWidget *parent)
    : DialogFrame(parent), m_colors(colors), m_config(std::move(config)), m_geo(geo),
      m_text(MapPickerStrings::forLanguage(uiLang(parent))), m_lang(uiLang(parent)),
      m_debounce(new QTimer(this))
{
    setObjectName(QStringLiteral("map-picker"));
    setWindowTitle(title);
    m_debounce->setSingleShot(true);
    // Looks up the sequence current at timeout; resolveSoon() raised it just before starting the
    // timer.
    connect(m_debounce, &QTimer::timeout, this, [this] { startStep(resolve(m_sequence)); });

    // With a start place, the map opens pinned on it at zoom 17 with its text as the resolved
    // street; without one, it opens unpinned at the configured default centre at zoom 13.
    m_center = start ? LatLng{start->lat, start->lng} : m_config.defaultCenter;
    m_pinned = start.has_value();
    if (start)
        m_resolved = start->text;

    auto *page = new QVBoxLayout(this);
    setPadding(page, Pad::panel);
    page->setSpacing(10);

    BidiText *titleLabel = label(title, Wrap::no);
    titleLabel->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 18px;"));
    page->addWidget(titleLabel);

    // Search row.
    auto *searchRow = new QHBoxLayout;
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("map-search"));
    m_search->setPlaceholderText(m_text.searchHint());
    m_search->setClearButtonEnabled(true);
    m_go = new QToolButton;
    m_go->setObjectName(QStringLiteral("map-search-go"));
    m_go->setToolTip(m_text.searchHint());
    // The arrow points in the reading direction.
    m_go->setArrowType(layoutDirection() == Qt::RightToLeft ? Qt::LeftArrow : Qt::RightArrow);
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_go);
    page->addLayout(searchRow);
    // Enter in the field and the go button start the same search.
    const auto search = [this] { startStep(runSearch()); };
    connect(m_search, &QLineEdit::returnPressed, this, search);
    connect(m_go, &QToolButton::clicked, this, search);

    m_messageLabel = label(QString(), Wrap::yes);
    m_messageLabel->setObjectName(QStringLiteral("map-message"));
    m_messageLabel->setStyleSheet(QStringLiteral("color: %1;").arg(qssColor(m_colors.error)));
    page->addWidget(m_messageLabel);

    // Shown only after a search that found nothing; see refresh().
    m_empty = label(m_text.searchEmpty(), Wrap::no);
    m_empty->setObjectName(QStringLiteral("map-empty"));
    m_empty->setStyleSheet(QStringLiteral("color: %1;").arg(qssColor(m_colors.muted)));
    page->addWidget(m_empty);

    m_list = new QScrollArea;
    m_list->setObjectName(QStringLiteral("map-results"));
    // The results take the keyboard; the list around them is no Tab stop.
    m_list->setFocusPolicy(Qt::NoFocus);
    // At most 180 pixels high; longer result lists scroll.
    m_list->setMaximumHeight(180);
    m_list->setWidgetResizable(true);
    m_list->setFrameShape(QFrame::NoFrame);
    page->addWidget(m_list);

    // Map area.
    MapViewOptions options;
    options.tileUrlTemplate = m_config.tileUrlTemplate;
    options.appId = m_config.appId;
    options.tilesEnabled = m_config.tilesEnabled;
    options.cacheDir = m_config.cacheDir;
    options.cornerRadius = 20;
    m_map = new MapView(options);
    m_map->moveTo(m_center, m_pinned ? 17 : 13);
    page->addWidget(m_map, 1);
    // A grid on the map puts the pin, the credit and the locate button in the same single cell,
    // each placed by its own alignment.
    auto *overlay = new QGridLayout(m_map);
    setPadding(overlay, Pad::overlay);

    QLabel *pin = imageLabel(markerPixmap(m_colors.accent));
    pin->setObjectName(QStringLiteral("map-pin"));
    // Clicks pass through the pin, so the map under it can still be dragged and tapped.
    pin->setAttribute(Qt::WA_TransparentForMouseEvents);
    pin->setContentsMargins(0, 0, 0, 44); // the tip, not the middle, marks the centre
    overlay->addWidget(pin, 0, 0, Qt::AlignCenter);

    BidiText *credit = label(m_text.credit(), Wrap::no);
    credit->setObjectName(QStringLiteral("map-credit"));
    credit->setLayoutDirection(Qt::LeftToRight);
    QColor creditBack = m_colors.surface;
    creditBack.setAlphaF(0.85);
    credit->setStyleSheet(
        QStringLiteral("font-size: 10px; color: %1; background: %2; border-radius: 6px;"
                       " padding: 1px 4px;")
            .arg(qssColor(m_colors.muted), qssColor(creditBack)));
    // At the start corner of the reading direction, while its own text stays left to right.
    const Qt::Alignment startEdge = ::isRightToLeft(m_lang) ? Qt::AlignRight : Qt::AlignLeft;
    // AlignAbsolute makes left mean the physical left, even in a right-to-left layout.
    overlay->addWidget(credit, 0, 0, Qt::AlignBottom | startEdge | Qt::AlignAbsolute);

    auto *locateButton = new QToolButton;
    locateButton->setObjectName(QStringLiteral("map-locate"));
    locateButton->setToolTip(m_text.myLocation());
    locateButton->setText(QStringLiteral("\u2316"));
    locateButton->setFixedSize(40, 40);
    locateButton->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 20px;").arg(qssColor(m_colors.surface)));
    overlay->addWidget(locateButton, 0, 0, Qt::AlignTop | Qt::AlignRight);
    connect(locateButton, &QToolButton::clicked, this, [this] { startStep(locate()); });

    connect(m_map, &MapView::cameraChanged, this, &MapPickerPage::onCamera);
    // A tap centres the map on the point at the current zoom; with no street given, the lookup
    // runs at once.
    connect(m_map, &MapView::tapped, this,
            [this](LatLng point) { moveTo(point, std::nullopt, m_map->zoom()); });

    // Address panel.
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("map-panel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#map-panel { background: %1; border-radius: 12px; }")
                             .arg(qssColor(m_colors.panel)));
    auto *panelRow = new QHBoxLayout(panel);
    auto *texts = new QVBoxLayout;
    m_streetLabel = label(m_text.streetLabel(), Wrap::no);
    m_streetLabel->setStyleSheet(
        QStringLiteral("font-size: 11px; color: %1;").arg(qssColor(m_colors.muted)));
    m_street = label(QString(), Wrap::yes);
    m_street->setObjectName(QStringLiteral("map-street"));
    m_address = new QLineEdit;
    m_address->setObjectName(QStringLiteral("map-address"));
    m_address->setPlaceholderText(m_text.addressHint());
    m_address->setToolTip(m_text.addressLabel());
    // The typed address is limited to the rules' maximum length.
    m_address->setMaxLength(picker_rules::kMaxAddressLength);
    // Hidden until the user chooses to edit; refresh() then swaps it in for the street label.
    m_address->hide();
    texts->addWidget(m_streetLabel);
    texts->addWidget(m_street);
    texts->addWidget(m_address);
    panelRow->addLayout(texts, 1);
    m_edit = new QToolButton;
    m_edit->setObjectName(QStringLiteral("map-edit-address"));
    m_edit->setToolTip(m_text.editAddress());
    m_edit->setText(QStringLiteral("\u270E"));
    panelRow->addWidget(m_edit);
    connect(m_edit, &QToolButton::clicked, this, &MapPickerPage::startEditing);
    page->addWidget(panel);

    m_confirm = new QPushButton(m_text.confirm());
    m_confirm->setObjectName(QStringLiteral("map-confirm"));
    m_confirm->setFixedHeight(52);
    m_confirm->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 26px;"
                       " font-size: 16px; font-weight: 800; }"
                       " QPushButton:disabled { background: %3; }")
            .arg(qssColor(m_colors.accent), qssColor(m_colors.onAccent), qssColor(m_colors.muted)));
    page->addWidget(m_confirm);
    connect(m_confirm, &QPushButton::clicked, this, &MapPickerPage::confirm);

    // Brings the controls into line with the start state; for example, confirm stays disabled
    // until a place is pinned.
    refresh();
}

void MapPickerPage::keyPressEvent(QKeyEvent *event)
{
    // A dialog presses its default button on an Enter that a field leaves unused: here that
    // would confirm the old place while the user searches. A focused button takes its own Enter.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    DialogFrame::keyPressEvent(event);
}

void MapPickerPage::onCamera(bool byUser)
{
    // The centre is tracked on every camera change, but only changes the user made pin the place
    // and schedule a lookup.
    m_center = m_map->center();
    if (!byUser)
        return;
    m_pinned = true;
    resolveSoon();
}

void MapPickerPage::moveTo(LatLng point, std::optional<QString> street, double zoom)
{
    m_center = point;
    m_pinned = true;
    m_map->moveTo(point, zoom);
    m_center = point;
    // Without a known street, the lookup is scheduled to run at once.
    if (!street) {
        resolveSoon(true);
        return;
    }
    // With a known street, any pending lookup is cancelled and the street is used as it is.
    m_debounce->stop();
    ++m_sequence; // an answer still under way is dropped
    m_resolved = *street;
    m_resolving = false;
    refresh();
}

// Debounces reverse geocoding: each call restarts the timer and raises m_sequence, so while the
// user drags, only the last position is looked up, after m_resolveDelay, or on the next pass of
// the event loop when immediate.
void MapPickerPage::resolveSoon(bool immediate)
{
    m_debounce->stop();
    ++m_sequence;
    m_resolving = true;
    m_debounce->start(immediate ? 0 : m_resolveDelay);
    refresh();
}

QCoro::Task<> MapPickerPage::resolve(int sequence)
{
    QPointer<MapPickerPage> self(this);
    std::optional<GeoPlace> answer;
    try {
        // Reads m_center when the lookup starts, which is the position the sequence was raised
        // for.
        auto request = m_geo->reverse(m_lang, m_center.lat, m_center.lng);
        answer = co_await std::move(request);
    } catch (...) {
        answer.reset(); // no answer: the panel falls back to the pin text
    }
    // Dropped if the page is gone or a newer move raised m_sequence meanwhile: lookup 4 coming
    // back after the user has moved again (sequence 5) changes nothing.
    if (!self || sequence != m_sequence)
        co_return;
    // A failed or empty lookup leaves m_resolved empty, so refresh() shows the generic pin text.
    m_resolved = answer ? std::optional<QString>(answer->text) : std::nullopt;
    m_resolving = false;
    refresh();
}

QCoro::Task<> MapPickerPage::runSearch()
{
    const QString q = m_search->text().trimmed();
    // Queries of two characters or fewer after trimming are ignored, as is any search while one is
    // running: "ab" does nothing, "abc" searches.
    if (q.size() <= 2 || m_searching)
        co_return;
    QPointer<MapPickerPage> self(this);
    m_searching = true;
    m_message.reset();
    refresh();
    bool failed = false;
    QList<GeoPlace> results;
    try {
        auto request = m_geo->search(q, m_lang);
        results = co_await std::move(request);
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    m_searching = false;
    // A failure clears the list and shows the "unavailable" message instead.
    m_results = failed ? QList<GeoPlace>{} : results;
    // A failed search reports its failure only, never "no results" beside it.
    m_searched = !failed;
    if (failed)
        m_message = m_text.searchUnavailable();
    refresh();
}

QCoro::Task<> MapPickerPage::locate()
{
    QPointer<MapPickerPage> self(this);
    // Clears any earlier message before the position is requested.
    m_message.reset();
    refresh();
    std::optional<LatLng> position;
    try {
        auto request = currentPosition();
        position = co_await std::move(request);
    } catch (...) {
        position.reset();
    }
    if (!self)
        co_return;
    if (!position) {
        m_message = m_text.locationFailed();
        refresh();
        co_return;
    }
    // A found position is zoomed to 17 and looked up at once.
    moveTo(*position, std::nullopt, 17);
}

void MapPickerPage::pickResult(int index)
{
    // Ignores indexes outside the current list.
    if (index < 0 || index >= m_results.size())
        return;
    // Copied before the list is cleared, because clearing would leave a reference dangling.
    const GeoPlace place = m_results.at(index);
    // Closing the list keeps the map in view; m_searched going false keeps the "no results" line
    // hidden.
    m_results.clear();
    m_searched = false;
    // The result's own text becomes the street, so no lookup follows.
    moveTo({place.lat, place.lng}, place.text, 17);
}

void MapPickerPage::startEditing()
{
    // Editing starts from the looked-up text, or from empty text when there is none.
    m_address->setText(m_resolved.value_or(QString()).trimmed());
    m_editing = true;
    refresh();
    m_address->setFocus();
}

void MapPickerPage::confirm()
{
    // Does nothing until a place is pinned and its lookup has finished; refresh() also disables
    // the button in those states.
    if (!m_pinned || m_resolving)
        return;
    const QString candidate = m_editing ? m_address->text() : m_resolved.value_or(QString());
    // confirmedText chooses between the candidate, the looked-up text and the generic pin text.
    const QString text =
        picker_rules::confirmedText(candidate, m_resolved.value_or(QString()), m_text.pinText());
    // A centre outside Algeria shows a message and keeps the page open.
    if (!picker_rules::insideAlgeria(m_center)) {
        m_message = m_text.outsideAlgeria();
        refresh();
        return;
    }
    m_place = GeoPlace{m_center.lat, m_center.lng, text};
    // accept() ends the dialog as Accepted; pickLocation() then reads m_place through place().
    accept();
}

void MapPickerPage::refresh()
{
    // The go button is disabled while a search runs.
    m_go->setEnabled(!m_searching);
    m_messageLabel->setVisible(m_message.has_value());
    m_messageLabel->setText(m_message.value_or(QString()));
    // The "no results" line needs a finished search, an empty list and no message, so a failed
    // search shows only its error.
    m_empty->setVisible(m_searched && m_results.isEmpty() && !m_message);
    // The result rows are made again on every refresh, whatever changed.
    auto *rows = new QWidget;
    auto *rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    for (int i = 0; i < m_results.size(); ++i) {
        auto *row = new QPushButton;
        // The row's index is part of its key: map-result-0, map-result-1 and so on.
        row->setObjectName(QStringLiteral("map-result-%1").arg(i));
        row->setAccessibleName(m_results.at(i).text);
        row->setProperty("qmVariant", QStringLiteral("text"));
        row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 4px 8px; "
                                          "color: %1; }")
                               .arg(qssColor(palette().color(QPalette::WindowText))));
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *rowLayout = new QHBoxLayout(row);
        setPadding(rowLayout, Pad::menuRow);
        rowLayout->setSpacing(8);
        QLabel *icon =
            imageLabel(markerPixmap(m_colors.muted).scaledToHeight(18, Qt::SmoothTransformation));
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        BidiText *text = label(elidedTwoLines(m_results.at(i).text), Wrap::yes);
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        // At most two lines; longer texts were cut to fit before.
        text->setMaximumHeight(2 * text->fontMetrics().lineSpacing() + 2);
        rowLayout->addWidget(icon, 0, Qt::AlignTop);
        rowLayout->addWidget(text, 1);
        // At least one line of text plus 12 pixels high.
        row->setMinimumHeight(text->fontMetrics().lineSpacing() + 12);
        // The captured index matches m_results because the rows are rebuilt whenever refresh()
        // runs.
        connect(row, &QPushButton::clicked, this, [this, i] { pickResult(i); });
        rowsLayout->addWidget(row);
    }
    rowsLayout->addStretch();
    m_list->setWidget(rows); // the previous rows go with the old widget
    m_list->setVisible(!m_results.isEmpty());

    QString pinLine;
    // The order of precedence is: not pinned, then a lookup running, then a looked-up text of at
    // least 3 characters after trimming, else the generic pin text; a looked-up "A1" shows the pin
    // text.
    if (!m_pinned)
        pinLine = m_text.pinFirst();
    else if (m_resolving)
        pinLine = m_text.resolving();
    else if (m_resolved && m_resolved->trimmed().size() >= 3)
        pinLine = *m_resolved;
    else
        pinLine = m_text.pinText();
    m_street->setText(pinLine);
    // Settled means pinned with no lookup running; only then can the user edit or confirm.
    const bool settled = m_pinned && !m_resolving;
    m_street->setStyleSheet(QStringLiteral("font-weight: %1;").arg(settled ? 700 : 500));
    m_street->setVisible(!m_editing);
    m_streetLabel->setVisible(!m_editing);
    m_address->setVisible(m_editing);
    m_edit->setVisible(settled && !m_editing);
    m_confirm->setEnabled(settled);
}

QCoro::Task<std::optional<GeoPlace>> pickLocation(QWidget *parent, MapPickerColors colors,
                                                  MapPickerConfig config, GeocodeApi *geo,
                                                  std::optional<GeoPlace> start, QString title)
{
    // Held in a QPointer, so a page destroyed during the wait reads as null rather than dangling.
    QPointer<MapPickerPage> page =
        new MapPickerPage(colors, std::move(config), geo, std::move(start), title, parent);
    // Kept alive after it closes so place() can still be read; deleteLater() below frees it.
    page->setAttribute(Qt::WA_DeleteOnClose, false);
    page->setWindowState(Qt::WindowMaximized);
    // Ends with Rejected too when the window goes first, instead of waiting for ever.
    const int result = co_await waitForDialog(page.data());
    // A page that was destroyed, for example with its parent, yields no place.
    if (!page)
        co_return std::nullopt;
    const std::optional<GeoPlace> place =
        result == QDialog::Accepted ? page->place() : std::nullopt;
    // Freed later rather than at once, because the dialog's own close handling may still be
    // running.
    page->deleteLater();
    co_return place;
}
