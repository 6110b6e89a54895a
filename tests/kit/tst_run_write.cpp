/*
 * Checks how a failed write turns into the text the user sees. opsErrorText maps a caught
 * exception to a string from an OpsStrings table. The first two test pairs drive it row by row
 * over status, code and message, in Arabic and in French. runWrite runs an action coroutine,
 * returns whether it succeeded, and shows the failure text or an optional done text. One overload
 * works on a ScreenRig screen whose HTTP replies are canned. The other works on caller-owned busy,
 * failure and refresh state, and refuses to start while an earlier action is still busy.
 */
#include "data/api_exception.h"
#include "data/shared_future.h"
#include "domain/format_error.h"
#include "l10n/tables/ops_strings.h"
#include "support/screen_rig.h"
#include "ui/kit/run_write.h"

#include <QLabel>
#include <QTest>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Lets std::exception_ptr be a QTest data column, so errorTextOfOtherFailures_data can store
// failures and QFETCH can read them back.
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

// What a failure should read as: a key of the table, or the server's own words.
QString expected(const QString &language, const QString &want)
{
    // A leading '=' marks literal text, and only the rest after it is expected. Rows that expect
    // the server's own words use it.
    if (want.startsWith(u'='))
        return want.mid(1);
    // Anything else is a key, resolved in the row's language, so the rows follow the table's
    // wording rather than copying it.
    return OpsStrings::forLanguage(language)(want);
}

} // namespace

class RunWriteTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void errorTextOfServerFailures_data();
    void errorTextOfServerFailures();
    void errorTextOfOtherFailures_data();
    void errorTextOfOtherFailures();
    void runShowsTheFailureOrTheDoneText();
    void runShowsTheServersWordsOnlyInArabic_data();
    void runShowsTheServersWordsOnlyInArabic();
    void errorLineRunsOneActionAtATime();
};

void RunWriteTest::errorTextOfServerFailures_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    // A plain value is a key of OpsStrings; a value starting with '=' is the exact text expected.
    QTest::addColumn<QString>("want"); // a key, or "=" and the text shown

    // The message is padded with spaces on both sides. Together with the trimmed expectation
    // below, this proves the shown words are trimmed first.
    const QString words = u"  رسالة الخادم  "_s;
    const QString trimmed = u"=رسالة الخادم"_s;
    for (const QString &lang : {u"ar"_s, u"fr"_s}) {
        // Only Arabic ever expects the server's message; French rows always expect a table key.
        const bool ar = lang == u"ar";
        const auto row = [&](const char *name, int status, const QString &code,
                             const QString &message, const QString &want) {
            QTest::addRow("%s %s", qPrintable(lang), name)
                << lang << status << code << message << want;
        };
        // No reply at all, whatever was said.
        row("no reply", 0, u"NETWORK"_s, words, u"err_generic"_s);
        row("no reply, code from status", 0, u"TIMEOUT"_s, {}, u"err_generic"_s);
        // Codes with their own text come before any message.
        row("overpaid", 409, u"OVERPAID"_s, words, u"err_overpaid"_s);
        row("refund too large", 400, u"REFUND_TOO_LARGE"_s, words, u"err_overpaid"_s);
        row("not available", 409, u"NOT_AVAILABLE"_s, words, u"err_not_available"_s);
        row("guest duplicate", 409, u"GUEST_DUPLICATE"_s, words, u"err_guest_duplicate"_s);
        // VALIDATION never shows the server's words.
        row("validation with words", 400, u"VALIDATION"_s, words, u"err_validation"_s);
        // VALIDATION maps to err_validation on 422 as well, although other unknown codes on 422
        // fall to err_generic.
        row("validation on 422", 422, u"VALIDATION"_s, words, u"err_validation"_s);
        // The validation codes whose words may stand in.
        for (const char *code : {"INVALID_STAY", "MIN_NIGHTS", "TOO_MANY_GUESTS", "INVALID_GUEST",
                                 "INVALID_PRICING", "INVALID_PIN", "WEAK_PIN", "INVALID_PHONE"}) {
            row(code, 400, QString::fromLatin1(code), words, ar ? trimmed : u"err_validation"_s);
        }
        // A message of spaces only counts as no words, so even Arabic falls back to
        // err_validation.
        row("min nights without words", 400, u"MIN_NIGHTS"_s, u"   "_s, u"err_validation"_s);
        // The rule follows the code, not the status: WEAK_PIN on 409 still behaves as a validation
        // code.
        row("weak pin on 409", 409, u"WEAK_PIN"_s, words, ar ? trimmed : u"err_validation"_s);
        // Refusals of rights, whatever the message and status.
        for (const char *code : {"FORBIDDEN", "FORBIDDEN_REVEAL", "CANNOT_MANAGE_ROLE",
                                 "NOT_YOUR_TASK", "MANAGER_ONLY"}) {
            row(code, 403, QString::fromLatin1(code), words, u"err_forbidden"_s);
        }
        // MANAGER_ONLY is a refusal of rights on any status, here 409.
        row("manager only on 409", 409, u"MANAGER_ONLY"_s, words, u"err_forbidden"_s);
        // Other codes on 400 and 409.
        row("conflict with words", 409, u"CONFLICT"_s, words, ar ? trimmed : u"err_conflict"_s);
        row("conflict without words", 409, u"CONFLICT"_s, {}, u"err_conflict"_s);
        // Whitespace including a newline counts as blank, as with MIN_NIGHTS above.
        row("conflict with blank words", 409, u"CONFLICT"_s, u" \n "_s, u"err_conflict"_s);
        // An unknown code on 400 reads like a validation failure that lets the words through in
        // Arabic.
        row("bad request with words", 400, u"SOMETHING"_s, words,
            ar ? trimmed : u"err_validation"_s);
        row("bad request without words", 400, u"SOMETHING"_s, {}, u"err_validation"_s);
        // Anything else.
        row("unknown on 422", 422, u"SOMETHING"_s, words, u"err_generic"_s);
        // Status 403 alone does not give err_forbidden; only the listed codes do.
        row("forbidden status, other code", 403, u"HTTP_403"_s, words, u"err_generic"_s);
        row("not found", 404, u"NOT_FOUND"_s, words, u"err_generic"_s);
        row("server error", 500, u"HTTP_500"_s, words, u"err_generic"_s);
        row("unauthorized", 401, u"UNAUTHORIZED"_s, words, u"err_generic"_s);
    }
}

void RunWriteTest::errorTextOfServerFailures()
{
    QFETCH(QString, language);
    QFETCH(int, status);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(QString, want);
    const OpsStrings strings = OpsStrings::forLanguage(language);
    // Wraps the ApiException in an exception_ptr, the form opsErrorText receives.
    const auto failure = std::make_exception_ptr(ApiException(status, code, message));
    QCOMPARE(opsErrorText(strings, failure), expected(language, want));
}

void RunWriteTest::errorTextOfOtherFailures_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<std::exception_ptr>("failure");
    for (const QString &lang : {u"ar"_s, u"fr"_s}) {
        QTest::addRow("%s format error", qPrintable(lang))
            << lang << std::make_exception_ptr(FormatError("bad record"));
        QTest::addRow("%s runtime error", qPrintable(lang))
            << lang << std::make_exception_ptr(std::runtime_error("boom"));
        // A null exception_ptr also yields the generic text instead of failing.
        QTest::addRow("%s nothing", qPrintable(lang)) << lang << std::exception_ptr();
    }
}

void RunWriteTest::errorTextOfOtherFailures()
{
    QFETCH(QString, language);
    QFETCH(std::exception_ptr, failure);
    const OpsStrings strings = OpsStrings::forLanguage(language);
    QCOMPARE(opsErrorText(strings, failure), strings(u"err_generic"_s));
}

void RunWriteTest::runShowsTheFailureOrTheDoneText()
{
    testrig::ScreenRig r;
    auto *screen = new QWidget;
    r.show(screen);
    // The rig answers these paths without a server: one refused with a 409 code, one accepted with
    // an empty object.
    r.http().intercept("POST", u"/kit/refused"_s, CannedReply::error(409, u"NOT_AVAILABLE"_s));
    r.http().intercept("POST", u"/kit/accepted"_s, CannedReply::ok(QJsonObject{}));
    ApiClient *client = r.client.get();
    // Builds an action per path. The inner lambda captures path by value so the coroutine still
    // has it after post returns.
    const auto post = [client](QString path) {
        return [client, path]() -> QCoro::Task<> { co_await client->postJson(path, {}); };
    };
    const OpsStrings t = OpsStrings::forLanguage(u"en"_s);

    // testing::run drives the task to its end and returns runWrite's result, false for the refused
    // post.
    QVERIFY(!testing::run(runWrite(screen, post(u"/kit/refused"_s))));
    QCOMPARE(r.message(), t(u"err_not_available"_s));
    // The failure sits in a message bar named ops-error.
    QVERIFY(r.find<QmMessageBar>(u"ops-error"_s));

    // Without a done key the message already shown stays.
    QVERIFY(testing::run(runWrite(screen, post(u"/kit/accepted"_s))));
    // A success without a done key leaves the earlier failure text in place.
    QCOMPARE(r.message(), t(u"err_not_available"_s));

    // With a done key the done text replaces the message and the error bar goes away.
    QVERIFY(testing::run(runWrite(screen, post(u"/kit/accepted"_s), u"saved"_s)));
    QCOMPARE(r.message(), t(u"saved"_s));
    QVERIFY(!r.find<QmMessageBar>(u"ops-error"_s));
    // Both accepted posts reached the interceptor.
    QCOMPARE(r.http().count("POST", u"/kit/accepted"_s), 2);

    // A failure still reaches the window when the screen that started it has gone.
    QPointer<QWidget> gone(new QWidget(r.window.get()));
    r.http().intercept("POST", u"/kit/slow"_s,
                       CannedReply::error(409, u"GUEST_DUPLICATE"_s).after(100ms));
    auto task = runWrite(gone, post(u"/kit/slow"_s));
    delete gone;
    QVERIFY(!testing::run(std::move(task)));
    // The rig's message still shows the failure even though its screen is gone.
    QCOMPARE(r.message(), t(u"err_guest_duplicate"_s));
}

void RunWriteTest::runShowsTheServersWordsOnlyInArabic_data()
{
    testrig::languageRows();
    // Adds French to the rig's language rows so the branch without server words is covered.
    QTest::newRow("fr") << "fr";
}

void RunWriteTest::runShowsTheServersWordsOnlyInArabic()
{
    QFETCH(QString, language);
    testrig::ScreenRig r({.language = language});
    auto *screen = new QWidget;
    r.show(screen);
    r.http().intercept("POST", u"/kit/refused"_s,
                       CannedReply::error(400, u"MIN_NIGHTS"_s, u" Two nights at least "_s));
    ApiClient *client = r.client.get();
    QVERIFY(!testing::run(runWrite(screen, [client]() -> QCoro::Task<> {
        co_await client->postJson(u"/kit/refused"_s, {});
    })));
    const OpsStrings t = OpsStrings::forLanguage(language);
    // Arabic expects the server's message with its surrounding spaces trimmed; any other language
    // gets err_validation.
    QCOMPARE(r.message(), language == u"ar" ? u"Two nights at least"_s : t(u"err_validation"_s));
}

void RunWriteTest::errorLineRunsOneActionAtATime()
{
    // A unique_ptr, so the owner can be destroyed while its action waits.
    auto owner = std::make_unique<QObject>();
    bool busy = false;
    std::optional<QString> failure = u"an earlier failure"_s;
    QStringList shown; // the error line at each refresh, "busy" while an action runs
    // Records the error line at each call, which shows when and how often runWrite refreshes.
    const auto refresh = [&] { shown << (busy ? u"busy"_s : failure.value_or(u"none"_s)); };
    // Turns a caught std::exception into its what() text, which becomes the failure.
    const auto describe = [](const std::exception_ptr &caught) {
        try {
            std::rethrow_exception(caught);
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    // The action waits until the gate opens, then fails. (Not a signal of QObject's: those
    // carry a private argument that QCoro hands on as a null reference.)
    SharedFuture<bool> gate;
    // Suspends on the gate before throwing, so the test can act while the action is still busy.
    const auto failing = [&gate]() -> QCoro::Task<> {
        co_await gate;
        throw std::runtime_error("refused");
    };
    int secondRuns = 0;
    const auto second = [&secondRuns]() -> QCoro::Task<> {
        ++secondRuns;
        co_return;
    };

    // Before the action first suspends, runWrite has already set busy and cleared the earlier
    // failure.
    auto first = runWrite(owner.get(), busy, failure, failing, describe, refresh);
    QVERIFY(busy);
    QVERIFY(!failure);
    // A second action while the first runs is not started.
    testing::run(runWrite(owner.get(), busy, failure, second, describe, refresh));
    QCOMPARE(secondRuns, 0);
    // Opening the gate lets the first action throw; running it to the end records the failure.
    gate.set(true);
    testing::run(std::move(first));
    QVERIFY(!busy);
    QCOMPARE(failure.value_or(u"none"_s), u"refused"_s);
    // Exactly two refreshes happened: one at the start and one with the failure. The refused
    // second call added none.
    QCOMPARE(shown, (QStringList{u"busy"_s, u"refused"_s}));

    // Once the owner has gone, the end of its action touches nothing of it.
    gate = SharedFuture<bool>();
    auto orphan = runWrite(owner.get(), busy, failure, failing, describe, refresh);
    // Destroys the owner while its action is suspended on the gate.
    owner.reset();
    gate.set(true);
    testing::run(std::move(orphan));
    // busy stays set and failure stays cleared: after the owner is gone, the end of the action
    // writes neither and does not refresh.
    QVERIFY(busy);
    QVERIFY(!failure);
    QCOMPARE(shown, (QStringList{u"busy"_s, u"refused"_s, u"busy"_s}));
}

QTEST_MAIN(RunWriteTest)
#include "tst_run_write.moc"
