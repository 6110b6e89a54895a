#include "data/api_client.h"
#include "data/api_exception.h"
#include "data/ops_api.h"
#include "data/stay_partner_pay_api.h"
#include "domain/partner_pay_records.h"
#include "domain/settings_records.h"
#include "domain/setup_records.h"
#include "domain/stay_days.h"
#include "l10n/tables/money_strings.h"
#include "l10n/tables/ops_strings.h"
#include "l10n/tables/partner_pay_strings.h"
#include "packages/partner_pay/partner_account_page.h"
#include "support/screen_rig.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/account/no_property_screen.h"
#include "ui/kit/bidi_text.h"
#include "ui/ops/booking_file/guest_complaint.h"
#include "ui/ops/booking_file/invoice_tab.h"
#include "ui/ops/booking_file/messages_tab.h"
#include "ui/ops/channels/ical_logic.h"
#include "ui/ops/channels/unit_channel.h"
#include "ui/ops/expenses/expenses_page.h"
#include "ui/ops/guests/guest_reviews_tab.h"
#include "ui/ops/money/points_screen.h"
#include "ui/ops/rooms/rooms_page.h"
#include "ui/ops/settings/name_translations_card.h"
#include "ui/ops/smart_pricing/pricing_page.h"
#include "ui/ops/staff/staff_page.h"
#include "units/units_fixtures.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {

const QString kOrg = u"/organizations/org-yasmine"_s;
const QString kStaff = kOrg + u"/stay/staff"_s;
const QString kUnits = kOrg + u"/stay/units"_s;
const QString kImages = kOrg + u"/stay/images"_s;
const QString kRules = kOrg + u"/stay/units/unit-101/price-rules"_s;
const QString kFeeds = kOrg + u"/stay/units/unit-a1/ical/feeds"_s;
const QString kRotate = kOrg + u"/stay/units/unit-a1/ical/rotate"_s;
const QString kNames = kOrg + u"/profile-requests"_s;
const QString kProofs = kOrg + u"/payment-proofs"_s;
const QString kTasks = kOrg + u"/stay/tasks"_s;
const QString kIssues = kOrg + u"/stay/maintenance"_s;
const QString kExpenses = kOrg + u"/stay/expenses"_s;
const QString kReviews = kOrg + u"/stay/reviews"_s;
const QString kGifts = kOrg + u"/points/gifts"_s;
const QString kReply = u"Thank you, come back soon"_s;
const QString kNewProperty = u"Dar Perdue"_s;
const QString kMessage = u"Your room is ready"_s;
const QString kFeedUrl = u"https://www.vrbo.example/lost.ics"_s;
// Replies held back past it are lost to the client; the server has acted.
constexpr std::chrono::milliseconds kLimit{1500};
const QByteArray kPng = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'x');

bool waitFor(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 8000);
}

bool dialogShown(const QString &key)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == key && w->isVisible())
            return true;
    }
    return false;
}

testrig::Probe dialogProbe(const QString &key)
{
    QDialog *d = testrig::dialog(key);
    if (!d)
        qFatal("no %s", qPrintable(key));
    return testrig::Probe{d};
}

// Presses a button wherever it lies, once it can be pressed.
void press(const testrig::Probe &in, const QString &key)
{
    if (!waitFor([&] {
            auto *b = in.find<QAbstractButton>(key);
            return b && b->isEnabled();
        }))
        qFatal("%s cannot be pressed", qPrintable(key));
    in.find<QAbstractButton>(key)->click();
}

QJsonArray listOf(testrig::ScreenRig &r, const QString &path, QueryPairs query = {})
{
    return testing::run(r.client->getJson(path, query)).toArray();
}

// The entries of a list whose `field` is `value`.
QJsonArray matching(const QJsonArray &list, const char *field, const QJsonValue &value)
{
    QJsonArray out;
    for (const QJsonValue &v : list) {
        if (v.toObject().value(QLatin1String(field)) == value)
            out.append(v);
    }
    return out;
}

QString firstId(const QJsonArray &list, const char *idField = "id")
{
    return list.isEmpty() ? QString()
                          : list.first().toObject().value(QLatin1String(idField)).toString();
}

QCoro::Task<std::optional<ReceiptFile>> giveReceipt()
{
    co_return ReceiptFile{kPng, u"r.png"_s};
}

QCoro::Task<std::optional<GeoPlace>> givePlace()
{
    co_return GeoPlace{36.589, 2.442, u"Rue du Port, Tipaza"_s};
}

// The booking's invoice as the server holds it; none before one is issued.
std::optional<QJsonObject> invoiceOf(testrig::ScreenRig &r, const QString &path)
{
    try {
        return testing::run(r.client->getJson(path)).toObject();
    } catch (const ApiException &) {
        return std::nullopt;
    }
}

} // namespace

// Writes whose outcome the user might not learn. Each write that a user may send again, with
// its reply lost after the server carried it out (dropped, held back past the client's limit, or
// unreadable): the screen shows what the server then holds, the user's resend carries the same
// key, and the server holds the write once; also with a server that ignores "Idempotency-Key"
// and refuses a repeat, where the screen reads again what the server holds after the refusal.
// And the dialogs that cannot be closed while their request runs, so that its outcome is always
// shown.
class TestWriteOutcomes : public QObject
{
    Q_OBJECT

    // One write and the screen that sends it.
    struct Write
    {
        QString dialog; // the key of the dialog that sends it, if any
        QByteArray method = "POST";
        QString path;
        std::function<void()> open;   // shows the screen with its form filled
        std::function<void()> fill;   // when `open` leaves it to this: opens the form, fills it
        std::function<void()> send;   // the user's press
        std::function<void()> resend; // the user's press again (none: as the first)
        std::function<bool()> failed; // the failure is shown
        std::function<bool()> shows;  // the screen shows what the server holds
        std::function<bool()> done;   // after the resend: the outcome shown
        std::function<int()> held;    // how many of the write the server holds
        // An upload the server refused as a repeat, without saying where the first one is, is
        // sent again as a copy of its own: the first one stays on the server unused.
        bool mayOrphan = false;
        // Another device's write of the same record, and the list the screen looks for its
        // write in.
        std::function<void()> elsewhere;
        QString list;
    };

    static void openFilled(const Write &w)
    {
        w.open();
        if (w.fill)
            w.fill();
    }

    static Write staffAdd(testrig::ScreenRig &r)
    {
        Write w;
        w.dialog = u"ops-dialog"_s;
        w.path = kStaff;
        const auto phone = [&r] {
            const QJsonArray members = listOf(r, kStaff);
            QJsonArray out;
            for (const QJsonValue &m : members) {
                if (m.toObject().value("phone").toString().endsWith(u"770998877"_s))
                    out.append(m);
            }
            return out;
        };
        w.open = [&r] {
            r.show(new StaffPage(r.stay.get(), r.auth.get()));
            if (!r.waitShown(u"staff-staff-1"_s))
                qFatal("the staff list did not load");
            r.click(u"sf-new"_s);
            const testrig::Probe form = dialogProbe(u"ops-dialog"_s);
            form.type(u"sf-phone"_s, u"0770 99 88 77"_s);
            form.type(u"sf-name"_s, u"Lina Haddad"_s);
        };
        w.send = [] { press(dialogProbe(u"ops-dialog"_s), u"ops-dialog-save"_s); };
        // Told over the form, which keeps what was typed.
        w.failed = [] {
            return dialogShown(u"ops-dialog"_s) &&
                   !dialogProbe(u"ops-dialog"_s).message().isEmpty();
        };
        w.shows = [&r, phone] {
            const QString id = firstId(phone(), "userId");
            return !id.isEmpty() && r.shown(u"staff-"_s + id);
        };
        w.done = [] { return !dialogShown(u"ops-dialog"_s); };
        w.held = [phone] { return int(phone().size()); };
        return w;
    }

    static Write unitCreate(testrig::ScreenRig &r, std::shared_ptr<unitstest::Picks> picks)
    {
        Write w;
        w.dialog = u"unit-form"_s;
        w.path = kUnits;
        const auto named = [&r] {
            return matching(r.server->market().units(), "name", u"Suite Perdue"_s);
        };
        w.open = [&r, picks] {
            unitstest::openPage(r, picks);
            const testrig::Probe form = unitstest::openForm(r);
            unitstest::replaceText(form, u"unit-name"_s, u"Suite Perdue"_s);
            unitstest::replaceText(form, u"unit-price"_s, u"9000"_s);
        };
        w.send = [] { press(dialogProbe(u"unit-form"_s), u"unit-save"_s); };
        w.failed = [] {
            return dialogShown(u"unit-form"_s) &&
                   dialogProbe(u"unit-form"_s).shown(u"unit-error"_s);
        };
        w.shows = [&r, named] {
            const QString id = firstId(named());
            return !id.isEmpty() && r.shown(u"unit-name-"_s + id);
        };
        w.done = [] { return !dialogShown(u"unit-form"_s); };
        w.held = [named] { return int(named().size()); };
        return w;
    }

    static Write unitPhoto(testrig::ScreenRig &r, std::shared_ptr<unitstest::Picks> picks)
    {
        Write w;
        w.dialog = u"unit-form"_s;
        w.path = kImages;
        auto before = std::make_shared<int>(0);
        w.open = [&r, picks, before] {
            *before = r.server->storedImages();
            unitstest::openPage(r, picks);
            unitstest::openForm(r);
        };
        w.send = [] { press(dialogProbe(u"unit-form"_s), u"photo-add"_s); };
        w.failed = [] { return dialogProbe(u"unit-form"_s).shown(u"photo-error"_s); };
        // Nothing to show before the resend: an upload is the form's alone until it is saved.
        w.shows = [] { return true; };
        w.done = [] {
            const testrig::Probe form = dialogProbe(u"unit-form"_s);
            return form.shown(u"photo-0"_s) && !form.shown(u"photo-1"_s) &&
                   !form.shown(u"photo-error"_s);
        };
        w.held = [&r, before] { return r.server->storedImages() - *before; };
        w.mayOrphan = true;
        return w;
    }

    static Write ruleAdd(testrig::ScreenRig &r)
    {
        Write w;
        w.dialog = u"ops-dialog"_s;
        w.path = kRules;
        const auto rules = [&r] { return matching(listOf(r, kRules), "priceMinor", 17500); };
        w.open = [&r] {
            r.show(new PricingPage(r.stay.get(), r.unit(u"unit-101"_s)));
            if (!r.waitShown(u"add-weekend"_s))
                qFatal("the pricing page did not load");
            r.click(u"add-weekend"_s);
            dialogProbe(u"ops-dialog"_s).type(u"rule-price"_s, u"175"_s);
        };
        w.send = [] { press(dialogProbe(u"ops-dialog"_s), u"ops-dialog-save"_s); };
        w.failed = [&r] { return !r.message().isEmpty() && dialogShown(u"ops-dialog"_s); };
        w.shows = [&r, rules] {
            const QString id = firstId(rules());
            return !id.isEmpty() && r.shown(u"rule-"_s + id);
        };
        w.done = [] { return !dialogShown(u"ops-dialog"_s); };
        w.held = [rules] { return int(rules().size()); };
        return w;
    }

    static Write feedAdd(testrig::ScreenRig &r)
    {
        Write w;
        w.path = kFeeds;
        const auto feeds = [&r] {
            return matching(listOf(r, kOrg + u"/stay/ical/feeds"_s, {{u"unitId"_s, u"unit-a1"_s}}),
                            "url", kFeedUrl);
        };
        w.open = [&r] {
            r.show(new UnitChannel(r.stay.get(), u"unit-a1"_s, u"Sea apartment"_s));
            if (!r.waitShown(u"feed-add-unit-a1"_s) || !r.waitShown(u"ical-url-unit-a1"_s))
                qFatal("the channel did not load");
            r.find<QLineEdit>(u"feed-name-unit-a1"_s)->setText(u"Vrbo"_s);
            r.find<QLineEdit>(u"feed-url-unit-a1"_s)->setText(kFeedUrl);
        };
        w.send = [&r] { press(r, u"feed-add-unit-a1"_s); };
        w.failed = [&r] {
            auto *add = r.find(u"feed-add-unit-a1"_s);
            return !r.message().isEmpty() && add && add->isEnabled();
        };
        w.shows = [&r, feeds] {
            const QString id = firstId(feeds());
            return !id.isEmpty() && r.shown(u"feed-"_s + id);
        };
        w.done = [&r] {
            return r.message() == OpsStrings::forLanguage(u"en"_s)(u"saved"_s) &&
                   r.text(u"feed-url-unit-a1"_s).isEmpty();
        };
        w.held = [feeds] { return int(feeds().size()); };
        return w;
    }

    static Write nameRequest(testrig::ScreenRig &r)
    {
        Write w;
        w.path = kNames;
        w.open = [&r] {
            r.show(new NameTranslationsCard(r.stay.get()));
            if (!r.waitShown(u"names-edit"_s))
                qFatal("the names did not load");
        };
        w.send = [&r] {
            r.click(u"names-edit"_s);
            const testrig::Probe form = dialogProbe(u"names-dialog"_s);
            form.find<QLineEdit>(u"names-fr"_s)->setText(u"Dar Perdue"_s);
            form.find<QLineEdit>(u"names-en"_s)->setText(u"Lost House"_s);
            form.click(u"names-send"_s);
        };
        w.failed = [&r] { return !r.message().isEmpty(); };
        // Under review, and no change offered a second time: there is nothing to send again.
        w.shows = [&r] { return r.shown(u"names-pending"_s) && !r.shown(u"names-edit"_s); };
        w.resend = [] {};
        w.done = w.shows;
        w.held = [&r] {
            const QJsonValue v = testing::run(r.client->getJson(kNames));
            const NameRequests n = NameRequests::fromJson(v.toObject());
            return n.pending && n.pendingEn == u"Lost House" ? 1 : 0;
        };
        return w;
    }

    static Write proofUpload(testrig::ScreenRig &r)
    {
        Write w;
        w.dialog = u"pay-dialog"_s;
        w.path = kProofs;
        const auto proofs = [&r] {
            const QJsonValue v = testing::run(r.client->getJson(kProofs));
            return matching(v.toObject().value("proofs").toArray(), "amountMinor", 123400);
        };
        w.open = [&r] {
            QPointer<QWidget> window = r.window.get();
            const QmColors &qm = QmThemeContext::qm(r.window.get());
            auto *page = new PartnerAccountPage(
                r.api->pay(), u"org-yasmine"_s, [](qint64 minor) { return QString::number(minor); },
                PartnerPayColors{qm.success, qm.danger, qm.muted, qm.amber},
                [] { return giveReceipt(); }, r.api->pay());
            r.show(page);
            if (!r.waitShown(u"pay-sent"_s))
                qFatal("the account did not load");
        };
        w.fill = [&r] {
            r.click(u"pay-sent"_s);
            const testrig::Probe form = dialogProbe(u"pay-dialog"_s);
            form.find<QLineEdit>(u"pay-amount"_s)->setText(u"1234"_s);
            form.click(u"pay-receipt"_s);
            if (!waitFor(
                    [form] { return form.find(u"pay-receipt"_s)->accessibleName() == u"r.png"; }))
                qFatal("no receipt");
        };
        w.send = [] { press(dialogProbe(u"pay-dialog"_s), u"pay-submit"_s); };
        w.failed = [] {
            return dialogShown(u"pay-dialog"_s) &&
                   dialogProbe(u"pay-dialog"_s).shown(u"pay-error"_s);
        };
        w.shows = [&r, proofs] {
            const QString id = firstId(proofs());
            return !id.isEmpty() && r.shown(u"pay-proof-"_s + id);
        };
        w.done = [&r] {
            return !dialogShown(u"pay-dialog"_s) &&
                   r.message() == PartnerPayStrings::forLanguage(u"en"_s)(u"payDone"_s);
        };
        w.held = [proofs] { return int(proofs().size()); };
        // The same amount, by the account's first method, on the dialog's day.
        w.elsewhere = [&r] {
            const PaymentView view = testing::run(r.api->pay()->view(u"org-yasmine"_s));
            ProofSubmission other{
                123400,         view.account->methods.value(0),    {},
                propertyDate(), ReceiptFile{kPng, u"other.png"_s}, ApiClient::newWriteKey()};
            testing::run(r.api->pay()->submit(u"org-yasmine"_s, other));
        };
        w.list = kProofs;
        return w;
    }

    static Write rotation(testrig::ScreenRig &r)
    {
        Write w;
        w.path = kRotate;
        auto before = std::make_shared<QString>();
        const auto served = [&r] {
            return icalAddress(Env::apiUrl(),
                               testing::run(r.client->getJson(kOrg + u"/stay/units/unit-a1/ical"_s))
                                   .toObject()
                                   .value("path")
                                   .toString())
                .value_or(QString());
        };
        w.open = [&r, before, served] {
            r.show(new UnitChannel(r.stay.get(), u"unit-a1"_s, u"Sea apartment"_s));
            if (!r.waitShown(u"ical-url-unit-a1"_s))
                qFatal("the channel did not load");
            *before = served();
        };
        w.send = [&r] {
            testrig::whenShown(u"rotate-dialog"_s,
                               [](QDialog *d) { testrig::Probe{d}.click(u"rotate-confirm"_s); });
            press(r, u"ical-rotate-unit-a1"_s);
        };
        const auto canRotate = [&r] {
            auto *rotate = r.find(u"ical-rotate-unit-a1"_s);
            return rotate && rotate->isEnabled();
        };
        w.failed = [&r, canRotate] { return !r.message().isEmpty() && canRotate(); };
        // The address shown, and copied, is the one the server serves now.
        w.shows = [&r, before, served] {
            const QString now = served();
            auto *shown = r.find<BidiText>(u"ical-url-unit-a1"_s);
            auto *copy = r.find(u"ical-copy-unit-a1"_s);
            return now != *before && shown && shown->spokenText() == now && copy &&
                   copy->isEnabled();
        };
        w.done = [canRotate, shows = w.shows] { return canRotate() && shows(); };
        // Rotations the server carried out: every one that came, but those answered from the
        // first reply of their key.
        w.held = [&r] { return r.http().count("POST", kRotate) - r.server->repeatsAnswered(); };
        return w;
    }

    static Write pointsRedeem(testrig::ScreenRig &r)
    {
        Write w;
        w.dialog = u"pts-dialog"_s;
        w.path = u"/organizations/org-yasmine/points/redeem"_s;
        w.open = [&r] {
            auto *screen = new PointsScreen(r.stay->pointsApi(), u"org-yasmine"_s, true);
            r.show(screen);
            press(r, u"pts-redeem"_s);
            const testrig::Probe form = dialogProbe(u"pts-dialog"_s);
            form.type(u"pts-amount"_s, u"10"_s);
            form.click(u"pts-submit"_s); // to the confirm step
        };
        w.send = [] { press(dialogProbe(u"pts-dialog"_s), u"pts-submit"_s); };
        w.done = [&r] {
            return !dialogShown(u"pts-dialog"_s) &&
                   r.message() == MoneyStrings::forLanguage(u"en"_s)(u"ptd_done_redeem"_s);
        };
        return w;
    }

    static Write guestReport(testrig::ScreenRig &r)
    {
        using namespace testrig::demo;
        Write w;
        w.dialog = u"cx-dialog"_s;
        const Booking b =
            bookingWhere(r, [](const QJsonObject &o) { return guestStay(o, "CHECKED_IN"); });
        w.path = u"/stay/bookings/"_s + b.id + u"/property-complaint"_s;
        w.open = [&r, b] {
            r.show(new QWidget); // the message bar shows on a shown window
            testrig::launch(showGuestComplaint(r.window.get(), r.stay.get(), b));
            dialogProbe(u"cx-dialog"_s).click(u"cx-reason-DAMAGE"_s);
        };
        w.send = [] { press(dialogProbe(u"cx-dialog"_s), u"cx-send"_s); };
        w.failed = [] {
            return dialogShown(u"cx-dialog"_s) && dialogProbe(u"cx-dialog"_s).shown(u"cx-error"_s);
        };
        // One report a booking: the server holds it or not.
        w.held = [&r, path = w.path] {
            const QJsonValue v = testing::run(r.client->getJson(path));
            return v.toObject().value("complaint").isObject() ? 1 : 0;
        };
        w.done = [&r] {
            return !dialogShown(u"cx-dialog"_s) &&
                   r.message() == OpsStrings::forLanguage(u"en"_s)(
                                      u"cx_sent"_s, {{u"reason"_s, OpsStrings::forLanguage(u"en"_s)(
                                                                       u"cx_reason_DAMAGE"_s)}});
        };
        // What the server holds is the outcome told.
        w.shows = w.done;
        return w;
    }

    static Write message(testrig::ScreenRig &r)
    {
        using namespace testrig::demo;
        Write w;
        const Booking b = bookingWhere(r, [&r](const QJsonObject &o) {
            return guestStay(o, "CONFIRMED") &&
                   testing::run(
                       r.stay->ops()->messages(testrig::demo::kOrg, o.value("id").toString()))
                       .isEmpty();
        });
        w.path = bookingPath(b, u"messages"_s);
        const auto mine = [&r, b] {
            QStringList ids;
            for (const ChatMessage &m :
                 testing::run(r.stay->ops()->messages(testrig::demo::kOrg, b.id))) {
                if (m.body == kMessage)
                    ids << m.id;
            }
            return ids;
        };
        const auto composed = [&r] {
            auto *field = r.find<QPlainTextEdit>(u"ms-field"_s);
            return field ? field->toPlainText() : u"<none>"_s;
        };
        w.open = [&r, b] {
            r.show(new MessagesTab(r.stay.get(), b.id, true));
            if (!r.waitShown(u"ms-field"_s))
                qFatal("the conversation did not load");
        };
        w.fill = [&r] { r.type(u"ms-field"_s, kMessage); };
        w.send = [&r] { press(r, u"ms-send"_s); };
        // The composer keeps the text for the resend.
        w.failed = [&r, composed] {
            auto *send = r.find(u"ms-send"_s);
            return !r.message().isEmpty() && composed() == kMessage && send && send->isEnabled();
        };
        w.shows = [&r, mine] {
            const QStringList ids = mine();
            return !ids.isEmpty() && r.shown(u"msg-"_s + ids.first());
        };
        // Sent: the composer is empty again.
        w.done = [composed] { return composed().isEmpty(); };
        w.held = [mine] { return int(mine().size()); };
        w.elsewhere = [&r, b] {
            testing::run(r.stay->ops()->sendMessage(testrig::demo::kOrg, b.id, kMessage,
                                                    ApiClient::newWriteKey()));
        };
        w.list = w.path;
        return w;
    }

    // The rooms hub on a tab.
    static void roomsTab(testrig::ScreenRig &r, std::shared_ptr<unitstest::Picks> picks,
                         bool issues)
    {
        r.show(new RoomsPage(r.stay.get(), nullptr, unitstest::pickerOf(picks)));
        r.click(issues ? u"tab-issues"_s : u"tab-tasks"_s);
        if (!r.waitShown(issues ? u"issues-list"_s : u"tasks-list"_s))
            qFatal("the tab did not load");
    }

    // The tab's add form, open.
    static testrig::Probe roomsAdd(testrig::ScreenRig &r, bool issues)
    {
        press(r, issues ? u"mt-new"_s : u"tk-new"_s);
        return dialogProbe(u"ops-dialog"_s);
    }

    // The rooms hub on a tab, its add form open.
    static testrig::Probe roomsForm(testrig::ScreenRig &r, std::shared_ptr<unitstest::Picks> picks,
                                    bool issues)
    {
        roomsTab(r, picks, issues);
        return roomsAdd(r, issues);
    }

    static Write roomsRecord(testrig::ScreenRig &r, std::shared_ptr<unitstest::Picks> picks,
                             bool issues)
    {
        Write w;
        w.dialog = u"ops-dialog"_s;
        w.path = issues ? kIssues : kTasks;
        const QString title = issues ? u"Leak under the sink"_s : u"Change the curtains"_s;
        const auto mine = [&r, issues, title] {
            return matching(listOf(r, issues ? kIssues : kTasks), "title", title);
        };
        w.open = [&r, picks, issues] { roomsTab(r, picks, issues); };
        w.fill = [&r, issues, title] {
            roomsAdd(r, issues).type(issues ? u"mt-title"_s : u"tk-title"_s, title);
        };
        w.send = [] { press(dialogProbe(u"ops-dialog"_s), u"ops-dialog-save"_s); };
        // Told over the form, which keeps what was typed.
        w.failed = [] {
            return dialogShown(u"ops-dialog"_s) &&
                   !dialogProbe(u"ops-dialog"_s).message().isEmpty() &&
                   dialogProbe(u"ops-dialog"_s).find(u"ops-dialog-save"_s)->isEnabled();
        };
        w.shows = [&r, mine, issues] {
            const QString id = firstId(mine());
            return !id.isEmpty() && r.shown((issues ? u"issue-"_s : u"task-"_s) + id);
        };
        w.done = [] { return !dialogShown(u"ops-dialog"_s); };
        w.held = [mine] { return int(mine().size()); };
        w.list = w.path;
        return w;
    }

    static Write issuePhoto(testrig::ScreenRig &r, std::shared_ptr<unitstest::Picks> picks)
    {
        Write w;
        w.dialog = u"ops-dialog"_s;
        w.path = kImages;
        auto before = std::make_shared<int>(0);
        w.open = [&r, picks, before] {
            *before = r.server->storedImages();
            roomsForm(r, picks, true);
        };
        w.send = [] { press(dialogProbe(u"ops-dialog"_s), u"mt-photo"_s); };
        w.failed = [] {
            const testrig::Probe form = dialogProbe(u"ops-dialog"_s);
            return !form.message().isEmpty() && form.shown(u"mt-photo"_s) &&
                   !form.shown(u"mt-thumb-0"_s);
        };
        // Nothing to show before the resend: an upload is the form's alone until it is sent.
        w.shows = [] { return true; };
        w.done = [] {
            const testrig::Probe form = dialogProbe(u"ops-dialog"_s);
            return form.shown(u"mt-thumb-0"_s) && !form.shown(u"mt-thumb-1"_s);
        };
        w.held = [&r, before] { return r.server->storedImages() - *before; };
        w.mayOrphan = true;
        return w;
    }

    static Write expense(testrig::ScreenRig &r)
    {
        Write w;
        w.dialog = u"ops-dialog"_s;
        w.path = kExpenses;
        const auto mine = [&r] {
            const QDate today = parseCalendarDay(r.stay->propertyToday());
            const QDate first(today.year(), today.month(), 1);
            const QueryPairs month{{u"from"_s, dayText(first)},
                                   {u"to"_s, dayText(first.addMonths(1).addDays(-1))}};
            const QJsonValue v = testing::run(r.client->getJson(kExpenses, month));
            return matching(v.toObject().value("expenses").toArray(), "amountMinor", 432100);
        };
        w.open = [&r] {
            r.show(new ExpensesPage(r.stay.get()));
            if (!r.waitShown(u"ex-total"_s))
                qFatal("the expenses did not load");
        };
        w.fill = [&r] {
            press(r, u"ex-new"_s);
            dialogProbe(u"ops-dialog"_s).type(u"ex-amount"_s, u"4321"_s);
        };
        w.send = [] { press(dialogProbe(u"ops-dialog"_s), u"ops-dialog-save"_s); };
        // Told over the form, which keeps what was typed.
        w.failed = [] {
            return dialogShown(u"ops-dialog"_s) &&
                   !dialogProbe(u"ops-dialog"_s).message().isEmpty();
        };
        w.shows = [&r, mine] {
            const QString id = firstId(mine());
            return !id.isEmpty() && r.shown(u"expense-"_s + id);
        };
        w.done = [] { return !dialogShown(u"ops-dialog"_s); };
        w.held = [mine] { return int(mine().size()); };
        // What the dialog sends as it opens, under a reference of its own.
        w.elsewhere = [&r] {
            const QJsonObject other{{u"category"_s, u"UTILITIES"_s},
                                    {u"amountMinor"_s, 432100},
                                    {u"spentOn"_s, r.stay->propertyToday()},
                                    {u"reference"_s, u"other-device"_s}};
            testing::run(r.client->postJson(kExpenses, other));
        };
        w.list = kExpenses;
        return w;
    }

    static Write invoiceIssue(testrig::ScreenRig &r)
    {
        using namespace testrig::demo;
        Write w;
        const Booking b = bookingWhere(r, [&r](const QJsonObject &o) {
            return guestStay(o, "CHECKED_IN") &&
                   !invoiceOf(r, bookingPath(Booking::fromJson(o), u"invoice"_s));
        });
        w.path = bookingPath(b, u"invoice"_s);
        w.open = [&r, b] {
            r.show(new InvoiceTab(r.stay.get(), b));
            if (!r.waitShown(u"inv-issue"_s))
                qFatal("the invoice tab did not load");
        };
        w.send = [&r] { press(r, u"inv-issue"_s); };
        w.failed = [&r] {
            auto *issue = r.find(u"inv-issue"_s);
            return !r.message().isEmpty() && issue && issue->isVisible() && issue->isEnabled();
        };
        // The invoice shown is the one the server holds.
        w.shows = [&r, path = w.path] {
            const std::optional<QJsonObject> held = invoiceOf(r, path);
            return held && r.shown(u"inv-code"_s) &&
                   r.text(u"inv-code"_s).contains(held->value("code").toString());
        };
        w.done = w.shows;
        w.held = [&r, path = w.path] { return invoiceOf(r, path) ? 1 : 0; };
        return w;
    }

    static Write reviewReply(testrig::ScreenRig &r)
    {
        Write w;
        w.dialog = u"ops-dialog"_s;
        w.path = kReviews + u"/rv-2/reply"_s;
        const auto replied = [&r] {
            const QJsonValue v = testing::run(r.client->getJson(kReviews));
            const QJsonArray reviews =
                matching(v.toObject().value("reviews").toArray(), "id", u"rv-2"_s);
            return reviews.isEmpty() ? QString()
                                     : reviews.first().toObject().value("hostReply").toString();
        };
        w.open = [&r] {
            r.show(new GuestReviewsTab(r.stay.get()));
            press(r, u"review-reply-btn-rv-2"_s);
            dialogProbe(u"ops-dialog"_s).type(u"rv-reply"_s, kReply);
        };
        w.send = [] { press(dialogProbe(u"ops-dialog"_s), u"ops-dialog-save"_s); };
        w.failed = [&r] { return dialogShown(u"ops-dialog"_s) && !r.message().isEmpty(); };
        w.shows = [&r] { return r.text(u"review-reply-rv-2"_s) == kReply; };
        w.done = [] { return !dialogShown(u"ops-dialog"_s); };
        w.held = [replied] { return replied() == kReply ? 1 : 0; };
        return w;
    }

    static Write registration(testrig::ScreenRig &r)
    {
        Write w;
        w.path = u"/organizations"_s;
        const auto named = [&r] {
            return matching(testing::run(r.client->getJson(u"/organizations/mine"_s)).toArray(),
                            "displayName", kNewProperty);
        };
        w.open = [&r] {
            auto *screen = new NoPropertyScreen(r.stay.get(), r.auth.get());
            screen->setPicker(
                [](QWidget *, GeocodeApi *, std::optional<GeoPlace>) { return givePlace(); });
            r.show(screen);
            if (!r.waitShown(u"reg-name"_s))
                qFatal("the registration form did not show");
            testrig::retype(r, u"reg-name"_s, kNewProperty);
            auto *wilaya = r.find<QComboBox>(u"reg-wilaya"_s);
            wilaya->setCurrentIndex(wilaya->findData(u"42"_s));
            QTest::mouseClick(r.find<QmCard>(u"reg-location"_s), Qt::LeftButton);
            if (!waitFor([&r] { return r.text(u"reg-location-text"_s).contains(u"Tipaza"_s); }))
                qFatal("no place");
        };
        w.send = [&r] { press(r, u"reg-submit"_s); };
        w.failed = [&r] { return r.shown(u"reg-error"_s) && r.shown(u"reg-name"_s); };
        // Registered: the form has given way to the property's status card.
        w.shows = [&r] {
            return !r.shown(u"reg-name"_s) && r.shown(u"reg-status-PENDING_REVIEW"_s) &&
                   r.text(u"reg-status-name"_s) == kNewProperty;
        };
        w.done = w.shows;
        w.held = [named] { return int(named().size()); };
        return w;
    }

    static Write pointsGift(testrig::ScreenRig &r)
    {
        Write w;
        w.dialog = u"pts-dialog"_s;
        w.path = kGifts;
        const auto gifts = [&r] {
            const QJsonValue v = testing::run(
                r.client->getJson(kOrg + u"/points/history"_s, {{u"limit"_s, u"100"_s}}));
            return matching(matching(v.toArray(), "type", u"POINTS_GIFT"_s), "amountMinor", -1700);
        };
        const auto toConfirm = [] {
            const testrig::Probe form = dialogProbe(u"pts-dialog"_s);
            press(form, u"pts-submit"_s);
            if (!waitFor([form] { return form.shown(u"pts-confirm-text"_s); }))
                qFatal("no confirm step");
        };
        w.open = [&r, toConfirm] {
            r.show(new PointsScreen(r.stay->pointsApi(), u"org-yasmine"_s, true));
            press(r, u"pts-gift"_s);
            const testrig::Probe form = dialogProbe(u"pts-dialog"_s);
            form.type(u"pts-phone"_s, u"0555 11 22 33"_s);
            form.type(u"pts-amount"_s, u"17"_s);
            toConfirm();
        };
        w.send = [] { press(dialogProbe(u"pts-dialog"_s), u"pts-submit"_s); };
        // A failure comes back to the amount, with its reason.
        w.resend = [toConfirm] {
            toConfirm();
            press(dialogProbe(u"pts-dialog"_s), u"pts-submit"_s);
        };
        w.failed = [] {
            return dialogShown(u"pts-dialog"_s) &&
                   dialogProbe(u"pts-dialog"_s).shown(u"pts-dialog-error"_s);
        };
        w.shows = [&r, gifts] {
            const QJsonArray held = gifts();
            return !held.isEmpty() &&
                   r.shown(u"pts-entry-"_s +
                           QString::number(held.first().toObject().value("postingId").toInteger()));
        };
        w.done = [&r] {
            return !dialogShown(u"pts-dialog"_s) &&
                   r.message() == MoneyStrings::forLanguage(u"en"_s)(u"ptd_done_gift"_s);
        };
        w.held = [gifts] { return int(gifts().size()); };
        return w;
    }

    // The write never reaches the server (`loss`), while another device made the same record
    // after the screen read its list, before the form opened or after (`elsewhere`). The failure
    // is shown and that record is not taken for this write; the user's press again stores it.
    static void notCarriedOut(testrig::ScreenRig &r, const Write &w, const QString &loss,
                              const QString &elsewhere)
    {
        w.open();
        if (elsewhere == u"before the form")
            w.elsewhere();
        w.fill();
        if (elsewhere == u"after the form opened")
            w.elsewhere();
        QCOMPARE(w.held(), 1);
        if (loss == u"refused first") {
            r.http().answerNext(w.method, w.path, CannedReply::error(422, u"VALIDATION"_s));
        } else if (loss == u"failed first") {
            r.http().answerNext(w.method, w.path, CannedReply::error(500, u"INTERNAL"_s));
        } else {
            // The transport's own resend is cut off too.
            r.http().answerNext(w.method, w.path, CannedReply::dropped());
            r.http().answerNext(w.method, w.path, CannedReply::dropped());
        }
        w.send();
        QVERIFY2(waitFor(w.failed), "the failure is shown");
        QVERIFY2(!w.done(), "nothing of this client's is shown as done");
        r.http().clearAnswersNext();
        QCOMPARE(w.held(), 1);
        (w.resend ? w.resend : w.send)();
        QVERIFY2(waitFor(w.done), "the press again's outcome is shown");
        QCOMPARE(w.held(), 2);
    }

    static Write writeOf(const QString &name, testrig::ScreenRig &r,
                         std::shared_ptr<unitstest::Picks> picks)
    {
        if (name == u"message")
            return message(r);
        if (name == u"task")
            return roomsRecord(r, picks, false);
        if (name == u"maintenance report")
            return roomsRecord(r, picks, true);
        if (name == u"maintenance photo")
            return issuePhoto(r, picks);
        if (name == u"staff add")
            return staffAdd(r);
        if (name == u"unit create")
            return unitCreate(r, picks);
        if (name == u"unit photo")
            return unitPhoto(r, picks);
        if (name == u"pricing rule")
            return ruleAdd(r);
        if (name == u"iCal feed")
            return feedAdd(r);
        if (name == u"name translation")
            return nameRequest(r);
        if (name == u"payment proof")
            return proofUpload(r);
        if (name == u"points")
            return pointsRedeem(r);
        if (name == u"guest report")
            return guestReport(r);
        if (name == u"expense")
            return expense(r);
        if (name == u"invoice issue")
            return invoiceIssue(r);
        if (name == u"review reply")
            return reviewReply(r);
        if (name == u"registration")
            return registration(r);
        if (name == u"points gift")
            return pointsGift(r);
        return rotation(r);
    }

private Q_SLOTS:
    void cleanup() { testrig::closeDialogs(); }

    void lostReply_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<bool>("honourKeys");
        QTest::addColumn<QString>("loss");
        QTest::addColumn<QString>("elsewhere");
        const QStringList all{u"message"_s,
                              u"maintenance report"_s,
                              u"task"_s,
                              u"maintenance photo"_s,
                              u"guest report"_s,
                              u"staff add"_s,
                              u"unit create"_s,
                              u"unit photo"_s,
                              u"pricing rule"_s,
                              u"iCal feed"_s,
                              u"name translation"_s,
                              u"payment proof"_s,
                              u"iCal rotation"_s,
                              u"expense"_s,
                              u"invoice issue"_s,
                              u"review reply"_s,
                              u"registration"_s,
                              u"points gift"_s};
        // Lost (the transport sends it again by itself, and that reply is lost too, or it is not
        // lost), held back past the client's limit, or a success whose body does not read.
        const QStringList losses{u"lost"_s, u"lost twice"_s, u"late"_s, u"broken"_s};
        for (const bool honour : {true, false}) {
            for (const QString &write : all) {
                for (const QString &loss : losses) {
                    // Such a server rotates again for the transport's own resend: a rotation
                    // carries nothing it could refuse as a repeat.
                    if (!honour && write == u"iCal rotation" && loss.startsWith(u"lost"))
                        continue;
                    const QString tag =
                        write + u", "_s + loss + (honour ? QString() : u", keys ignored"_s);
                    QTest::newRow(qPrintable(tag)) << write << honour << loss << QString();
                }
            }
        }
        // Never carried out: refused (422), failed (500) or cut off before the server acts, while
        // the same record made by another device is on the server but not on screen.
        for (const char *write : {"message", "payment proof", "expense"}) {
            for (const char *loss : {"refused first", "failed first", "closed first"}) {
                for (const char *elsewhere : {"before the form", "after the form opened"}) {
                    const QString tag = QString::fromLatin1(write) + u", "_s +
                                        QString::fromLatin1(loss) + u", the same made "_s +
                                        QString::fromLatin1(elsewhere);
                    QTest::newRow(qPrintable(tag))
                        << QString::fromLatin1(write) << true << QString::fromLatin1(loss)
                        << QString::fromLatin1(elsewhere);
                }
            }
        }
    }

    // The write is carried out and its reply lost; the screen shows what the server holds, and
    // the user's press again (when there is still something to press) leaves one write on the
    // server, its outcome shown. A server that ignores the key refuses the repeat (a unique
    // constraint): that refusal is not shown as a failure, the screen shows the write the
    // server holds. A write the server never carried out is not taken for a record like it made
    // elsewhere (notCarriedOut).
    void lostReply()
    {
        QFETCH(QString, write);
        QFETCH(bool, honourKeys);
        QFETCH(QString, loss);
        QFETCH(QString, elsewhere);
        testrig::ScreenRig r({.replyLimit = kLimit});
        r.server->setHonourKeys(honourKeys);
        auto picks = std::make_shared<unitstest::Picks>();
        const Write w = writeOf(write, r, picks);
        if (!elsewhere.isEmpty()) {
            notCarriedOut(r, w, loss, elsewhere);
            return;
        }
        openFilled(w);
        QCOMPARE(w.held(), 0);
        // One write on the server; an upload sent again as a copy leaves its first one unused.
        const auto heldOnce = [&] {
            const int held = w.held();
            if (w.mayOrphan && !honourKeys && held == 2)
                qInfo("%s: the first upload is left unused on the server", qPrintable(write));
            return held == 1 || (w.mayOrphan && !honourKeys && held == 2);
        };
        if (loss == u"late") {
            r.http().holdNext(w.method, w.path);
        } else if (loss == u"broken") {
            r.server->breakNextReply(w.method, w.path);
        } else {
            r.server->dropNextReply(w.method, w.path);
            if (loss == u"lost twice")
                r.server->dropNextReply(w.method, w.path);
        }
        w.send();
        QVERIFY2(waitFor([&w] { return (w.failed && w.failed()) || w.done(); }),
                 "the press is answered");
        r.server->keepReplies();
        r.http().releaseHeld(); // to a client that has given up on it
        QVERIFY2(heldOnce(), qPrintable(QString::number(w.held())));
        QVERIFY2(waitFor(w.shows), "the screen shows what the server holds");
        if (!w.done()) {
            (w.resend ? w.resend : w.send)();
            QVERIFY2(waitFor(w.done), "the resend's outcome is shown");
        }
        QVERIFY2(heldOnce(), qPrintable(QString::number(w.held())));
        QVERIFY2(waitFor(w.shows), "the screen shows what the server holds");
        // Done in both modes: a refusal of a repeat the server holds is not the outcome shown.
        QVERIFY(w.done());
        if (!honourKeys)
            return;
        QCOMPARE(w.held(), 1);
        // Whatever was sent again went with the first key.
        QSet<QByteArray> keys;
        for (const RecordedRequest &sent : r.http().requestsTo(w.method, w.path))
            keys.insert(sent.header("idempotency-key"));
        QCOMPARE(keys.size(), 1);
        QVERIFY(!keys.contains(QByteArray()));
    }

    // With a server that ignores the key and refuses a repeat, the list read before the first
    // send fails: the failure is shown and nothing is sent, for the write could not be told
    // apart afterwards. The press again reads the list anew; its write, carried out with its
    // reply lost, is found, not refused for ever.
    void beforeReadFails_data()
    {
        QTest::addColumn<QString>("write");
        for (const char *write : {"expense", "task", "message", "payment proof"})
            QTest::newRow(write) << QString::fromLatin1(write);
    }

    void beforeReadFails()
    {
        QFETCH(QString, write);
        testrig::ScreenRig r({.replyLimit = kLimit});
        r.server->setHonourKeys(false);
        auto picks = std::make_shared<unitstest::Picks>();
        const Write w = writeOf(write, r, picks);
        openFilled(w);
        r.http().answerNext("GET", w.list, CannedReply::error(500, u"INTERNAL"_s));
        // Carried out, its reply lost, and the transport's own resend's too.
        r.server->dropNextReply(w.method, w.path);
        r.server->dropNextReply(w.method, w.path);
        w.send();
        QVERIFY2(waitFor(w.failed), "the failure is shown");
        QCOMPARE(w.held(), 0);
        (w.resend ? w.resend : w.send)();
        QVERIFY2(waitFor(w.done), "the press again's outcome is shown");
        QCOMPARE(w.held(), 1);
        QVERIFY2(waitFor(w.shows), "the screen shows what the server holds");
    }

    // While the rotation's outcome is unknown the address is neither shown nor copied, until the
    // server has told which one it serves.
    void rotationHidesAddressUntilRead()
    {
        testrig::ScreenRig r({.replyLimit = kLimit});
        const Write w = rotation(r);
        openFilled(w);
        const QString old = r.find<BidiText>(u"ical-url-unit-a1"_s)->spokenText();
        r.http().holdNext("POST", kRotate);
        r.http().holdNext("GET", kOrg + u"/stay/units/unit-a1/ical"_s);
        w.send();
        QVERIFY(waitFor([&r] { return r.http().heldCount() == 2; }));
        QVERIFY(!r.message().isEmpty());
        QVERIFY(!r.shown(u"ical-url-unit-a1"_s));
        QVERIFY(!r.shown(u"ical-copy-unit-a1"_s));
        r.http().releaseHeld();
        QVERIFY(waitFor(w.shows));
        QVERIFY(r.find<BidiText>(u"ical-url-unit-a1"_s)->spokenText() != old);
        QCOMPARE(w.held(), 1);
    }

    void dialogStaysWhileSending_data()
    {
        QTest::addColumn<QString>("write");
        for (const char *write :
             {"payment proof", "points", "guest report", "staff add", "unit create"})
            QTest::newRow(write) << QString::fromLatin1(write);
    }

    // Escape, the window's close button and reject() do not close a dialog while its request
    // runs; once the reply comes, its outcome is shown.
    void dialogStaysWhileSending()
    {
        QFETCH(QString, write);
        testrig::ScreenRig r;
        auto picks = std::make_shared<unitstest::Picks>();
        const Write w = writeOf(write, r, picks);
        openFilled(w);
        r.http().holdNext(w.method, w.path);
        w.send();
        QVERIFY(waitFor([&r] { return r.http().heldCount() == 1; }));
        QPointer<QDialog> d = testrig::dialog(w.dialog);
        QVERIFY(d);
        QTest::keyClick(d, Qt::Key_Escape);
        QVERIFY(!d->close());
        d->reject();
        testing::drain();
        QVERIFY(d && d->isVisible());
        r.http().releaseHeld();
        QVERIFY2(waitFor(w.done), "the outcome is shown");
    }
};

QTEST_MAIN(TestWriteOutcomes)
#include "tst_write_outcomes.moc"
