/*
 * Opens a modal date picker and gives back the chosen day as a "YYYY-MM-DD" string through a
 * coroutine. dayOf turns optional ISO strings into dates and treats unreadable ones as absent.
 * pickerLocale picks the calendar's month and weekday names from the UI language. The dialog is
 * built on the heap, awaited with waitForDialog and then deleted later. A QPointer guards every
 * use after the await, because the dialog may be destroyed while the coroutine waits.
 */
#include "ui/kit/pick_ymd.h"

#include "l10n/language.h"
#include "l10n/tables/ops_strings.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/dialog_wait.h"

#include <QCalendarWidget>
#include <QDate>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

std::optional<QDate> dayOf(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QDate d = QDate::fromString(*text, Qt::ISODate);
    // An unreadable string such as "2024-13-40" counts as absent, so the caller's default applies.
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// Month and weekday names of the language, digits in ASCII (Arabic as written in Algeria).
QLocale pickerLocale(const QString &language)
{
    if (language == QLatin1String("fr"))
        return QLocale(QLocale::French, QLocale::France);
    if (language == QLatin1String("en"))
        return QLocale(QLocale::English, QLocale::UnitedKingdom);
    // Any language other than "fr" and "en" falls through to Arabic as written in Algeria.
    return QLocale(QLocale::Arabic, QLocale::Algeria);
}

} // namespace

QCoro::Task<std::optional<QString>> pickYmd(QWidget *context, std::optional<QString> initial,
                                            std::optional<QString> last,
                                            std::optional<QString> firstDay)
{
    const OpsStrings t = OpsStrings::of(context);
    const QDate today = QDate::currentDate();
    // Defaults: in year Y the range runs from 1 January of Y - 1 to 1 January of Y + 3.
    const QDate first = dayOf(firstDay).value_or(QDate(today.year() - 1, 1, 1));
    const QDate end = dayOf(last).value_or(QDate(today.year() + 3, 1, 1));

    auto *dialog = new DialogFrame(context ? context->window() : nullptr);
    dialog->setObjectName(QStringLiteral("ops-date-dialog"));
    auto *calendar = new QCalendarWidget;
    calendar->setObjectName(QStringLiteral("ops-date-calendar"));
    calendar->setLocale(pickerLocale(uiLang(context)));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setDateRange(first, end);
    calendar->setSelectedDate(dayOf(initial).value_or(today));
    auto *cancel = textButton(t(QStringLiteral("cancel")));
    cancel->setObjectName(QStringLiteral("ops-date-cancel"));
    auto *ok = new QPushButton(t(QStringLiteral("confirm")));
    ok->setObjectName(QStringLiteral("ops-date-ok"));
    dialog->setContent(t(QStringLiteral("date")), calendar, {cancel, ok});
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    // Enter on the day grid is Confirm's, as from a field.
    QObject::connect(calendar, &QCalendarWidget::activated, ok, &QPushButton::click);
    // The dialog opens on the day grid, its one field.
    calendar->setFocus();

    QPointer<DialogFrame> guard(dialog);
    // The coroutine suspends here until the dialog finishes. Anything in the dialog may be gone by
    // the time it resumes.
    const int result = co_await waitForDialog(dialog);
    std::optional<QString> picked;
    // The calendar is read only while the guard still holds the dialog it was put in, and only on
    // Confirm; Cancel or a dismissal gives none.
    if (guard && result == QDialog::Accepted) {
        const QDate d = calendar->selectedDate();
        // Zero-padded to a fixed width: year 987, month 3, day 5 give "0987-03-05".
        picked = QStringLiteral("%1-%2-%3")
                     .arg(d.year(), 4, 10, QLatin1Char('0'))
                     .arg(d.month(), 2, 10, QLatin1Char('0'))
                     .arg(d.day(), 2, 10, QLatin1Char('0'));
    }
    // deleteLater rather than delete, since the dialog may still be processing the events that
    // ended it.
    if (guard)
        guard->deleteLater();
    co_return picked;
}
