/*
 * Keeps an in-memory list of expenses and serves it through three routes. addExpensesRoutes
 * creates ExpensesState, adds six expenses dated relative to the market's today, then registers
 * GET, POST and DELETE handlers. The handlers capture that state and the market by reference, so
 * both must outlive the routes. GET filters by an inclusive day range and builds totals; POST
 * validates, matches repeats by reference and appends through add, which assigns ids; DELETE
 * removes by id.
 */
#include "dev_server/dev_server.h"

#include "domain/format_error.h"
#include "domain/stay_days.h"

#include <QJsonArray>

#include <algorithm>

// The property's expenses: a few of this month and the last at start, read by period, added
// once per request reference and deleted.
namespace devserver {

namespace {
// The only categories POST accepts; any other body category is refused with VALIDATION.
const QStringList kCategories{QStringLiteral("UTILITIES"),   QStringLiteral("CLEANING"),
                              QStringLiteral("MAINTENANCE"), QStringLiteral("SUPPLIES"),
                              QStringLiteral("SALARIES"),    QStringLiteral("TAXES"),
                              QStringLiteral("MARKETING"),   QStringLiteral("OTHER")};
// Inclusive upper bound on a posted amountMinor, so POST amounts run from 1 to 100000000.
constexpr qint64 kMostMinor = 100000000;

// Turns a FormatError from dayNumber into an empty optional, so each caller can fold a malformed
// day into its own single refusal instead of letting the exception escape.
std::optional<qint64> dayOrNone(const QString &text)
{
    try {
        return dayNumber(text);
    } catch (const FormatError &) {
        return std::nullopt;
    }
}
} // namespace

struct DevServer::ExpensesState
{
    struct Expense
    {
        QString id;
        QString category;
        qint64 amountMinor = 0;
        QString spentOn;
        std::optional<QString> unitId;
        std::optional<QString> note;
        // Used only by POST to answer a resent request with the stored expense; it never appears
        // in the JSON.
        std::optional<QString> reference;
    };
    QList<Expense> expenses;
    // Next id number; it only grows, so ids of deleted expenses are not handed out again.
    int next = 1;

    // Overwrites any id the caller set, appends, and returns a reference into the list that POST
    // turns into JSON at once, before the list can change.
    Expense &add(Expense e)
    {
        e.id = QStringLiteral("exp-%1").arg(next++);
        expenses.append(e);
        return expenses.last();
    }

    // Unit names are looked up in the market only when a unit is set, and the note only when
    // present; the raw unit id and the reference stay internal.
    QJsonObject json(const Expense &e, const Market &m) const
    {
        QJsonObject o{{QStringLiteral("id"), e.id},
                      {QStringLiteral("category"), e.category},
                      {QStringLiteral("amountMinor"), e.amountMinor},
                      {QStringLiteral("spentOn"), e.spentOn}};
        if (e.unitId) {
            o.insert(QStringLiteral("unitName"), m.unitName(*e.unitId));
            o.insert(QStringLiteral("unitNameI18n"), m.unitNames(*e.unitId));
        }
        if (e.note)
            o.insert(QStringLiteral("note"), *e.note);
        return o;
    }
};

void DevServer::addExpensesRoutes()
{
    m_expenses = std::make_shared<ExpensesState>();
    ExpensesState &st = *m_expenses;
    Market &m = m_market;

    // Start: the running costs of this month so far and of the month before.
    const qint64 t = dayNumber(m.today());
    const QDate today = QDate::fromString(m.today(), Qt::ISODate);
    // Day number of the first of the current month, used to place the starting expenses on either
    // side of the month boundary.
    const qint64 monthFirst = dayNumber(dayText(QDate(today.year(), today.month(), 1)));
    using E = ExpensesState::Expense;
    const auto day = [](qint64 n) { return ymdOf(n); };
    st.add(E{{},
             QStringLiteral("UTILITIES"),
             1845000,
             day(monthFirst),
             {},
             QStringLiteral("Sonelgaz"),
             {}});
    // std::max keeps this expense in the current month: when today is the 1st, t - 1 falls in the
    // previous month, so monthFirst is used instead.
    st.add(E{{},
             QStringLiteral("CLEANING"),
             320050,
             day(std::max(monthFirst, t - 1)),
             QStringLiteral("unit-201"),
             {},
             {}});
    st.add(E{
        {}, QStringLiteral("SUPPLIES"), 125000, day(t), {}, QStringLiteral("Towels and soap"), {}});
    st.add(E{{},
             QStringLiteral("MAINTENANCE"),
             450000,
             day(t),
             QStringLiteral("unit-a2"),
             QStringLiteral("Water heater part"),
             {}});
    // monthFirst - 3 and monthFirst - 12 always land in the previous month, since every month has
    // at least 28 days.
    st.add(E{{}, QStringLiteral("SALARIES"), 6000000, day(monthFirst - 3), {}, {}, {}});
    st.add(E{{},
             QStringLiteral("MARKETING"),
             250000,
             day(monthFirst - 12),
             {},
             QStringLiteral("Flyers"),
             {}});

    route("GET", "organizations/{}/stay/expenses", [&st, &m](const Call &c) {
        const auto from = dayOrNone(c.query.value(QStringLiteral("from")));
        const auto to = dayOrNone(c.query.value(QStringLiteral("to")));
        // A missing or malformed bound gives the same refusal as a reversed range.
        if (!from || !to || *to < *from)
            throw Refusal{400, QStringLiteral("VALIDATION"), QStringLiteral("from and to")};
        QList<const ExpensesState::Expense *> chosen;
        for (const ExpensesState::Expense &e : std::as_const(st.expenses)) {
            const qint64 d = dayNumber(e.spentOn);
            if (*from <= d && d <= *to) // both days included
                chosen.append(&e);
        }
        // Newest first; the totals by category largest first.
        std::stable_sort(chosen.begin(), chosen.end(),
                         [](const auto *a, const auto *b) { return a->spentOn > b->spentOn; });
        // One pass over the newest-first list sums the total and builds category totals in order
        // of first appearance; the sort above is stable, so expenses of the same day keep
        // insertion order.
        qint64 total = 0;
        QList<std::pair<QString, qint64>> byCategory;
        QJsonArray expenses;
        for (const ExpensesState::Expense *e : std::as_const(chosen)) {
            total += e->amountMinor;
            auto it = std::find_if(byCategory.begin(), byCategory.end(),
                                   [&](const auto &p) { return p.first == e->category; });
            if (it == byCategory.end())
                byCategory.append({e->category, e->amountMinor});
            else
                it->second += e->amountMinor;
            expenses.append(st.json(*e, m));
        }
        // Stable, so equal totals keep their order of first appearance. Example: only SUPPLIES
        // 125000 and MAINTENANCE 450000 in range gives MAINTENANCE first and totalMinor 575000.
        std::stable_sort(byCategory.begin(), byCategory.end(),
                         [](const auto &a, const auto &b) { return a.second > b.second; });
        QJsonArray categories;
        for (const auto &[category, amount] : std::as_const(byCategory))
            categories.append(QJsonObject{{QStringLiteral("category"), category},
                                          {QStringLiteral("amountMinor"), amount}});
        return QJsonObject{{QStringLiteral("totalMinor"), total},
                           {QStringLiteral("byCategory"), categories},
                           {QStringLiteral("expenses"), expenses}};
    });

    route("POST", "organizations/{}/stay/expenses", [this, &st, &m](const Call &c) {
        requirePermission(QStringLiteral("expenses.manage"));
        const QJsonValue reference = c.body.value(QLatin1String("reference"));
        // The reference lookup comes before validation, so a resent request gets its stored
        // expense even if the rest of its body would now be refused.
        if (reference.isString()) {
            // The same request sent again: the expense it made, not a second one.
            for (const ExpensesState::Expense &e : std::as_const(st.expenses)) {
                if (e.reference == reference.toString())
                    return st.json(e, m);
            }
        }
        const QString category = c.body.value(QLatin1String("category")).toString();
        const QJsonValue amount = c.body.value(QLatin1String("amountMinor"));
        const auto spentOn = dayOrNone(c.body.value(QLatin1String("spentOn")).toString());
        // A non-number, or a number toInteger cannot read as whole such as 12.5, becomes -1 and
        // fails the minor < 1 test.
        const qint64 minor = amount.isDouble() ? amount.toInteger(-1) : -1;
        if (!kCategories.contains(category) || minor < 1 || minor > kMostMinor || !spentOn ||
            *spentOn > dayNumber(m.today()))
            throw Refusal{400, QStringLiteral("VALIDATION"),
                          QStringLiteral("a known category, an amount and a day not after today")};
        ExpensesState::Expense e;
        e.category = category;
        e.amountMinor = minor;
        e.spentOn = ymdOf(*spentOn);
        // A note of only spaces is stored as no note.
        const QString note = c.body.value(QLatin1String("note")).toString().trimmed();
        if (!note.isEmpty())
            e.note = note;
        if (reference.isString())
            e.reference = reference.toString();
        // POST never sets unitId, so a posted expense carries no unit names.
        return st.json(st.add(e), m);
    });

    route("DELETE", "organizations/{}/stay/expenses/{}", [this, &st](const Call &c) {
        requirePermission(QStringLiteral("expenses.manage"));
        for (qsizetype i = 0; i < st.expenses.size(); ++i) {
            // args.at(1) is the expense id from the path. Only the first match is removed, and its
            // reference goes with it, so resending that reference afterwards makes a new expense.
            if (st.expenses.at(i).id == c.args.at(1)) {
                st.expenses.removeAt(i);
                return QJsonValue(QJsonValue::Undefined);
            }
        }
        throw Refusal{404, QStringLiteral("NOT_FOUND"), QStringLiteral("no such expense")};
    });
}

} // namespace devserver
