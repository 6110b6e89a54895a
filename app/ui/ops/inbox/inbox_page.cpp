/*
 * InboxPage shows the organisation's message inbox: three figure cards, the reply-target line with
 * an optional settings button, "all" and "awaiting" filter chips, and one card per conversation. A
 * LoadView does the loading. Its loader fetches the Inbox through OpsApi and turns the
 * conversations into ConversationRow values on a worker thread. rekey builds the view's key from a
 * reload counter and the filter flag, and the page sets a new key whenever the filter changes or
 * after a conversation or the settings dialog closes. build reuses one InboxView, refills its
 * texts and syncs its LazyRows with RowRef pointers into InboxView::shown, the list that holds the
 * current rows.
 */
#include "ui/ops/inbox/inbox_page.h"

#include "data/ops_api.h"
#include "data/start_step.h"
#include "l10n/bidi_runs.h"
#include "l10n/language.h"
#include "l10n/tables/ops_strings.h"
#include "l10n/text_format.h"
#include "state/stay_controller.h"
#include "theme/message_bar.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "theme/stat_card.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/form_dialog.h"
#include "ui/kit/label.h"
#include "ui/kit/label_text.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/run_write.h"
#include "ui/kit/spacing.h"
#include "ui/kit/text_field.h"
#include "ui/ops/booking_file/messages_tab.h"

#include <QCheckBox>
#include <QCoro/QCoroFuture>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTextLayout>
#include <QVBoxLayout>

#include <QtConcurrent/QtConcurrentRun>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// What a conversation's card shows; cards are kept by booking.
struct ConversationRow
{
    // The key by which sync matches cards across loads.
    QString bookingId;
    qint64 number = 0;
    std::optional<QString> guestName;
    QString unitLabel;
    // True when the conversation's last sender is "HOST"; the card then prefixes "ib_you: ".
    bool fromHost = false;
    QString body;
    qint64 unread = 0;
    bool awaiting = false;
    bool overdue = false;
    // The timer line is shown only when awaiting is true and this has a value; a negative value
    // reads as late.
    std::optional<qint64> minutesLeft;

    // RowRef equality compares through to this, field by field.
    bool operator==(const ConversationRow &) const = default;

    // The number is isolated left-to-right and the name in its own direction, so "#12" keeps its
    // shape beside Arabic. A missing name shows an em dash.
    QString heading() const
    {
        return ltrIsolate(u"#"_s + QString::number(number)) + u" · "_s +
               ownIsolate(guestName.value_or(u"\u2014"_s));
    }
};

// The list's item: a row of the rows the view holds. As small as a pointer, the list keeps it
// without a copy on the heap: ten thousand such copies, made at once, held the window's thread.
struct RowRef
{
    // Points into InboxView::shown, so it is valid only until that list is replaced; build makes
    // fresh refs from each new list.
    const ConversationRow *row;

    // Compares the rows' contents, not their addresses, so refs into two loads with the same
    // content are equal.
    bool operator==(const RowRef &other) const { return *row == *other.row; }
};

// The unread count: bold white on the accent colour, in a pill.
class CountBadge : public QLabel
{
public:
    // Plain text, so the count is never read as markup.
    explicit CountBadge(qint64 count) : QLabel(QString::number(count))
    {
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        setPadding(this, Pad::countBadge);
        QmThemeContext::setTextStyle(this, QmTextStyle::labelMedium, 700);
    }

protected:
    // A corner radius of half the height gives fully round ends. The text is drawn here in the
    // palette's colours rather than by QLabel.
    void paintEvent(QPaintEvent *) override
    {
        const QmColors &qm = QmThemeContext::qm(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath pill;
        const QRectF r(rect());
        pill.addRoundedRect(r, r.height() / 2, r.height() / 2);
        p.fillPath(pill, qm.violet);
        // The palette's white: the light surface, the dark ink.
        p.setPen(qm.brightness == QmBrightness::light ? qm.surface : qm.ink);
        p.setFont(font());
        p.drawText(contentsRect(), Qt::AlignCenter, text());
    }
};

// A text on at most two lines, the second cut with an ellipsis; plain text, never markup.
class TwoLineText : public QWidget
{
public:
    // m_text keeps the text as given, for text() and the accessible name, while m_flat is what
    // gets laid out and painted.
    explicit TwoLineText(const QString &text) : m_text(text)
    {
        // Laid out at every paint: a message of any length costs no more than two lines.
        m_flat = paintedLine(text);
        setAccessibleName(text);
        QmThemeContext::setTextStyle(this, QmTextStyle::bodyMedium);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QString text() const { return m_text; }

    bool hasHeightForWidth() const override { return true; }
    // The line count is 0, 1 or 2, but the height is at least one line, so an empty text still
    // takes one line's height.
    int heightForWidth(int width) const override
    {
        return int(std::max<qsizetype>(1, linesFor(width).size())) * fontMetrics().lineSpacing();
    }
    QSize sizeHint() const override
    {
        // Asks for the width of the whole flat text on a single line, plus 2 px.
        return QSize(fontMetrics().horizontalAdvance(m_flat) + 2, heightForWidth(width()));
    }
    // Lets the card shrink to 40 px wide and one line high; the text is then wrapped and elided to
    // fit.
    QSize minimumSizeHint() const override { return QSize(40, fontMetrics().lineSpacing()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QmThemeContext::qm(this).ink);
        // Each message in its own direction (an English one keeps its "?" at its end inside
        // Arabic), on the start side of the page.
        p.setLayoutDirection(ownDirection());
        // visualAlignment turns "leading" into left or right by the widget's direction.
        // AlignAbsolute then keeps the painter's own direction from flipping it back, so the text
        // is shaped in its own direction but sits on the page's start side.
        const Qt::Alignment start = QStyle::visualAlignment(layoutDirection(), Qt::AlignLeading) |
                                    Qt::AlignAbsolute | Qt::AlignVCenter;
        const int step = fontMetrics().lineSpacing();
        int y = 0;
        for (const QString &line : linesFor(width())) {
            p.drawText(QRect(0, y, width(), step), int(start), line);
            y += step;
        }
    }

private:
    // The direction of the first strong character, or the widget's direction when the text has
    // none.
    Qt::LayoutDirection ownDirection() const
    {
        return firstStrongDirection(m_flat, layoutDirection());
    }

    // Only one QTextLine is laid out at the given width. Everything after it, trimmed, is elided
    // to that width with one call. A short text yields one line; a longer one yields two, the
    // second ending in an ellipsis. A width of zero or an empty text yields none.
    QStringList linesFor(int width) const
    {
        QStringList lines;
        if (width <= 0 || m_flat.isEmpty())
            return lines;
        QTextLayout layout(m_flat, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTextDirection(ownDirection());
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine first = layout.createLine();
        if (first.isValid()) {
            first.setLineWidth(width);
            lines << m_flat.mid(first.textStart(), first.textLength()).trimmed();
            const QString rest = m_flat.mid(first.textStart() + first.textLength()).trimmed();
            if (!rest.isEmpty())
                lines << fontMetrics().elidedText(rest, Qt::ElideRight, width);
        }
        layout.endLayout();
        return lines;
    }

    QString m_text;
    QString m_flat;
};

// Strings come from the language passed in, the one the load was made in, not from the widget. The
// host's message body is isolated so its direction does not mix with the "ib_you" prefix.
QWidget *conversationCard(const ConversationRow &c, const QString &language,
                          const std::function<void()> &onTap)
{
    const OpsStrings text = OpsStrings::forLanguage(language);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    auto *heading = label(c.heading(), QmTextStyle::titleSmall, 700, Wrap::yes);
    heading->setObjectName(u"ib-heading-"_s + c.bookingId);
    top->addWidget(heading, 1);
    if (c.unread > 0) {
        auto *badge = new CountBadge(c.unread);
        badge->setObjectName(u"ib-unread-"_s + c.bookingId);
        top->addWidget(badge, 0, Qt::AlignTop);
    }
    column->addLayout(top);
    // A unit's name may be long: cut at the card's edge, whole in its tooltip.
    auto *unit = label(c.unitLabel, QmTextStyle::bodySmall, 0, Wrap::elide);
    unit->setObjectName(u"ib-unit-"_s + c.bookingId);
    QmThemeContext::setColorRole(unit, "muted");
    column->addWidget(unit);
    column->addSpacing(4);
    auto *last =
        new TwoLineText(c.fromHost ? text(u"ib_you"_s) + u": "_s + ownIsolate(c.body) : c.body);
    last->setObjectName(u"ib-last-"_s + c.bookingId);
    column->addWidget(last);
    if (c.awaiting && c.minutesLeft) {
        column->addSpacing(8);
        auto *timer = label(InboxPage::left(text, *c.minutesLeft), QmTextStyle::bodyMedium, 700);
        timer->setObjectName(u"ib-timer-"_s + c.bookingId);
        // The colour follows the server's overdue flag, the words the sign of the minutes.
        QmThemeContext::setColorRole(timer, c.overdue ? "danger" : "warning");
        column->addWidget(timer);
    }
    // The tap callback goes to the card itself, so the whole card opens the conversation.
    auto *card = new QmCard(content, QmCardOptions{.onTap = onTap});
    card->setObjectName(u"ib-"_s + c.bookingId);
    card->setAccessibleName(c.heading());
    return card;
}

// Wraps the save call as a Task<> so it fits runWrite's action signature.
QCoro::Task<> saveSettingsRequest(OpsApi *ops, QString org, bool notify, qint64 target)
{
    co_await ops->saveMessageSettings(org, notify, target);
}

// The dialog's widgets are held as QPointers, and a missing one ends with false before anything is
// read. An invalid target shows "ib_target_range" and returns false without sending. Otherwise the
// result of runWrite is returned.
QCoro::Task<bool> submitSettings(QPointer<QWidget> context, QPointer<TextField> target,
                                 QPointer<QCheckBox> notify, OpsApi *ops, QString org)
{
    if (!context || !target || !notify)
        co_return false;
    const std::optional<qint64> minutes = InboxPage::replyTarget(target->text());
    if (!minutes) {
        showMessage(context, OpsStrings::of(context)(u"ib_target_range"_s));
        co_return false;
    }
    const bool on = notify->isChecked();
    const std::function<QCoro::Task<>()> action = [ops, org, on, minutes] {
        return saveSettingsRequest(ops, org, on, *minutes);
    };
    co_return co_await runWrite(context, action, u"saved"_s);
}

// Built once per page and reused by every later build. settings stays null unless the member holds
// "settings.edit" when the view is made.
class InboxView : public QWidget
{
public:
    explicit InboxView(bool maySetTarget)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        stats = new QWidget;
        statFlow = new FlowLayout(stats, 12);
        column->addWidget(stats);
        column->addSpacing(12);

        auto *targetRow = new QHBoxLayout;
        targetRow->setSpacing(8);
        target = label({}, QmTextStyle::bodySmall, 0, Wrap::yes);
        target->setObjectName(u"ib-target-line"_s);
        QmThemeContext::setColorRole(target, "muted");
        targetRow->addWidget(target, 1);
        if (maySetTarget) {
            settings = textButton({});
            settings->setObjectName(u"ib-settings"_s);
            targetRow->addWidget(settings);
        }
        column->addLayout(targetRow);
        column->addSpacing(8);

        auto *chipRow = new QHBoxLayout;
        chipRow->setSpacing(8);
        all = new QPushButton;
        all->setObjectName(u"ib-filter-all"_s);
        awaiting = new QPushButton;
        awaiting->setObjectName(u"ib-filter-awaiting"_s);
        for (QPushButton *chip : {all, awaiting}) {
            chip->setProperty("qmVariant", u"chip"_s);
            chip->setCheckable(true);
            chip->setCursor(Qt::PointingHandCursor);
            chipRow->addWidget(chip);
        }
        chipRow->addStretch();
        column->addLayout(chipRow);
        column->addSpacing(12);

        empty = label({}, QmTextStyle::bodyMedium, 0, Wrap::no);
        empty->setObjectName(u"ib-empty"_s);
        empty->setAlignment(Qt::AlignCenter);
        setGaps(empty, Gap::wide, Gap::wide);
        QmThemeContext::setColorRole(empty, "muted");
        column->addWidget(empty);
        rows = new LazyRows(nullptr, 8);
        column->addWidget(rows);
    }

    // The three figure cards; the overdue one tinted red while any conversation is late.
    void setStats(const OpsStrings &text, const Inbox &inbox)
    {
        const QString avg =
            inbox.avgReplyMinutes ? InboxPage::dur(text, *inbox.avgReplyMinutes) : u"\u2014"_s;
        const bool late = inbox.overdue >= 1;
        if (!awaitingCard || late != tinted) {
            // Empties the flow layout, deleting each card and its layout item, before the new
            // cards are added.
            while (QLayoutItem *item = statFlow->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            const QmColors &qm = QmThemeContext::qm(this);
            awaitingCard =
                new StatCard({}, {}, StatCardOptions{.figureKey = u"ib-stat-awaiting"_s});
            overdueCard = new StatCard(
                {}, {},
                StatCardOptions{.background =
                                    late ? std::optional(faded(qm.danger, 0.12)) : std::nullopt,
                                .figureKey = u"ib-stat-overdue"_s});
            avgCard = new StatCard({}, {}, StatCardOptions{.figureKey = u"ib-stat-avg"_s});
            overdueCard->setObjectName(u"ib-card-overdue"_s);
            for (StatCard *card : {awaitingCard, overdueCard, avgCard}) {
                card->setMinimumWidth(200);
                statFlow->addWidget(card);
            }
            tinted = late;
        }
        awaitingCard->figureLabel()->setText(QString::number(inbox.awaiting));
        awaitingCard->captionLabel()->setText(text(u"ib_awaiting"_s));
        overdueCard->figureLabel()->setText(QString::number(inbox.overdue));
        overdueCard->captionLabel()->setText(text(u"ib_overdue"_s));
        avgCard->figureLabel()->setText(avg);
        avgCard->captionLabel()->setText(text(u"ib_avg"_s));
    }

    QWidget *stats;
    FlowLayout *statFlow;
    StatCard *awaitingCard = nullptr;
    StatCard *overdueCard = nullptr;
    StatCard *avgCard = nullptr;
    bool tinted = false;
    QLabel *target;
    QPushButton *settings = nullptr;
    QPushButton *all;
    QPushButton *awaiting;
    QLabel *empty;
    LazyRows *rows;
    QList<ConversationRow> shown; // the rows the list's items point at; never changed in place
};

} // namespace

// What one load of the page holds: the inbox's figures and settings, and its conversations as
// the cards' rows in the language of the page when the load started.
struct InboxLoad
{
    Inbox inbox; // without its conversations: the rows hold what the cards show
    // Compared in build with the page's current language to catch a change made during the load.
    QString language;
    QList<ConversationRow> rows;
};

namespace {

// Each unit label is picked for the given language. The conversations are cleared before the Inbox
// is moved in, so the load does not carry them next to the rows.
InboxLoad rowsOf(Inbox inbox, const QString &language)
{
    InboxLoad load;
    load.language = language;
    load.rows.reserve(inbox.conversations.size());
    for (const Conversation &c : std::as_const(inbox.conversations)) {
        load.rows.append({c.bookingId, c.number, c.guestName, c.unitNameFor(language),
                          c.lastSender == QLatin1String("HOST"), c.lastBody, c.unread, c.awaiting,
                          c.overdue, c.minutesLeft});
    }
    inbox.conversations.clear();
    load.inbox = std::move(inbox);
    return load;
}

// The rows are made, and the conversations let go, on a worker thread: for ten thousand
// conversations either holds the window's thread longer than a frame.
QCoro::Task<InboxLoad> loadInbox(OpsApi *ops, QString org, bool awaitingOnly, QString language)
{
    // The request is awaited on the calling thread; only the conversion runs on the worker, with
    // the Inbox moved into it.
    Inbox inbox = co_await ops->inbox(org, awaitingOnly);
    QFuture<InboxLoad> rows = QtConcurrent::run([inbox = std::move(inbox), language]() mutable {
        return rowsOf(std::move(inbox), language);
    });
    co_await rows;
    // Moves the result out of the finished future rather than copying thousands of rows.
    co_return rows.takeResult();
}

} // namespace

// Examples: 45 gives ib_min with n=45, 120 gives ib_hours_only with n=2, and 135 gives ib_hours
// with n=2 and m=15.
QString InboxPage::dur(const OpsStrings &text, qint64 minutes)
{
    if (minutes < 60)
        return text(u"ib_min"_s, {{u"n"_s, QString::number(minutes)}});
    if (minutes % 60 == 0)
        return text(u"ib_hours_only"_s, {{u"n"_s, QString::number(minutes / 60)}});
    return text(u"ib_hours"_s,
                {{u"n"_s, QString::number(minutes / 60)}, {u"m"_s, QString::number(minutes % 60)}});
}

// A negative value is late by its magnitude: -30 gives ib_late with the text of dur(30).
QString InboxPage::left(const OpsStrings &text, qint64 minutes)
{
    if (minutes < 0)
        return text(u"ib_late"_s, {{u"t"_s, dur(text, -minutes)}});
    return text(u"ib_left"_s, {{u"t"_s, dur(text, minutes)}});
}

// Accepts one to five digits after trimming, within 5 to 1440. " 90 " gives 90; "3" and "1500"
// give nothing; "-5" and "123456" fail the pattern.
std::optional<qint64> InboxPage::replyTarget(const QString &text)
{
    static const QRegularExpression whole(u"^[0-9]{1,5}$"_s);
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch())
        return std::nullopt;
    const qint64 minutes = t.toLongLong();
    if (minutes < 5 || minutes > 1440)
        return std::nullopt;
    return minutes;
}

// The filter flag is shared through a shared_ptr, so the loader reads its current value without
// capturing the page. ops is fetched once, at construction. When the page is gone, the loader asks
// in an empty language.
InboxPage::InboxPage(StayController *stay, QWidget *parent)
    : PageFrame({}, parent), m_stay(stay), m_awaitingOnly(std::make_shared<bool>(false))
{
    setObjectName(u"inbox"_s);
    setTitle(OpsStrings::of(this)(u"ib_title"_s));
    OpsApi *ops = stay->ops();
    QPointer<StayController> live(stay);
    const auto awaitingOnly = m_awaitingOnly;
    QPointer<InboxPage> page(this);
    m_view = new LoadView<InboxLoad>(
        stay,
        [ops, live, awaitingOnly, page] {
            const QString org = live && live->current() ? live->current()->id : QString();
            const QString language = page ? OpsStrings::of(page).language() : QString();
            return loadInbox(ops, org, *awaitingOnly, language);
        },
        [this](QWidget *current, const InboxLoad &load, const std::function<void()> &) {
            return build(current, load);
        });
    rekey();
    addBody(m_view);
}

// Example: reload counter 0 with the filter off gives "inbox-0-false".
void InboxPage::rekey()
{
    m_view->setKey(u"inbox-"_s + QString::number(m_reloads) + u'-' +
                   (*m_awaitingOnly ? u"true"_s : u"false"_s));
}

// A click on a checked checkable chip unchecks it in Qt. When the flag is unchanged, no new key is
// set and both chips are given their checks back.
void InboxPage::setAwaitingOnly(bool on)
{
    if (*m_awaitingOnly != on) {
        *m_awaitingOnly = on;
        rekey();
        return;
    }
    // The chip already chosen stays chosen.
    if (auto *view = qobject_cast<QWidget *>(m_view)) {
        if (auto *all = view->findChild<QPushButton *>(u"ib-filter-all"_s))
            all->setChecked(!on);
        if (auto *awaiting = view->findChild<QPushButton *>(u"ib-filter-awaiting"_s))
            awaiting->setChecked(on);
    }
}

// The first call creates the view and connects the chips; later calls only refill it. m_stay is
// dereferenced without a check.
QWidget *InboxPage::build(QWidget *current, const InboxLoad &load)
{
    const Inbox &inbox = load.inbox;
    auto *view = static_cast<InboxView *>(current);
    if (!view) {
        view = new InboxView(m_stay->me().can(u"settings.edit"_s));
        connect(view->all, &QPushButton::clicked, this, [this] { setAwaitingOnly(false); });
        connect(view->awaiting, &QPushButton::clicked, this, [this] { setAwaitingOnly(true); });
    }
    const OpsStrings text = OpsStrings::of(this);
    setTitle(text(u"ib_title"_s));
    view->setStats(text, inbox);
    view->target->setText(
        text(u"ib_target_line"_s, {{u"t"_s, dur(text, inbox.replyTargetMinutes)}}));
    if (view->settings) {
        view->settings->setText(text(u"ib_settings"_s));
        view->settings->setAccessibleName(text(u"ib_settings"_s));
        // Removes the button's earlier connections to this page before the new one, so repeated
        // builds do not stack handlers and the dialog opens with the latest inbox values.
        view->settings->disconnect(this);
        const Inbox held = inbox;
        connect(view->settings, &QPushButton::clicked, this,
                [this, held] { startStep(settings(QPointer<InboxPage>(this), held)); });
    }
    view->all->setText(text(u"ib_all"_s));
    view->all->setAccessibleName(text(u"ib_all"_s));
    view->all->setChecked(!*m_awaitingOnly);
    view->awaiting->setText(text(u"ib_awaiting"_s));
    view->awaiting->setAccessibleName(text(u"ib_awaiting"_s));
    view->awaiting->setChecked(*m_awaitingOnly);
    view->empty->setText(text(u"ib_empty"_s));
    view->empty->setVisible(load.rows.isEmpty());

    const QString language = text.language();
    // The language changed while the first load was on its way: the rows in the new one follow.
    if (load.language != language)
        m_view->reload();
    // The rows the list compares with stay until it has taken the new ones; they are let go on
    // a worker thread, ten thousand of them.
    QList<ConversationRow> before = std::exchange(view->shown, load.rows);
    QList<RowRef> refs;
    refs.reserve(view->shown.size());
    // The refs point into view->shown after the exchange, which is why that list is never changed
    // in place.
    for (const ConversationRow &row : std::as_const(view->shown))
        refs.append({&row});
    QPointer<InboxPage> self(this);
    // The row holds what opening its conversation needs: no second copy of thousands of
    // conversations to look it up in.
    view->rows->sync<RowRef>(
        refs, [](const RowRef &ref) { return ref.row->bookingId; },
        [self, language](const RowRef &ref) {
            const ConversationRow &row = *ref.row;
            // Unlike heading, the dialog title falls back to the unit label rather than a dash
            // when there is no guest name.
            const QString title = ltrIsolate(u"#"_s + QString::number(row.number)) + u" · "_s +
                                  ownIsolate(row.guestName.value_or(row.unitLabel));
            return conversationCard(row, language, [self, id = row.bookingId, title] {
                startStep(open(self, id, title));
            });
        });
    if (!before.isEmpty())
        static_cast<void>(QtConcurrent::run([before = std::move(before)] {}));
    return view;
}

// Sets a new key only if the page still exists once the conversation closes.
QCoro::Task<> InboxPage::open(QPointer<InboxPage> self, QString bookingId, QString title)
{
    if (!self)
        co_return;
    co_await openConversation(self, self->m_stay, bookingId, title);
    if (!self)
        co_return;
    // The counts and times changed while the conversation was open.
    ++self->m_reloads;
    self->rekey();
}

// Returns early without a current property. The dialog's widgets go to submit as QPointers, and
// only a saved dialog bumps the counter and sets a new key.
QCoro::Task<> InboxPage::settings(QPointer<InboxPage> self, Inbox inbox)
{
    if (!self || !self->m_stay->current())
        co_return;
    const OpsStrings text = OpsStrings::of(self);
    auto *target = textField(u"ib-target"_s, text(u"ib_target"_s),
                             TextFieldOptions{.type = TextInput::number,
                                              .text = QString::number(inbox.replyTargetMinutes)});
    auto *notify = new QCheckBox(text(u"ib_notify"_s));
    notify->setObjectName(u"ib-notify"_s);
    notify->setChecked(inbox.notifyOverdue);
    OpsApi *ops = self->m_stay->ops();
    const QString org = self->m_stay->current()->id;
    QPointer<QWidget> context(self.data());
    QPointer<TextField> targetField(target);
    QPointer<QCheckBox> notifyBox(notify);
    const std::function<QCoro::Task<bool>()> submit = [context, targetField, notifyBox, ops, org] {
        return submitSettings(context, targetField, notifyBox, ops, org);
    };
    const QList<QWidget *> children{target, notify};
    const bool saved = co_await formDialog(self, children, submit, text(u"ib_settings"_s));
    if (!self || !saved)
        co_return;
    ++self->m_reloads;
    self->rekey();
}

void InboxPage::changeEvent(QEvent *event)
{
    // Reloads only once data exists. A load still in flight is caught by build's language
    // comparison instead.
    if ((event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange) &&
        m_view->hasData())
        m_view->reload();
    PageFrame::changeEvent(event);
}
