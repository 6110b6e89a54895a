#pragma once

// The dialogs of the application as a person opens them, over a rig's window: each opener gives
// the key of the dialog it opened (empty when it could not open it). The screen-size tests run
// them on screens of several sizes.

#include "data/stay_partner_pay_api.h"
#include "packages/partner_pay/partner_account_page.h"
#include "state/points_controller.h"
#include "support/screen_rig.h"
#include "theme/qm_theme.h"
#include "ui/desk/booking_actions.h"
#include "ui/desk/dialogs/block_dates_dialog.h"
#include "ui/desk/dialogs/early_departure_dialog.h"
#include "ui/desk/dialogs/owner_booking_dialog.h"
#include "ui/desk/dialogs/stay_range_picker.h"
#include "ui/format.h"
#include "ui/kit/confirm.h"
#include "ui/kit/pick_ymd.h"
#include "ui/ops/booking_file/guest_complaint.h"
#include "ui/ops/expenses/expenses_page.h"
#include "ui/ops/money/points_screen.h"
#include "ui/ops/rooms/rooms_page.h"
#include "ui/ops/settings/name_translations_card.h"
#include "ui/ops/smart_pricing/pricing_page.h"
#include "ui/ops/staff/staff_page.h"
#include "ui/ops/units/org_rules_dialog.h"
#include "ui/ops/units/unit_form.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace testrig::openers {

using namespace Qt::StringLiterals;

// Opens a dialog of the application over the rig's window and gives its key.
using Opener = std::function<QString(ScreenRig &)>;

// The shown control with the key (one of a dialog, say) anywhere in the application.
inline QWidget *shownAnywhere(const QString &key)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (top->objectName() == key)
            return top;
        for (QWidget *w : top->findChildren<QWidget *>(key)) {
            if (w->isVisibleTo(top))
                return w;
        }
    }
    return nullptr;
}

// Shows `page` in the rig's window and presses `button` once it shows.
inline bool pressOn(ScreenRig &r, QWidget *page, const QString &button)
{
    r.show(page);
    testing::drain(); // a page put into a shown window shows from the event loop
    if (!r.waitShown(button))
        return false;
    r.click(button);
    return true;
}

inline QString booking(ScreenRig &r, bool walkIn)
{
    launch(showOwnerBookingDialog(r.window.get(), r.stay.get(), walkIn));
    return u"owner-booking-dialog"_s;
}

// The front-desk booking with its dates picked: the price summary below the form has grown.
inline QString bookingWithDates(ScreenRig &r)
{
    booking(r, false);
    QDialog *d = dialog(u"owner-booking-dialog"_s);
    if (!d)
        return {};
    QTest::mouseClick(child<QPushButton>(d, u"ob-dates"_s), Qt::LeftButton);
    QDialog *picker = dialog(u"stay-range-picker"_s);
    const qint64 first = r.monthAhead(2) + 2;
    if (!picker || !tapDay(picker, first) || !tapDay(picker, first + 3))
        return {};
    child<QPushButton>(picker, u"pick-confirm"_s)->click();
    const bool picked =
        QTest::qWaitFor([] { return !shownAnywhere(u"stay-range-picker"_s); },
                        testing::kPatienceMs) &&
        QTest::qWaitFor([d] { return !child<QLabel>(d, u"ob-list"_s)->text().isEmpty(); },
                        testing::kPatienceMs);
    testing::drain();
    return picked ? u"owner-booking-dialog"_s : QString();
}

inline QString stayRange(ScreenRig &r)
{
    launch(showStayRangePicker(r.window.get(), r.stay.get(), r.stay->units().constFirst(),
                               std::nullopt, std::nullopt));
    return u"stay-range-picker"_s;
}

inline QString roomsForm(ScreenRig &r, const QString &tab, const QString &add)
{
    r.show(new RoomsPage(r.stay.get(), nullptr, {}));
    testing::drain();
    r.click(tab);
    if (!r.waitShown(add))
        return {};
    r.click(add);
    return u"ops-dialog"_s;
}

inline QString points(ScreenRig &r, const QString &button)
{
    auto *screen = new PointsScreen(r.stay->pointsApi(), demo::kOrg, true);
    r.show(screen);
    testing::drain();
    if (!QTest::qWaitFor([screen] { return !screen->controller()->refreshing(); },
                         testing::kPatienceMs) ||
        !r.waitShown(button))
        return {};
    r.click(button);
    return u"pts-dialog"_s;
}

// The points dialog at its confirm step: a number and an amount it takes, then Continue. The
// keyboard is where the step puts it.
inline QString pointsConfirm(ScreenRig &r, const QString &button)
{
    if (points(r, button).isEmpty())
        return {};
    QDialog *d = dialog(u"pts-dialog"_s);
    if (!d)
        return {};
    if (auto *phone = d->findChild<QLineEdit *>(u"pts-phone"_s))
        phone->setText(u"0555 12 34 99"_s);
    child<QLineEdit>(d, u"pts-amount"_s)->setText(u"1"_s);
    child<QPushButton>(d, u"pts-submit"_s)->click();
    if (!QTest::qWaitFor([d] { return child<QLabel>(d, u"pts-confirm-text"_s)->isVisible(); },
                         testing::kPatienceMs))
        return {};
    return u"pts-dialog"_s;
}

inline QString declineReason(ScreenRig &r)
{
    launch(askReason(r.window.get(), u"Reason for declining"_s, u"Refunded."_s));
    return u"reason-dialog"_s;
}

inline QString question(ScreenRig &r)
{
    launch(confirm(r.window.get(), {.area = u"ask"_s,
                                    .title = u"Remove the block?"_s,
                                    .text = u"The dates open for booking again."_s,
                                    .textKey = u"ask-text"_s}));
    return u"ask-dialog"_s;
}

inline QString dateOnly(ScreenRig &r)
{
    launch(pickYmd(r.window.get(), std::nullopt, std::nullopt, std::nullopt));
    return u"ops-date-dialog"_s;
}

inline QString blockDates(ScreenRig &r)
{
    launch(showBlockDialog(r.window.get(), r.stay.get()));
    return u"block-dialog"_s;
}

inline QString unitForm(ScreenRig &r)
{
    launch(showUnitForm(r.window.get(), r.stay.get(), r.stay->units().constFirst()));
    return u"unit-form"_s;
}

inline QString newUnit(ScreenRig &r)
{
    launch(showUnitForm(r.window.get(), r.stay.get(), std::nullopt));
    return u"unit-form"_s;
}

inline QString orgRules(ScreenRig &r)
{
    launch(showOrgRules(r.window.get(), r.stay.get()));
    return u"org-rules-dialog"_s;
}

inline QString earlyDeparture(ScreenRig &r)
{
    if (r.stay->inHouse().isEmpty())
        return {};
    launch(showEarlyDeparture(r.window.get(), r.stay.get(), r.stay->inHouse().constFirst()));
    return u"early-departure-dialog"_s;
}

inline QString guestComplaint(ScreenRig &r)
{
    const Booking b = demo::bookingWhere(
        r, [](const QJsonObject &o) { return demo::guestStay(o, "CHECKED_IN"); });
    if (b.id.isEmpty())
        return {};
    launch(showGuestComplaint(r.window.get(), r.stay.get(), b));
    return u"cx-dialog"_s;
}

inline QString staffAdd(ScreenRig &r)
{
    return pressOn(r, new StaffPage(r.stay.get(), r.auth.get()), u"sf-new"_s) ? u"ops-dialog"_s
                                                                              : QString();
}

inline QString expenseAdd(ScreenRig &r)
{
    return pressOn(r, new ExpensesPage(r.stay.get()), u"ex-new"_s) ? u"ops-dialog"_s : QString();
}

inline QString priceRule(ScreenRig &r)
{
    return pressOn(r, new PricingPage(r.stay.get(), r.unit(u"unit-101"_s)), u"add-weekend"_s)
               ? u"ops-dialog"_s
               : QString();
}

inline QString names(ScreenRig &r)
{
    return pressOn(r, new NameTranslationsCard(r.stay.get()), u"names-edit"_s) ? u"names-dialog"_s
                                                                               : QString();
}

// The payment proof dialog, from the partner's account page; picking a receipt gives none.
inline QString proof(ScreenRig &r)
{
    QPointer<QWidget> window = r.window.get();
    const QmColors &qm = QmThemeContext::qm(window);
    auto *page = new PartnerAccountPage(
        r.api->pay(), demo::kOrg, [window](qint64 minor) { return money(window, minor); },
        PartnerPayColors{qm.success, qm.danger, qm.muted, qm.amber},
        []() -> QCoro::Task<std::optional<ReceiptFile>> { co_return std::nullopt; }, r.api->pay());
    return pressOn(r, page, u"pay-sent"_s) ? u"pay-dialog"_s : QString();
}

// Checks a dialog just opened as the keyboard meets it: the keyboard in the dialog (in
// `firstField` when given), and Enter, from where the keyboard is, presses `main` once (a reason
// typed first, for the dialogs that need one). `mayWait`: a main button still off (nothing chosen
// yet) ends the check, as Enter waits with it; otherwise it must be on.
inline void enterRunsMain(QDialog *dialog, QPushButton *main, const QString &firstField,
                          bool mayWait)
{
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused);
    QVERIFY(dialog->isAncestorOf(focused));
    if (!firstField.isEmpty())
        QCOMPARE(focused->objectName(), firstField);
    if (auto *line = qobject_cast<QLineEdit *>(focused); line && line->text().isEmpty())
        QTest::keyClicks(line, u"No room"_s);
    if (qobject_cast<QPlainTextEdit *>(focused))
        focused = main; // Enter writes a new line there
    if (mayWait && !main->isEnabled())
        return;
    QVERIFY(main->isEnabled());
    QSignalSpy pressed(main, &QPushButton::clicked);
    QTest::keyClick(focused, Qt::Key_Return);
    QCOMPARE(pressed.size(), 1);
}

} // namespace testrig::openers
