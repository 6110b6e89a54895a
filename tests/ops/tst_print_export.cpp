/*
 * Tests for the print and export actions. printDocument and exportCsv take a widget and a callable
 * that yields the document text, sometimes as a coroutine, and are driven to completion by
 * testing::run. They return whether the document was handed on, while what the user saw is read
 * from host.message(). Tests that need a real save unset the test-mode variable, and cleanup sets
 * it back. Save dialogs are answered by a polling timer, and LogCapture records diagnostic lines
 * so a test can check that register rows never reach them.
 */
#include "support/screen_rig.h"

#include "config/test_mode.h"
#include "data/api_exception.h"
#include "data/ops_api.h"
#include "domain/format_error.h"
#include "l10n/document_fixtures.h"
#include "l10n/documents.h"
#include "l10n/tables/ops_strings.h"
#include "ui/ops/print_export.h"

#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using namespace docfixtures;

namespace {

// Every diagnostic line written while it lives.
class LogCapture
{
public:
    // The previous handler is kept so the destructor can restore it. s_lines is static and never
    // cleared, so lines() returns every line captured so far in the process, not only those of
    // this instance.
    LogCapture() { s_previous = qInstallMessageHandler(&LogCapture::capture); }
    ~LogCapture() { qInstallMessageHandler(s_previous); }
    static QStringList lines() { return s_lines; }

private:
    static void capture(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        s_lines.append(text);
        // Forwarding keeps the usual output visible while capturing.
        if (s_previous)
            s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_lines;
};

// The co_return makes this a coroutine, so the rethrown exception is caught into the returned task
// instead of escaping the call to failing(); it surfaces when the task is run or awaited.
QCoro::Task<QString> failing(std::exception_ptr failure)
{
    std::rethrow_exception(failure);
    co_return QString();
}

} // namespace

// How the documents are handed on: printed, saved, and their failures shown.
class TestPrintExport : public QObject, public ApiRig
{
    Q_OBJECT
private Q_SLOTS:
    void init() { startRig(); }
    void cleanup()
    {
        // Several tests unset the variable so saving really happens; restoring "1" here keeps
        // later tests in test mode.
        qputenv(kTestModeVariable, "1");
        stopRig();
    }

    // Printing fails in test mode: the control still works and says so.
    void printFailureShowsTheGenericText()
    {
        testrig::Host host;
        host.show(new QWidget);
        QWidget *w = host.window.get();
        const QString html = invoiceHtml(invoice(), u"en"_s);
        QCOMPARE(testing::run(printDocument(w, std::function<QString()>([html] { return html; }))),
                 false);
        QCOMPARE(host.message(), u"Something went wrong"_s);
    }

    // A document that does not build is reported, never thrown out of the action.
    void buildFailureIsShown_data()
    {
        // A status of 0 with an empty code selects a FormatError, and any code selects
        // ApiException(status, code). For example, "fetch refused" builds ApiException(403,
        // "FORBIDDEN") and expects "You are not allowed to do this", while "no reply" with status
        // 0 still expects the generic text.
        QTest::addColumn<int>("status"); // 0: the document does not build
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("missing field") << 0 << QString() << u"Something went wrong"_s;
        QTest::newRow("fetch refused")
            << 403 << u"FORBIDDEN"_s << u"You are not allowed to do this"_s;
        QTest::newRow("no reply") << 0 << u"NETWORK"_s << u"Something went wrong"_s;
    }

    void buildFailureIsShown()
    {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, text);
        testrig::Host host;
        host.show(new QWidget);
        QWidget *w = host.window.get();
        std::exception_ptr failure = code.isEmpty()
                                         ? std::make_exception_ptr(FormatError(u"missing: lines"_s))
                                         : std::make_exception_ptr(ApiException(status, code));
        QCOMPARE(testing::run(printDocument(w, [failure] { return failing(failure); })), false);
        QCOMPARE(host.message(), text);

        // The message is overwritten with "-" so the next comparison proves exportCsv set the
        // message itself rather than leaving the print failure's text.
        showMessage(w, u"-"_s);
        // Without "lines", building the invoice HTML fails inside the callable, and exportCsv must
        // report it and return false.
        const QJsonObject broken = without(invoice(), u"lines"_s);
        QCOMPARE(testing::run(
                     exportCsv(w, u"x.csv"_s, [broken] { return invoiceHtml(broken, u"en"_s); })),
                 false);
        QCOMPARE(host.message(), u"Something went wrong"_s);
    }

    // The screen went away while the document was being fetched: nothing to show it on.
    void goneScreenShowsNothing()
    {
        testrig::Host host;
        host.show(new QWidget);
        auto *screen = new QWidget(host.window.get());
        screen->show();
        // The QPointer turns null once the widget is deleted, which lets the test confirm the
        // screen really went away.
        const QPointer<QWidget> guard(screen);
        QCOMPARE(testing::run(printDocument(screen,
                                            [screen]() -> QCoro::Task<QString> {
                                                // Deleting the screen inside the fetch stands for
                                                // the screen closing mid-fetch; printDocument must
                                                // notice and show nothing.
                                                delete screen;
                                                co_return u"<p>x</p>"_s;
                                            })),
                 false);
        QVERIFY(!guard);
        QCOMPARE(host.message(), QString());
    }

    void exportSavesOrStaysQuiet()
    {
        // Outside test mode the export actually writes the chosen file.
        qunsetenv(kTestModeVariable);
        testrig::Host host;
        host.show(new QWidget);
        QWidget *w = host.window.get();
        QTemporaryDir folder;
        const QString target = folder.filePath(u"stay-report-2026-03-01.csv"_s);

        // The returned timer must be held: when this variable is reassigned below, the old timer
        // is destroyed, so only one answering rule polls at a time.
        auto answering = answerFileDialogs([&](QFileDialog *dialog) { choose(dialog, target); });
        QCOMPARE(testing::run(exportCsv(w, documents::reportCsvName(report()),
                                        [] { return reportCsv(report()); })),
                 true);
        QCOMPARE(readAll(target), documents::csvBytes(reportCsv(report())));
        QCOMPARE(host.message(), QString());

        // Closing the save dialog is the user's choice: nothing to report.
        answering = answerFileDialogs([](QFileDialog *dialog) { dialog->reject(); });
        QCOMPARE(testing::run(exportCsv(w, u"guest-register.csv"_s,
                                        [] { return registerCsv({}, u"en"_s); })),
                 false);
        QCOMPARE(host.message(), QString());
    }

    void registerExport_data()
    {
        QTest::addColumn<bool>("testMode");
        QTest::addColumn<QString>("shown");
        QTest::newRow("test mode") << true << u"Something went wrong"_s;
        QTest::newRow("saved") << false << QString();
    }

    // The register of 30 days around the property's day, saved as it was received.
    void registerExport()
    {
        QFETCH(bool, testMode);
        QFETCH(QString, shown);
        if (!testMode)
            qunsetenv(kTestModeVariable);
        QJsonArray entries;
        for (const QJsonObject &e : registerEntries())
            entries.append(e);
        // The organisation id "org 1" reaches the server percent-encoded as org%201.
        server->on("GET", u"/organizations/org%201/stay/guest-register"_s,
                   CannedReply::ok(QJsonObject{{"entries", entries}}));
        OpsApi ops(client.get());
        // The host runs in "ar", so the saved bytes are compared with the register rendered for
        // "ar".
        testrig::Host host(u"ar"_s);
        host.show(new QWidget);
        QWidget *w = host.window.get();
        QTemporaryDir folder;
        const QString target = folder.filePath(u"guest-register.csv"_s);
        QString suggested;
        auto answering = answerFileDialogs([&](QFileDialog *dialog) {
            // The suggested name is read before choose() overwrites the field with the target
            // path.
            suggested = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->text();
            choose(dialog, target);
        });
        LogCapture log;
        testing::run(exportGuestRegister(w, &ops, u"org 1"_s, u"2026-03-01"_s));
        // No row of the register reaches a diagnostic line.
        for (const QString &line : LogCapture::lines())
            QVERIFY2(!line.contains(u"AB123"_s) && !line.contains(u"Sasa"_s), qPrintable(line));

        const QList<RecordedRequest> asked =
            server->requestsTo("GET", u"/organizations/org%201/stay/guest-register"_s);
        QCOMPARE(asked.size(), 1);
        const QUrlQuery query(asked.constFirst().query);
        // The window spans 30 days either side of 2026-03-01: in 2026 February has 28 days, giving
        // 2026-01-30 as the start and 2026-03-31 as the end.
        QCOMPARE(query.queryItemValue(u"from"_s), u"2026-01-30"_s);
        QCOMPARE(query.queryItemValue(u"to"_s), u"2026-03-31"_s);
        // In test mode the expected text is err_generic in the widget's own language; a save shows
        // nothing.
        QCOMPARE(host.message(), shown.isEmpty() ? QString() : OpsStrings::of(w)(u"err_generic"_s));
        if (!testMode) {
            QCOMPARE(suggested, u"guest-register.csv"_s);
            QCOMPARE(readAll(target), documents::csvBytes(registerCsv(registerEntries(), u"ar"_s)));
        }
    }

    // A register that does not load is shown by the run helper; no save dialog opens.
    void registerLoadFailureEndsTheExport()
    {
        qunsetenv(kTestModeVariable);
        // The path uses "org1" without a space, matching the id passed below.
        server->on("GET", u"/organizations/org1/stay/guest-register"_s,
                   CannedReply::error(403, u"FORBIDDEN"_s));
        OpsApi ops(client.get());
        testrig::Host host;
        host.show(new QWidget);
        QWidget *w = host.window.get();
        bool dialogShown = false;
        auto answering = answerFileDialogs([&](QFileDialog *dialog) {
            dialogShown = true;
            dialog->reject();
        });
        testing::run(exportGuestRegister(w, &ops, u"org1"_s, u"2026-03-01"_s));
        QCOMPARE(host.message(), u"You are not allowed to do this"_s);
        // The failure is also shown as an "ops-error" widget in the window, besides the message.
        QVERIFY(w->window()->findChild<QWidget *>(u"ops-error"_s));
        QVERIFY(!dialogShown);
    }

private:
    // Acts on each save dialog that shows, until the returned timer goes.
    std::unique_ptr<QTimer> answerFileDialogs(std::function<void(QFileDialog *)> act)
    {
        auto poll = std::make_unique<QTimer>();
        // act is copied into the slot, so it outlives the caller's argument. Every 20 ms, each
        // visible file dialog is handed to act, whether it is a child of a top-level window or a
        // top-level window itself.
        connect(poll.get(), &QTimer::timeout, this, [act] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                for (auto *dialog : top->findChildren<QFileDialog *>()) {
                    if (dialog->isVisible())
                        act(dialog);
                }
                // findChildren does not include the widget it is called on, so a top-level dialog
                // needs this separate check.
                if (auto *dialog = qobject_cast<QFileDialog *>(top); dialog && dialog->isVisible())
                    act(dialog);
            }
        });
        poll->start(20);
        return poll;
    }

    static void choose(QFileDialog *dialog, const QString &path)
    {
        // The name field is found by its object name, fileNameEdit. QVERIFY returns from this void
        // helper on failure, which leaves the dialog open.
        auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
        QVERIFY(name);
        name->setText(path);
        static_cast<QDialog *>(dialog)->accept();
    }

    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened yields empty bytes, so a missing file fails the caller's
        // comparison.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// QTEST_MAIN creates the application object that widgets and dialogs need before running the
// slots.
QTEST_MAIN(TestPrintExport)
#include "tst_print_export.moc"
