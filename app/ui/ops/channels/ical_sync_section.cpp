/*
 * Builds one unit's calendar sync section: subscribed feeds with a form to add one, and export
 * links with a field to add one. A LoadView reads both lists through fetch, and each successful
 * read stores them and syncs the rows by id into two LazyRows, reusing the same content widget.
 * Row actions (sync, pause or resume, delete, log) run as coroutines through changeStep and
 * logStep, while BusyKeys keeps a row's controls off as long as its request runs. Adds go through
 * runWrite with a shared WriteOnce, and successful writes reload the section, some also refreshing
 * the StayController. settled is emitted once, when the first load ends either way.
 */
#include "ui/ops/channels/ical_sync_section.h"

#include "config/env.h"
#include "data/ops_api.h"
#include "data/start_step.h"
#include "data/write_once.h"
#include "l10n/tables/ops_strings.h"
#include "l10n/text_format.h"
#include "state/stay_controller.h"
#include "theme/message_bar.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/busy_keys.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/icons.h"
#include "ui/kit/label.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/load_view.h"
#include "ui/kit/run_write.h"
#include "ui/kit/spacing.h"
#include "ui/kit/text_field.h"
#include "ui/ops/channels/channel_parts.h"
#include "ui/ops/channels/ical_logic.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The platform and interval pickers: side by side at their natural width, 12 apart, or one above
// the other at full width (8 apart) when the row is narrower than 420.
class PickerRow : public QWidget
{
public:
    // The expanding spacer takes the rest of the row, so the wide layout keeps both pickers at
    // their natural width on the leading side. arrange(false) sets that layout before any resize
    // arrives.
    PickerRow(QWidget *first, QWidget *second) : m_first(first), m_second(second)
    {
        m_box = new QBoxLayout(QBoxLayout::LeftToRight, this);
        setGaps(m_box, Gap::none, Gap::field);
        m_box->addWidget(first);
        m_box->addWidget(second);
        m_box->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        arrange(false);
    }

protected:
    // Rearranges only when the width crosses 420: going from 500 to 419 switches to narrow, while
    // going from 500 to 450 does nothing.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        const bool narrow = event->size().width() < 420;
        if (narrow != m_narrow)
            arrange(narrow);
    }

private:
    // In narrow mode, Expanding lets each picker fill the column width. The vertical Fixed policy
    // keeps their height in both modes.
    void arrange(bool narrow)
    {
        m_narrow = narrow;
        m_box->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        m_box->setSpacing(narrow ? 8 : 12);
        const QSizePolicy::Policy across = narrow ? QSizePolicy::Expanding : QSizePolicy::Preferred;
        m_first->setSizePolicy(across, QSizePolicy::Fixed);
        m_second->setSizePolicy(across, QSizePolicy::Fixed);
    }

    QWidget *m_first;
    QWidget *m_second;
    QBoxLayout *m_box;
    bool m_narrow = false;
};

// Creates an empty picker named after the key. Items are added with data only, and retext later
// gives them text, so the data stays the same across languages.
QComboBox *picker(const QString &key)
{
    auto *box = new QComboBox;
    box->setObjectName(key);
    box->setMinimumWidth(72); // below its text's width the label is cut with an ellipsis
    box->setMinimumHeight(44);
    return box;
}

// Takes a guarded pointer because the controller may be gone by the time a write ends. Any failure
// of the refresh is swallowed here.
QCoro::Task<> refreshLive(QPointer<StayController> stay)
{
    if (!stay)
        co_return;
    try {
        co_await stay->refresh();
    } catch (...) {
        // Not the section's to report: it has reloaded already.
    }
}

// The ids of the unit's feeds with this body's address (or name, when the list keeps addresses
// to itself).
QCoro::Task<QSet<QString>> feedsLike(OpsApi *ops, QString org, QString unitId, QJsonObject body)
{
    // Reads the unit's current feeds and compares each one with the body: by address when the feed
    // has one, otherwise by name. The set it returns is what sendOrFind compares across sendings.
    const QList<IcalFeed> feeds = co_await ops->icalFeeds(org, unitId);
    const QString url = body.value(QLatin1String("url")).toString();
    const QString name = body.value(QLatin1String("name")).toString();
    QSet<QString> ids;
    for (const IcalFeed &f : feeds) {
        if (f.url ? *f.url == url : f.name == name)
            ids.insert(f.id);
    }
    co_return ids;
}

// Added with the section's key; after an unknown outcome a feed like it that was not there
// before its first sending is the one added.
QCoro::Task<> addFeedNow(std::shared_ptr<WriteOnce> write, OpsApi *ops, QString org, QString unitId,
                         QJsonObject body, QString key)
{
    // Both lambdas capture their inputs by value, so they stay usable after this coroutine's
    // arguments are gone.
    const std::function<QCoro::Task<>()> send = [ops, org, unitId, body, key] {
        return ops->addIcalFeed(org, unitId, body, key);
    };
    const std::function<QCoro::Task<QSet<QString>>()> like = [ops, org, unitId, body] {
        return feedsLike(ops, org, unitId, body);
    };
    co_await sendOrFind(write, send, like);
}

// Adapts the export request to the action shape that runWrite calls, which passes in the key.
QCoro::Task<> addExportNow(OpsApi *ops, QString org, QString unitId, QString name, QString key)
{
    co_await ops->addIcalExport(org, unitId, name, key);
}

} // namespace

// The organisation is read once from the controller's current stay, or left empty when there is
// none. Every request made by this section uses that captured value.
IcalSyncSection::IcalSyncSection(StayController *stay, const QString &unitId, QWidget *parent)
    : QWidget(parent), m_stay(stay), m_ops(stay->ops()),
      m_org(stay->current() ? stay->current()->id : QString()), m_unitId(unitId),
      m_feedWrite(std::make_shared<WriteOnce>()), m_exportWrite(std::make_shared<WriteOnce>()),
      m_changing(new BusyKeys(this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The lists and their forms, built once: the loading view shows them once read, and keeps
    // them under the failure of a read again.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const SectionHead feedsHead = addSectionHead(column);
    m_feedsTitle = feedsHead.title;
    m_feedsHint = feedsHead.hint;
    // Feeds and links are made as they come near the view and kept once made: a button of a row
    // stays off while its request runs.
    m_feedRows = new LazyRows(nullptr, 12, LazyRows::Keep::made);
    // Row lists, fields and pickers are named with the unit id, so several sections can coexist
    // with distinct names.
    m_feedRows->setObjectName(QStringLiteral("feeds-") + unitId);
    column->addWidget(m_feedRows);
    column->addSpacing(12);

    // Fields start with no label; retext sets their labels and sets them again on each language
    // change.
    m_feedName = textField(QStringLiteral("feed-name-") + unitId, QString());
    column->addWidget(m_feedName);
    m_feedUrl = textField(QStringLiteral("feed-url-") + unitId, QString());
    if (auto *line = qobject_cast<QLineEdit *>(m_feedUrl->editor())) {
        line->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
        line->setLayoutDirection(Qt::LeftToRight); // an address reads left to right
    }
    column->addWidget(m_feedUrl);

    m_platform = picker(QStringLiteral("feed-platform-") + unitId);
    m_interval = picker(QStringLiteral("feed-interval-") + unitId);
    // Each item holds its platform code or its minutes as data, which is what addFeed sends and
    // what retext turns into text.
    for (const QString &code : feedPlatforms())
        m_platform->addItem(QString(), code);
    for (const qint64 minutes : feedIntervals())
        m_interval->addItem(QString(), minutes);
    // Defaults to BOOKING (index 0) and 60 minutes (index 2 of feedIntervals).
    m_platform->setCurrentIndex(int(feedPlatforms().indexOf(QStringLiteral("BOOKING"))));
    m_interval->setCurrentIndex(int(feedIntervals().indexOf(60)));
    // Choosing only changes the selection; the pickers speak for their current value.
    connect(m_platform, &QComboBox::currentIndexChanged, this,
            [this] { m_platform->setAccessibleName(m_platform->currentText()); });
    connect(m_interval, &QComboBox::currentIndexChanged, this,
            [this] { m_interval->setAccessibleName(m_interval->currentText()); });
    // The row owns the layout switch between side-by-side and stacked as its width changes.
    column->addWidget(new PickerRow(m_platform, m_interval));

    m_addFeed = new BusyButton(QStringLiteral("feed-add-") + unitId);
    m_addFeed->setMinimumHeight(44);
    m_addFeed->setCursor(Qt::PointingHandCursor);
    connect(m_addFeed, &QPushButton::clicked, this, &IcalSyncSection::addFeed);
    auto *addRow = new QHBoxLayout;
    addRow->addWidget(m_addFeed);
    addRow->addStretch();
    column->addLayout(addRow);
    column->addSpacing(16);

    const SectionHead exportsHead = addSectionHead(column);
    m_exportsTitle = exportsHead.title;
    m_exportsHint = exportsHead.hint;
    m_exportRows = new LazyRows(nullptr, 12, LazyRows::Keep::made);
    m_exportRows->setObjectName(QStringLiteral("exports-") + unitId);
    column->addWidget(m_exportRows);
    column->addSpacing(12);

    auto *exportRow = new QHBoxLayout;
    exportRow->setSpacing(8);
    m_exportName = textField(QStringLiteral("export-name-") + unitId, QString());
    exportRow->addWidget(m_exportName, 1);
    // The export add button uses the outlined variant, which sets it apart from the feed form's
    // primary button.
    m_addExport = new BusyButton(QStringLiteral("export-add-") + unitId, nullptr, "outlined");
    m_addExport->setMinimumHeight(44);
    m_addExport->setCursor(Qt::PointingHandCursor);
    connect(m_addExport, &QPushButton::clicked, this, &IcalSyncSection::addExport);
    // The button stands level with the field: below its label, above its bottom space.
    auto *buttonColumn = new QVBoxLayout;
    setGaps(buttonColumn, Gap::none, Gap::field);
    buttonColumn->addStretch();
    buttonColumn->addWidget(m_addExport);
    exportRow->addLayout(buttonColumn);
    column->addLayout(exportRow);

    // Copied to locals so the fetch lambda captures plain values rather than `this`. fetch is
    // static and takes everything it needs as arguments.
    OpsApi *ops = m_ops;
    const QString org = m_org;
    const QString unit = m_unitId;
    // The builder runs after each successful read. It keeps only the subscribed feeds, replaces
    // the exports, syncs the rows without remaking them, settles, and hands back the one content
    // widget built above.
    m_view = new LoadView<Lists>(
        nullptr, [ops, org, unit] { return fetch(ops, org, unit); },
        [this, content](QWidget *, const Lists &lists, const std::function<void()> &) {
            m_feeds = subscribedFeeds(lists.feeds);
            m_exports = lists.exports;
            showLists();
            settleOnce();
            return content;
        });
    m_view->setObjectName(QStringLiteral("feeds-load-") + unitId);
    // A failed first load also settles, so settled is emitted whether the first read brings data
    // or not.
    connect(m_view, &LoadViewBase::loadFailed, this, &IcalSyncSection::settleOnce);
    outer->addWidget(m_view);

    // retext runs before the first read, so every label has its text already; its showLists(true)
    // works on still-empty lists at this point.
    retext();
    reload();
}

void IcalSyncSection::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A style change is included because rows carry theme-coloured icons, and retext remakes every
    // row.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange ||
        event->type() == QEvent::StyleChange)
        retext();
}

// Refills every visible text from the current strings table. Item texts are rebuilt from each
// item's stored code or minutes.
void IcalSyncSection::retext()
{
    const OpsStrings t = OpsStrings::of(this);
    m_feedsTitle->setBidiText(t(QStringLiteral("ic_feeds")));
    m_feedsHint->setBidiText(t(QStringLiteral("ic_feeds_hint")));
    setFieldLabel(m_feedName, t(QStringLiteral("ch_name")));
    setFieldLabel(m_feedUrl, t(QStringLiteral("ic_url")));
    for (int i = 0; i < m_platform->count(); ++i)
        m_platform->setItemText(i, platformText(t, m_platform->itemData(i).toString()));
    for (int i = 0; i < m_interval->count(); ++i)
        m_interval->setItemText(i, everyText(t, m_interval->itemData(i).toLongLong()));
    // setItemText keeps the current index, so currentIndexChanged does not fire; the accessible
    // names are set again here by hand.
    m_platform->setAccessibleName(m_platform->currentText());
    m_interval->setAccessibleName(m_interval->currentText());
    m_addFeed->setLabel(t(QStringLiteral("ic_add_feed")));
    m_exportsTitle->setBidiText(t(QStringLiteral("ic_exports")));
    m_exportsHint->setBidiText(t(QStringLiteral("ic_exports_hint")));
    setFieldLabel(m_exportName, t(QStringLiteral("ic_export_name")));
    m_addExport->setLabel(t(QStringLiteral("add")));
    m_addExport->setAccessibleName(t(QStringLiteral("add")) + QStringLiteral(" · ") +
                                   t(QStringLiteral("ic_export_name")));
    showLists(true);
}

void IcalSyncSection::reload()
{
    m_view->reload();
}

// If the feed read throws, the exports are never asked for, and the exception leaves this task for
// the loading view to handle.
QCoro::Task<IcalSyncSection::Lists> IcalSyncSection::fetch(OpsApi *ops, QString org, QString unitId)
{
    Lists lists;
    // One after the other: the links are asked for once the feeds have come.
    lists.feeds = co_await ops->icalFeeds(org, unitId);
    lists.exports = co_await ops->icalExports(org, unitId);
    co_return lists;
}

// Guards the signal so it fires once, even though both a successful build and loadFailed call
// this.
void IcalSyncSection::settleOnce()
{
    if (m_settled)
        return;
    m_settled = true;
    Q_EMIT settled();
}

void IcalSyncSection::showLists(bool remake)
{
    // Without remake, rows already made are kept and matched by id, which leaves the busy state
    // bound to their controls untouched.
    if (remake) {
        // Texts and icons of another language or theme: every row is made again.
        m_feedRows->clear();
        m_exportRows->clear();
    }
    QList<FeedItem> items;
    // Only the feed whose id equals m_openLog carries the stored log, so at most one card shows
    // its runs. Every other card gets an empty list.
    for (const IcalFeed &f : std::as_const(m_feeds)) {
        const bool open = m_openLog == f.id;
        items.append(FeedItem{f, open, open ? m_log : QList<IcalSyncLog>()});
    }
    m_feedRows->sync<FeedItem>(
        items, [](const FeedItem &i) { return i.feed.id; },
        [this](const FeedItem &i) { return makeFeedCard(i); });
    m_exportRows->sync<IcalExport>(
        m_exports, [](const IcalExport &e) { return e.id; },
        [this](const IcalExport &e) { return makeExportRow(e); });
}

// Builds one feed's card. `now` is taken once, so the timing line and every run line measure from
// the same instant.
QWidget *IcalSyncSection::makeFeedCard(const FeedItem &item)
{
    const IcalFeed &f = item.feed;
    const OpsStrings t = OpsStrings::of(this);
    const QmColors &qm = QmThemeContext::qm(this);
    const QDateTime now = QDateTime::currentDateTime();

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto *first = new QHBoxLayout;
    first->setSpacing(8);
    QLabel *name = label(f.name + QStringLiteral(" · ") + platformText(t, f.platform),
                         QmTextStyle::bodyLarge, 700, Wrap::yes);
    name->setObjectName(QStringLiteral("feed-title-") + f.id);
    first->addWidget(name, 1);
    const FeedStatus status = feedStatus(f);
    QLabel *statusText = label(t(status.key), QmTextStyle::bodyMedium, 700);
    statusText->setObjectName(QStringLiteral("feed-status-") + f.id);
    QmThemeContext::setColorRole(statusText, status.colour);
    first->addWidget(statusText, 0, Qt::AlignTop);
    column->addLayout(first);

    QLabel *timing = label(feedTimingText(t, f, now), QmTextStyle::bodySmall, 0, Wrap::yes);
    timing->setObjectName(QStringLiteral("feed-when-") + f.id);
    QmThemeContext::setColorRole(timing, "muted");
    column->addWidget(timing);

    // This depends on failing() alone, not on active. A paused feed whose last run failed can
    // therefore show its error even though its status reads paused.
    if (f.failing() && f.lastError) {
        QLabel *error = label(*f.lastError, QmTextStyle::bodySmall, 0, Wrap::yes);
        error->setObjectName(QStringLiteral("feed-error-") + f.id);
        QmThemeContext::setColorRole(error, "danger");
        column->addWidget(error);
    }

    // The buttons wrap on a narrow card rather than being cut.
    auto *buttonRow = new QWidget;
    auto *buttons = new FlowLayout(buttonRow, 8);
    setGaps(buttons, Gap::small, Gap::none);
    auto *sync = new QPushButton(t(QStringLiteral("ic_sync_now")));
    sync->setObjectName(QStringLiteral("feed-sync-") + f.id);
    sync->setProperty("qmVariant", QStringLiteral("outlined"));
    sync->setIcon(materialIcon(QStringLiteral("sync"), qm.violet, 18));
    sync->setIconSize(QSize(18, 18));
    auto *toggle =
        new QPushButton(t(f.active ? QStringLiteral("ic_pause") : QStringLiteral("ic_resume")));
    toggle->setObjectName(QStringLiteral("feed-toggle-") + f.id);
    toggle->setProperty("qmVariant", QStringLiteral("outlined"));
    auto *log = new QPushButton(t(QStringLiteral("ic_log")));
    log->setObjectName(QStringLiteral("feed-log-") + f.id);
    log->setProperty("qmVariant", QStringLiteral("text"));
    // Each button's description is the feed name, so identical buttons on different cards can be
    // told apart by assistive tools.
    for (QPushButton *b : {sync, toggle, log}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumHeight(36);
        b->setAccessibleName(b->text());
        b->setAccessibleDescription(f.name);
        buttons->addWidget(b);
    }
    QToolButton *del =
        iconButton(QStringLiteral("feed-del-") + f.id, QStringLiteral("delete_outline"), qm.danger,
                   t(QStringLiteral("delete")) + QStringLiteral(" · ") + f.name);
    buttons->addWidget(del);
    column->addWidget(buttonRow);

    // Copied to locals for the lambdas, so a click works from these values rather than from the
    // card's feed record.
    OpsApi *ops = m_ops;
    const QString org = m_org;
    const QString id = f.id;
    const QString unitId = f.unitId;
    const bool active = f.active;
    // "feed-" + id is both the card's object name and the BusyKeys key that changeStep holds for
    // any change to this feed.
    const QString row = QStringLiteral("feed-") + f.id;
    // The log button has its own key, "log-" + id, which is the key logStep holds while reading.
    // It can therefore be off without the whole card being off.
    m_changing->bind(log, QStringLiteral("log-") + f.id);
    connect(sync, &QPushButton::clicked, this, [this, ops, org, id, row] {
        const std::function<QCoro::Task<>()> action = [ops, org, id] {
            return ops->syncIcalFeed(org, id);
        };
        // Sync also refreshes the controller afterwards, since a sync can change what the stay
        // shows.
        startStep(changeStep(this, action, row, true));
    });
    connect(toggle, &QPushButton::clicked, this, [this, ops, org, id, active, row] {
        // Sends the opposite of `active` as it was when this card was made. The reload after
        // success remakes the card with the new state and label.
        const QJsonObject body{{QStringLiteral("active"), !active}};
        const std::function<QCoro::Task<>()> action = [ops, org, id, body] {
            return ops->updateIcalFeed(org, id, body);
        };
        startStep(changeStep(this, action, row, false));
    });
    connect(log, &QPushButton::clicked, this, [this, id] { toggleLog(id); });
    connect(del, &QToolButton::clicked, this, [this, ops, org, unitId, id, row] {
        // A subscribed feed goes through the unit's import path, like a one-off import.
        const std::function<QCoro::Task<>()> action = [ops, org, unitId, id] {
            return ops->removeIcalImport(org, unitId, id);
        };
        // Delete refreshes the controller and holds the row off until a later read drops it.
        startStep(changeStep(this, action, row, true, Outcome::rowGoes));
    });

    if (item.logOpen) {
        // The runs are made as they scroll into view: a feed synced every few minutes logs
        // thousands.
        using Run = std::pair<QString, IcalSyncLog>;
        QList<Run> entries;
        entries.reserve(item.log.size());
        // Run keys come from the position in the log, for example "feed-run-<id>-0" for the first
        // run.
        for (qsizetype i = 0; i < item.log.size(); ++i)
            entries.append({QStringLiteral("feed-run-%1-%2").arg(f.id).arg(i), item.log.at(i)});
        auto *runs = new LazyRows(nullptr, 0);
        runs->sync<Run>(
            entries, [](const Run &run) { return run.first; },
            [t, now](const Run &run) -> QWidget * {
                QLabel *line =
                    label(runText(t, run.second, now), QmTextStyle::bodySmall, 0, Wrap::yes);
                line->setObjectName(run.first);
                setGaps(line, Gap::hair, Gap::hair);
                return line;
            });
        auto *gap = new QVBoxLayout;
        setGaps(gap, Gap::small, Gap::none);
        gap->addWidget(runs);
        column->addLayout(gap);
    }

    QmCardOptions options;
    options.padding = padding(Pad::card);
    auto *card = new QmCard(content, options);
    card->setObjectName(row);
    // Every control of the feed is off while one of its changes runs, and a feed removed stays
    // held, all of it off, until a read drops it.
    m_changing->bindRow(card, row);
    return card;
}

// Builds one export link row. The address is built from the configured server address and the
// link's path, and is absent when icalAddress refuses them.
QWidget *IcalSyncSection::makeExportRow(const IcalExport &link)
{
    const OpsStrings t = OpsStrings::of(this);
    const QmColors &qm = QmThemeContext::qm(this);
    QList<QWidget *> lines;
    QList<QWidget *> buttons;
    // A path that could lead elsewhere is neither shown nor copied.
    const std::optional<QString> address = icalAddress(Env::apiUrl(), link.path);
    if (address)
        lines << addressLabel(QStringLiteral("export-url-") + link.id, *address);
    QLabel *fetched =
        label(fetchedText(t, link, QDateTime::currentDateTime()), QmTextStyle::bodySmall);
    fetched->setObjectName(QStringLiteral("export-fetched-") + link.id);
    QmThemeContext::setColorRole(fetched, "muted");
    lines << fetched;

    // With no usable address there is no copy button, leaving only the fetch line and delete.
    if (address) {
        QToolButton *copy =
            iconButton(QStringLiteral("export-copy-") + link.id, QStringLiteral("content_copy"),
                       qm.violet, t(QStringLiteral("copy")) + QStringLiteral(" · ") + link.name);
        const QString full = *address;
        connect(copy, &QToolButton::clicked, this, [this, full] { copyExport(full); });
        buttons << copy;
    }
    QToolButton *del =
        iconButton(QStringLiteral("export-del-") + link.id, QStringLiteral("delete_outline"),
                   qm.danger, t(QStringLiteral("delete")) + QStringLiteral(" · ") + link.name);
    OpsApi *ops = m_ops;
    const QString org = m_org;
    const QString unitId = m_unitId;
    const QString id = link.id;
    // "export-" + id names the row and is also its busy key, shared by the delete step and
    // bindRow.
    const QString key = QStringLiteral("export-") + link.id;
    connect(del, &QToolButton::clicked, this, [this, ops, org, unitId, id, key] {
        const std::function<QCoro::Task<>()> action = [ops, org, unitId, id] {
            return ops->removeIcalExport(org, unitId, id);
        };
        // Removing a link does not refresh the controller, unlike the feed actions that pass true.
        startStep(changeStep(this, action, key, false, Outcome::rowGoes));
    });
    buttons << del;
    QWidget *row = linkRow(key, link.name, 700, lines, buttons);
    m_changing->bindRow(row, key);
    return row;
}

// Puts the full address on the clipboard and confirms it with the "copied" message.
void IcalSyncSection::copyExport(const QString &address)
{
    copyText(address);
    showMessage(this, OpsStrings::of(this)(QStringLiteral("copied")));
}

void IcalSyncSection::addFeed()
{
    const QString name = m_feedName->text().trimmed();
    const QString url = m_feedUrl->text().trimmed();
    // An empty name and a non-https address both produce the same message.
    if (name.isEmpty() || !isHttpsFeedAddress(url)) {
        showMessage(this, OpsStrings::of(this)(QStringLiteral("ic_url_https")));
        return;
    }
    // Platform and interval come from the pickers' item data, that is, the code and the minutes,
    // never from their translated text.
    const QJsonObject body{
        {QStringLiteral("name"), name},
        {QStringLiteral("url"), url},
        {QStringLiteral("platform"), m_platform->currentData().toString()},
        {QStringLiteral("intervalMinutes"), m_interval->currentData().toLongLong()}};
    // Off while it runs: a double click adds one feed.
    m_addFeed->setBusy(true);
    startStep(addFeedStep(this, body));
}

QCoro::Task<> IcalSyncSection::addFeedStep(QPointer<IcalSyncSection> self, QJsonObject body)
{
    // Everything the write needs is copied out of the section first, since the section may be
    // destroyed while the write is awaited.
    OpsApi *ops = self->m_ops;
    const QString org = self->m_org;
    const QString unitId = self->m_unitId;
    const QPointer<StayController> stay = self->m_stay;
    // The shared pointer keeps the WriteOnce alive for the whole write, even if the section goes
    // first. carry hands it this body.
    std::shared_ptr<WriteOnce> write = self->m_feedWrite;
    write->carry(body);
    const std::function<QCoro::Task<>(QString)> action = [write, ops, org, unitId,
                                                          body](QString key) {
        return addFeedNow(write, ops, org, unitId, body, key);
    };
    // The reread passed to runWrite reloads only if the section still exists.
    const std::function<void()> reread = [self] {
        if (self)
            self->reload();
    };
    // runWrite returns whether the feed was added; "saved" is the message key handed to it.
    const bool added = co_await runWrite(self, write, action, reread, QStringLiteral("saved"));
    if (!self)
        co_return;
    // The button comes back on after a failure too, so the user can try again.
    self->m_addFeed->setBusy(false);
    if (!added)
        co_return; // the fields keep what was typed
    self->m_feedName->setText(QString());
    self->m_feedUrl->setText(QString());
    // The lists are read again and then the controller is refreshed, in that order, both after a
    // confirmed add only.
    self->reload();
    co_await refreshLive(stay);
}

void IcalSyncSection::addExport()
{
    const QString name = m_exportName->text().trimmed();
    // An empty name is ignored without any message, unlike addFeed.
    if (name.isEmpty())
        return;
    m_addExport->setBusy(true);
    startStep(addExportStep(this, name));
}

QCoro::Task<> IcalSyncSection::addExportStep(QPointer<IcalSyncSection> self, QString name)
{
    OpsApi *ops = self->m_ops;
    const QString org = self->m_org;
    const QString unitId = self->m_unitId;
    const std::function<QCoro::Task<>(QString)> action = [ops, org, unitId, name](QString key) {
        return addExportNow(ops, org, unitId, name, key);
    };
    std::shared_ptr<WriteOnce> write = self->m_exportWrite;
    // The WriteOnce carries the name as UTF-8 bytes.
    write->carry(name.toUtf8());
    // The exports are read again after a failure: the server may hold this one.
    const std::function<void()> reread = [self] {
        if (self)
            self->reload();
    };
    // No message key is passed here, unlike the feed add which passes "saved".
    const bool added = co_await runWrite(self, write, action, reread);
    if (!self)
        co_return;
    self->m_addExport->setBusy(false);
    if (!added)
        co_return;
    self->m_exportName->setText(QString());
    self->reload();
}

// Runs one change for a row. A second press while the row's key is busy returns at once, so a row
// has at most one change in flight.
QCoro::Task<> IcalSyncSection::changeStep(QPointer<IcalSyncSection> self,
                                          std::function<QCoro::Task<>()> action, QString row,
                                          bool refresh, Outcome outcome)
{
    if (!self || self->m_changing->busy(row))
        co_return;
    const QPointer<StayController> stay = self->m_stay;
    // Held in a unique_ptr so the scope can be handed to the view. On failure or early return it
    // is destroyed with the coroutine, which turns the row back on.
    auto busy = std::make_unique<BusyKeys::Scope>(*self->m_changing, row);
    const bool done = co_await runWrite(self, action);
    if (!self || !done)
        co_return;
    // A row that goes keeps its controls off until a read of the section drops it: pressed
    // again meanwhile, they would send for a feed or link the server no longer has.
    if (outcome == Outcome::rowGoes)
        self->m_view->holdUntilRead(std::move(busy));
    // For a row that stays, this releases the key before the reload, so the remade controls come
    // back on. After the move above it does nothing.
    busy.reset();
    self->reload();
    if (refresh)
        co_await refreshLive(stay);
}

// Closing the open log needs no read. Opening one reads it first and shows it only if the read
// succeeds. Opening another feed's log replaces the one currently open.
void IcalSyncSection::toggleLog(const QString &feedId)
{
    if (m_openLog == feedId) {
        m_openLog.reset();
        showLists();
        return;
    }
    startStep(logStep(this, feedId));
}

QCoro::Task<> IcalSyncSection::logStep(QPointer<IcalSyncSection> self, QString feedId)
{
    const QString key = QStringLiteral("log-") + feedId;
    // A second click while the same log is being read does nothing.
    if (self->m_changing->busy(key))
        co_return;
    // Off while it reads, whatever else holds the feed meanwhile.
    BusyKeys::Scope reading(*self->m_changing, key);
    OpsApi *ops = self->m_ops;
    const QString org = self->m_org;
    QList<IcalSyncLog> runs;
    bool read = false;
    try {
        runs = co_await ops->icalLog(org, feedId);
        read = true;
    } catch (...) {
        // A log that does not come changes nothing.
    }
    // A log read for a section that has since gone, or a read that failed, is dropped without
    // touching m_openLog.
    if (!self || !read)
        co_return;
    self->m_openLog = feedId;
    self->m_log = runs;
    self->showLists();
}
