/*
 * Shows one month of the selected property's expenses, and records or deletes them. The
 * constructor puts month arrows, a title and an add button over a LoadView. That view's load
 * lambda reads the month that month() returns, and its build lambda passes the list to buildList.
 * applyKey keys the view on the month's first day, so stepping months changes the key, while
 * reloadList reloads under the same key. Adding runs addStep's dialog, whose save goes through
 * saveExpense, runWrite and addNow with one WriteOnce per opening, so expensesLike can recognise a
 * resent expense. Deleting goes through remove and removeStep, with BusyKeys holding each row's
 * button off.
 */
#include "ui/ops/expenses/expenses_page.h"

#include "data/ops_api.h"
#include "data/start_step.h"
#include "data/write_once.h"
#include "domain/localized_name.h"
#include "domain/stay_days.h"
#include "l10n/tables/ops_strings.h"
#include "state/stay_controller.h"
#include "theme/outline_pill.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "theme/stat_card.h"
#include "ui/format.h"
#include "ui/kit/busy_keys.h"
#include "ui/kit/error_line.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/form_dialog.h"
#include "ui/kit/icons.h"
#include "ui/kit/label.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/load_view.h"
#include "ui/kit/new_ref.h"
#include "ui/kit/page_frame.h"
#include "ui/kit/pick_ymd.h"
#include "ui/kit/run_write.h"
#include "ui/kit/spacing.h"
#include "ui/kit/text_field.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace {

// Looks the label up under "ex_cat_" followed by the code, so "UTILITIES" reads the key
// "ex_cat_UTILITIES".
QString categoryText(const OpsStrings &t, const QString &category)
{
    return t(QStringLiteral("ex_cat_") + category);
}

// The property is read when the step runs. With the controller gone or no property selected, it
// throws before any request, and that reaches the awaiting runWrite as the write's failure.
QCoro::Task<> removeNow(QPointer<StayController> stay, QString expenseId)
{
    if (!stay || !stay->current())
        throw std::runtime_error("no property selected");
    co_await stay->ops()->removeExpense(stay->current()->id, expenseId);
}

// The ids of the expenses like `body` in its month.
QCoro::Task<QSet<QString>> expensesLike(OpsApi *ops, QString org, QJsonObject body)
{
    // The month comes from the body's own spentOn, not from the month on screen, so the check
    // reads the month the expense belongs to.
    const QString spentOn = body.value(QLatin1String("spentOn")).toString();
    const QDate d = parseCalendarDay(spentOn);
    const QDate first(d.year(), d.month(), 1);
    // The range runs from day 1 through the month's last day, both included: adding one month to
    // day 1 and going back one day lands on the last day, whether it is the 28th or the 31st.
    const ExpensesList list =
        co_await ops->expenses(org, dayText(first), dayText(first.addMonths(1).addDays(-1)));
    // Every matching id is kept, so two identical expenses in the month give two ids.
    QSet<QString> ids;
    for (const Expense &e : list.expenses) {
        // All four fields must match. A body without a note and an expense without one both read
        // as empty text, so they compare equal.
        if (e.category == body.value(QLatin1String("category")).toString() &&
            e.amountMinor == body.value(QLatin1String("amountMinor")).toInteger() &&
            e.spentOn == spentOn &&
            e.note.value_or(QString()) == body.value(QLatin1String("note")).toString())
            ids.insert(e.id);
    }
    co_return ids;
}

// Sent with the dialog's key; after an unknown outcome an expense like it that was not there
// before its first sending is the one sent.
QCoro::Task<> addNow(QPointer<StayController> stay, std::shared_ptr<WriteOnce> write,
                     QJsonObject body, QString key)
{
    // Same guard as removeNow: it throws before anything is sent.
    if (!stay || !stay->current())
        throw std::runtime_error("no property selected");
    // The API and the property are captured once, so every resend and every look-up targets the
    // same property, even if the selection changes meanwhile.
    OpsApi *ops = stay->ops();
    const QString org = stay->current()->id;
    // Each sending carries the same key and the same body.
    const std::function<QCoro::Task<>()> send = [ops, org, body, key] {
        return ops->addExpense(org, body, key);
    };
    // Gives sendOrFind the way to read the month's matching ids, for the comparison described
    // above.
    const std::function<QCoro::Task<QSet<QString>>()> like = [ops, org, body] {
        return expensesLike(ops, org, body);
    };
    co_await sendOrFind(write, send, like);
}

// What one opening of the add dialog holds besides its fields.
struct AddState
{
    // The same code as the combo box's first entry, so the state agrees with the box before the
    // user changes anything.
    QString category = QStringLiteral("UTILITIES");
    // Starts as the property's today (set in addStep), and changes only when a pick in pickDay is
    // accepted.
    QString spentOn;
    QString reference; // made once per opening, resent unchanged with every save
    // The property's today, passed to the picker together with the current pick.
    QString today;
    // The dialog's one key.
    std::shared_ptr<WriteOnce> write = std::make_shared<WriteOnce>();
};

QCoro::Task<> pickDay(QPointer<QPushButton> button, std::shared_ptr<AddState> state)
{
    // The dialog may have closed before the step starts.
    if (!button)
        co_return;
    const std::optional<QString> picked = co_await pickYmd(button, state->spentOn, state->today);
    // The button is checked again, because the dialog can close while the picker is open. A
    // cancelled pick leaves both the state and the label unchanged.
    if (!picked || !button)
        co_return;
    state->spentOn = *picked;
    const OpsStrings t = OpsStrings::of(button);
    // The label shows the same "date: day" form the dialog opened with.
    button->setText(t(QStringLiteral("date")) + QStringLiteral(": ") + state->spentOn);
}

QCoro::Task<bool> saveExpense(QPointer<QWidget> context, QPointer<StayController> stay,
                              QPointer<ErrorLine> error, std::shared_ptr<AddState> state,
                              QString amountText, QString note, std::function<void()> reread)
{
    // Text that does not parse, or an amount under 100 minor units, only shows the validation
    // message and returns false; nothing is sent.
    const std::optional<qint64> amount = parseDinarToMinor(amountText);
    if (!amount || *amount < 100) {
        if (error)
            error->setError(OpsStrings::of(error)(QStringLiteral("err_validation")));
        co_return false;
    }
    QJsonObject body{{QStringLiteral("category"), state->category},
                     {QStringLiteral("amountMinor"), *amount},
                     {QStringLiteral("spentOn"), state->spentOn},
                     {QStringLiteral("reference"), state->reference}};
    // A note that is empty after trimming is left out of the body. expensesLike then reads the
    // missing note as empty, which matches a stored expense without a note.
    if (!note.isEmpty())
        body.insert(QStringLiteral("note"), note);
    // The opening's single WriteOnce goes to runWrite here and, through addNow, to sendOrFind, so
    // every save of one opening shares it.
    const std::shared_ptr<WriteOnce> write = state->write;
    write->carry(body);
    // runWrite supplies the key, and the action passes it on to addNow.
    const std::function<QCoro::Task<>(QString)> action = [stay, write, body](QString key) {
        return addNow(stay, write, body, key);
    };
    // The result of runWrite is the dialog's result; reread is handed over unchanged.
    co_return co_await runWrite(context, write, action, reread);
}

// The month's expenses with every row's day read at once: a row whose day names no day fails
// the load (the error with Retry), not its row when it scrolls into view.
QCoro::Task<ExpensesList> loadExpenses(OpsApi *ops, QString org, QString from, QString to)
{
    // One read covers the whole range the caller gives.
    ExpensesList list = co_await ops->expenses(org, from, to);
    for (const Expense &e : std::as_const(list.expenses))
        (void)parseCalendarDay(e.spentOn);
    co_return list;
}

} // namespace

const QStringList &ExpensesPage::categories()
{
    // Built once, on first use, and shared by every caller. Each code also forms a translation key
    // through categoryText.
    static const QStringList list{QStringLiteral("UTILITIES"),   QStringLiteral("CLEANING"),
                                  QStringLiteral("MAINTENANCE"), QStringLiteral("SUPPLIES"),
                                  QStringLiteral("SALARIES"),    QStringLiteral("TAXES"),
                                  QStringLiteral("MARKETING"),   QStringLiteral("OTHER")};
    return list;
}

// m_page and m_removing are created in the initializer, because every later step uses them.
ExpensesPage::ExpensesPage(StayController *stay, QWidget *parent)
    : QWidget(parent), m_stay(stay), m_page(new PageFrame(QString(), this)),
      m_removing(new BusyKeys(this))
{
    setObjectName(QStringLiteral("expenses-page"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_page);

    // The arrows have no parent until setActions places them on the page.
    auto *prev = new QToolButton;
    prev->setObjectName(QStringLiteral("ex-prev"));
    auto *next = new QToolButton;
    next->setObjectName(QStringLiteral("ex-next"));
    m_prev = prev;
    m_next = next;
    // Each press moves the month by one and rekeys the view through step.
    connect(prev, &QToolButton::clicked, this, [this] { step(-1); });
    connect(next, &QToolButton::clicked, this, [this] { step(1); });
    m_monthLabel = label(QString(), QmTextStyle::titleMedium, 800);
    m_monthLabel->setObjectName(QStringLiteral("ex-month"));
    m_add = new QPushButton;
    m_add->setObjectName(QStringLiteral("ex-new"));
    m_add->setMinimumHeight(44);
    m_add->setCursor(Qt::PointingHandCursor);
    // Each press starts its own addStep; that step holds the page as a QPointer, so a page that
    // closes while its dialog is open is noticed.
    connect(m_add, &QPushButton::clicked, this, [this] { startStep(addStep(this, m_stay)); });
    // Order on screen: back, the month's title, forward, add.
    m_page->setActions({prev, m_monthLabel, next, m_add});

    // The month is read when the load runs, not when this lambda is made, so a load after step()
    // follows the new month.
    const auto load = [this]() -> QCoro::Task<ExpensesList> {
        const QDate first = month();
        const QDate last = first.addMonths(1).addDays(-1);
        // With no property selected, the organisation id is empty.
        const QString org = m_stay->current() ? m_stay->current()->id : QString();
        return loadExpenses(m_stay->ops(), org, dayText(first), dayText(last));
    };
    // The third argument is not used.
    const auto build = [this](QWidget *current, const ExpensesList &list,
                              const std::function<void()> &) { return buildList(current, list); };
    m_load = new LoadView<ExpensesList>(m_stay, load, build);
    m_load->setObjectName(QStringLiteral("ex-load"));
    m_page->addBody(m_load);
    // This comes last because retext ends in applyKey, which uses the arrows, the label and
    // m_load; that gives the view its first key.
    retext();
}

QDate ExpensesPage::month() const
{
    // Filled on first call from the property's today and kept after that. m_month is mutable so
    // this const getter can fill it. A today on the 17th gives the 1st of that month.
    if (!m_month) {
        const QDate today = parseCalendarDay(m_stay->propertyToday());
        m_month = QDate(today.year(), today.month(), 1);
    }
    return *m_month;
}

void ExpensesPage::applyKey()
{
    // Both arrows are named after the month they lead to. The view's key is the first day as text,
    // so each month has its own key.
    m_monthLabel->setText(monthYear(this, month()));
    m_prev->setAccessibleName(monthYear(this, month().addMonths(-1)));
    m_next->setAccessibleName(monthYear(this, month().addMonths(1)));
    m_prev->setToolTip(m_prev->accessibleName());
    m_next->setToolTip(m_next->accessibleName());
    m_load->setKey(dayText(month()));
}

void ExpensesPage::step(int months)
{
    // The result of addMonths stays on day 1, so m_month always holds a first day.
    m_month = month().addMonths(months);
    applyKey();
}

void ExpensesPage::reloadList()
{
    // Under the same key: the month on screen stays until the new list is in, and the page
    // stays where it is.
    m_load->reload();
}

void ExpensesPage::retext()
{
    const OpsStrings t = OpsStrings::of(this);
    const QmColors &qm = QmThemeContext::qm(this);
    m_page->setTitle(t(QStringLiteral("nav_expenses")));
    // In right-to-left layouts the chevrons swap, so "back" still points against the reading
    // direction.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    m_prev->setIcon(materialIcon(
        rtl ? QStringLiteral("chevron_right") : QStringLiteral("chevron_left"), qm.ink));
    m_next->setIcon(materialIcon(
        rtl ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"), qm.ink));
    m_add->setText(t(QStringLiteral("ex_add")));
    m_add->setIcon(materialIcon(QStringLiteral("add"), qm.onBrand));
    // Month names follow the new locale, and the key is set again.
    applyKey();
}

void ExpensesPage::changeEvent(QEvent *event)
{
    // The base handler runs first; after that, texts and icons are rebuilt on a change of locale,
    // language, layout direction or style.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange ||
        event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::StyleChange)
        retext();
}

QWidget *ExpensesPage::buildList(QWidget *current, const ExpensesList &list)
{
    // Read again after a write, the body is updated in place: the rows that did not change stay
    // as they are, where they are; the figures above them are made again.
    QWidget *body = current;
    // The body from before is reused only if it still holds both the rows and the head under these
    // names.
    auto *rows = body ? body->findChild<LazyRows *>(QStringLiteral("ex-rows")) : nullptr;
    QWidget *oldHead = body ? body->findChild<QWidget *>(QStringLiteral("ex-head")) : nullptr;
    // On the first build, or when either child is missing, a new body is made. Any old head is
    // then ignored, so it is never replaced inside the new body.
    if (!body || !rows || !oldHead) {
        body = new QWidget;
        body->setObjectName(QStringLiteral("ex-list"));
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        // Rows made as they scroll into view: a month of a large hotel's expenses runs to
        // thousands.
        rows = new LazyRows(nullptr, 12);
        rows->setObjectName(QStringLiteral("ex-rows"));
        column->addWidget(rows);
        oldHead = nullptr;
    }
    // The cast relies on every body having the QVBoxLayout made above.
    auto *column = static_cast<QVBoxLayout *>(body->layout());
    QWidget *head = buildHead(list);
    if (oldHead) {
        // replaceWidget returns the layout item that held the old head, and that item is deleted.
        // The widget itself is hidden, taken out of the body and deleted on the event loop.
        delete column->replaceWidget(oldHead, head);
        oldHead->hide();
        oldHead->setParent(nullptr);
        oldHead->deleteLater();
    } else {
        // The head goes above the rows.
        column->insertWidget(0, head);
    }
    // Rows are matched by expense id; expenseRow makes a row only when one is needed.
    rows->sync<Expense>(
        list.expenses, [](const Expense &e) { return e.id; },
        [this](const Expense &e) { return expenseRow(e); });
    // With no expenses, the rows are hidden and the head's "none" line stands alone.
    rows->setVisible(!list.expenses.isEmpty());
    return body;
}

QWidget *ExpensesPage::buildHead(const ExpensesList &list)
{
    const OpsStrings t = OpsStrings::of(this);
    const QmColors &qm = QmThemeContext::qm(this);
    auto *head = new QWidget;
    head->setObjectName(QStringLiteral("ex-head"));
    auto *column = new QVBoxLayout(head);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // The total is the list's own totalMinor, not a sum worked out here.
    auto *total = new StatCard(money(this, list.totalMinor), t(QStringLiteral("ex_total")),
                               StatCardOptions{.figureKey = QStringLiteral("ex-total")});
    column->addWidget(total);

    // Pills appear only when the reply carries totals per category, and in the reply's order.
    if (!list.byCategory.isEmpty()) {
        auto *pills = new QWidget;
        auto *flow = new FlowLayout(pills, 8);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const CategoryTotal &c : list.byCategory) {
            auto *pill = new OutlinePill(categoryText(t, c.category) + QLatin1Char(' ') +
                                             money(this, c.amountMinor),
                                         qm.violet, Qt::transparent, pills);
            pill->setObjectName(QStringLiteral("ex-cat-") + c.category);
            flow->addWidget(pill);
        }
        column->addWidget(pills);
    }

    // The "none" line lives in the head, so it is rebuilt with every head.
    if (list.expenses.isEmpty()) {
        QLabel *none = label(t(QStringLiteral("ex_none")));
        none->setObjectName(QStringLiteral("ex-none"));
        QmThemeContext::setColorRole(none, "muted");
        column->addWidget(none);
    }
    return head;
}

QWidget *ExpensesPage::expenseRow(const Expense &e)
{
    const OpsStrings t = OpsStrings::of(this);
    // The language chooses which form of the unit's name unitFor returns.
    const QString lang = t.language();
    const QmColors &qm = QmThemeContext::qm(this);
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(label(categoryText(t, e.category), QmTextStyle::bodyLarge, 800));
    // The details line holds the short day, then the unit if one is found, then the note, joined
    // by middle dots.
    QStringList details{shortDay(this, e.spentOn)};
    if (const auto unit = unitFor(e.unitName, e.unitNameI18n, lang))
        details << *unit;
    if (e.note)
        details << *e.note;
    QLabel *line = label(details.join(QStringLiteral(" · ")), QmTextStyle::bodySmall, 0, Wrap::yes);
    QmThemeContext::setColorRole(line, "muted");
    text->addWidget(line);
    row->addLayout(text, 1);
    QLabel *amount = label(money(this, e.amountMinor), QmTextStyle::bodyLarge, 800);
    // The object names carry the expense id, so each row's parts can be found by id.
    amount->setObjectName(QStringLiteral("expense-amount-") + e.id);
    row->addWidget(amount);
    auto *del = new QToolButton;
    del->setObjectName(QStringLiteral("expense-del-") + e.id);
    del->setIcon(materialIcon(QStringLiteral("delete_outline"), qm.danger));
    del->setAccessibleName(t(QStringLiteral("delete")) + QStringLiteral(" · ") +
                           categoryText(t, e.category));
    del->setToolTip(t(QStringLiteral("delete")));
    del->setCursor(Qt::PointingHandCursor);
    // e is a reference that does not outlast this call, so the press handler keeps its own copy of
    // the id.
    const QString id = e.id;
    // The binding lets BusyKeys keep this button off while a delete of this id is on its way.
    m_removing->bind(del, id);
    connect(del, &QToolButton::clicked, this, [this, id] { remove(id); });
    row->addWidget(del);
    QmCardOptions options;
    options.padding = padding(Pad::actionCard);
    // The row's content sits inside a card with action-card padding.
    auto *card = new QmCard(content, options);
    card->setObjectName(QStringLiteral("expense-") + e.id);
    return card;
}

void ExpensesPage::remove(const QString &expenseId)
{
    // The button is off while its request runs: a second press deletes nothing more.
    if (m_removing->busy(expenseId))
        return;
    // The page and the controller become QPointers in removeStep.
    startStep(removeStep(this, m_stay, expenseId));
}

QCoro::Task<> ExpensesPage::removeStep(QPointer<ExpensesPage> self, QPointer<StayController> stay,
                                       QString expenseId)
{
    // The scope keeps the id busy for as long as it lives. If the write fails, it ends with this
    // coroutine and the button comes back on.
    auto busy = std::make_unique<BusyKeys::Scope>(*self->m_removing, expenseId);
    const std::function<QCoro::Task<>()> action = [stay, expenseId] {
        return removeNow(stay, expenseId);
    };
    // runWrite returns true only when the delete went through.
    const bool removed = co_await runWrite(self, action);
    // self is checked again, because the page may close while the request runs.
    if (!self || !removed)
        co_return;
    // The button stays off until the list read again is in: the expense goes with it.
    self->m_load->holdUntilRead(std::move(busy));
    // The reload keeps the same month's key.
    self->reloadList();
}

QCoro::Task<> ExpensesPage::addStep(QPointer<ExpensesPage> self, QPointer<StayController> stay)
{
    // The page or the controller may be gone before the step starts.
    if (!self || !stay)
        co_return;
    const OpsStrings t = OpsStrings::of(self);
    // One state per opening, shared by the combo box, the date picker and every save.
    auto state = std::make_shared<AddState>();
    state->today = stay->propertyToday();
    state->spentOn = state->today;
    // The reference is made here, once per opening; saveExpense sends it unchanged.
    state->reference = newRef(QStringLiteral("exp"));

    auto *categoryBox = new QWidget;
    auto *categoryColumn = new QVBoxLayout(categoryBox);
    setGaps(categoryColumn, Gap::none, Gap::field);
    categoryColumn->setSpacing(4);
    QLabel *categoryLabel = label(t(QStringLiteral("ex_category")), QmTextStyle::bodySmall, 600);
    categoryColumn->addWidget(categoryLabel);
    auto *category = new QComboBox;
    category->setObjectName(QStringLiteral("ex-category"));
    category->setAccessibleName(t(QStringLiteral("ex_category")));
    // Each entry shows the translated name and carries the code as data, which the index handler
    // copies into the state.
    for (const QString &c : categories())
        category->addItem(categoryText(t, c), c);
    // The connection's receiver is the box, so the handler goes away with the box.
    QObject::connect(
        category, &QComboBox::currentIndexChanged, category,
        [state, category](int index) { state->category = category->itemData(index).toString(); });
    categoryColumn->addWidget(category);

    TextField *amount = textField(QStringLiteral("ex-amount"), t(QStringLiteral("amount_dzd")),
                                  TextFieldOptions{.type = TextInput::number});
    auto *date = new QPushButton(t(QStringLiteral("date")) + QStringLiteral(": ") + state->spentOn);
    date->setObjectName(QStringLiteral("ex-date"));
    date->setProperty("qmVariant", QStringLiteral("outlined"));
    // pickDay resumes after the picker closes, when the button may no longer exist; the QPointer
    // tells it so.
    QPointer<QPushButton> dateButton(date);
    QObject::connect(date, &QPushButton::clicked, date,
                     [dateButton, state] { startStep(pickDay(dateButton, state)); });
    TextField *note =
        textField(QStringLiteral("ex-note"), t(QStringLiteral("note")) + QStringLiteral(" (") +
                                                 t(QStringLiteral("optional")) + QLatin1Char(')'));
    auto *error = new ErrorLine(QStringLiteral("ex-error"));

    // submit can run later than these widgets live; a gone field reads as empty text.
    QPointer<TextField> amountField(amount);
    QPointer<TextField> noteField(note);
    QPointer<ErrorLine> errorLine(error);
    // After a failure the list shows what the server holds.
    const std::function<void()> reread = [self] {
        if (self)
            self->reloadList();
    };
    const std::function<QCoro::Task<bool>()> submit = [stay, state, amountField, noteField,
                                                       errorLine, reread] {
        const QString amountText = amountField ? amountField->text() : QString();
        // The note is trimmed, so a note of spaces alone is dropped from the body.
        const QString noteText = noteField ? noteField->text().trimmed() : QString();
        // Failures show over the dialog, which keeps what was typed.
        return saveExpense(QPointer<QWidget>(amountField.data()), stay, errorLine, state,
                           amountText, noteText, reread);
    };
    // The order in this list is the order on the form: category, amount, date, note, then the
    // error line.
    const QList<QWidget *> children{categoryBox, amount, date, note, error};
    const bool saved = co_await formDialog(self, children, submit, t(QStringLiteral("ex_add")));
    // After a save the list is read again, and the new expense appears under the same month.
    if (saved && self)
        self->reloadList();
}
