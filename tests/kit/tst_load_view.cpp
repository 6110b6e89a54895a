#include "domain/format_error.h"
#include "l10n/language.h"
#include "l10n/tables/ops_strings.h"
#include "support/screen_rig.h"
#include "ui/kit/busy_keys.h"
#include "ui/kit/label.h"
#include "ui/kit/load_view.h"
#include "ui/kit/run_write.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(CannedReply)

namespace {

// A route of this test only, answered by the development server's engine.
QString dataPath(const QString &property)
{
    return u"/kit/data/"_s + property;
}

void serveData(testrig::ScreenRig &r)
{
    r.http().intercept("GET", u"/kit/data/*"_s, CannedReply::ok(QJsonObject{}));
}

// What the view under test shows: the property and the key that a load asked for.
struct Shown
{
    QString property;
    QString key;
};

// A view over the development server: each load asks for the selected property's data and
// reports which property and key it asked for. `key` is read when the load starts.
struct Fixture
{
    explicit Fixture(testrig::ScreenRig &r, std::shared_ptr<QString> key)
    {
        StayController *stay = r.stay.get();
        ApiClient *client = r.client.get();
        view = new LoadView<Shown>(
            stay,
            [stay, client, key]() -> QCoro::Task<Shown> {
                const Shown asked{stay->current()->id, *key};
                co_await client->getJson(dataPath(asked.property));
                co_return asked;
            },
            [this](QWidget *current, const Shown &data, const std::function<void()> &reload) {
                ++builds;
                this->reload = reload;
                if (refuse)
                    throw FormatError(u"count: expected a number"_s);
                auto *body = qobject_cast<QLabel *>(current);
                if (keep) {
                    // One body for every read, made once, whatever the view held before.
                    if (!kept)
                        kept = label({});
                    body = kept;
                } else if (!body) {
                    body = label({});
                }
                body->setObjectName(u"shown"_s);
                made.append(body);
                body->setText(data.property + u'/' + data.key);
                return body;
            });
        view->setKey(*key);
        r.show(view);
    }

    LoadView<Shown> *view;
    std::function<void()> reload;
    int builds = 0;
    bool refuse = false; // the builder throws on the data, as on a field of the wrong type
    bool keep = false;   // the builder gives back one body its page keeps across reads
    QLabel *kept = nullptr;
    QList<QPointer<QLabel>> made; // every body given back, in order
};

} // namespace

class LoadViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void spinnerOnlyUntilTheFirstData();
    void firstFailureShowsTheErrorAndRetry_data();
    void firstFailureShowsTheErrorAndRetry();
    void ownTextsWhateverTheFailure_data();
    void ownTextsWhateverTheFailure();
    void failedReloadKeepsTheData();
    void builderFailureShowsTheErrorAndRetry_data();
    void builderFailureShowsTheErrorAndRetry();
    void rebuildUsesTheDataHeld();
    void lateAnswerForAnOldKeyIsDropped();
    void lateAnswerForAnOldPropertyIsDropped();
    void overlappingReloadsLetTheNewestWin();
    void aBodyDroppedIsDeletedOnlyWhenNotGivenBack_data();
    void aBodyDroppedIsDeletedOnlyWhenNotGivenBack();
};

void LoadViewTest::spinnerOnlyUntilTheFirstData()
{
    testrig::ScreenRig r;
    serveData(r);
    const QString property = r.stay->current()->id;
    r.http().holdNext("GET", dataPath(property));
    Fixture f(r, std::make_shared<QString>(u"k1"_s));
    QVERIFY(QTest::qWaitFor([&] { return r.http().heldCount() == 1; }, 2000));
    QVERIFY(r.shown(u"ops-loading"_s));
    QVERIFY(!r.shown(u"ops-load-error"_s));
    QVERIFY(!r.shown(u"shown"_s));

    r.http().releaseHeld();
    QVERIFY(r.waitShown(u"shown"_s));
    QCOMPARE(r.text(u"shown"_s), property + u"/k1"_s);
    QVERIFY(!r.shown(u"ops-loading"_s));

    // A reload keeps the data on screen: no spinner while it runs, the same body afterwards.
    r.http().holdNext("GET", dataPath(property));
    QWidget *body = r.find(u"shown"_s);
    f.reload();
    QVERIFY(QTest::qWaitFor([&] { return r.http().heldCount() == 1; }, 2000));
    QVERIFY(!r.shown(u"ops-loading"_s));
    QVERIFY(r.shown(u"shown"_s));
    r.http().releaseHeld();
    QVERIFY(QTest::qWaitFor([&] { return f.builds == 2; }, 2000));
    QCOMPARE(r.find(u"shown"_s), body);
}

void LoadViewTest::firstFailureShowsTheErrorAndRetry_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<CannedReply>("refusal");
    QTest::addColumn<QString>("want"); // the table's key
    QTest::newRow("en refused") << "en" << CannedReply::error(409, u"NOT_AVAILABLE"_s)
                                << "err_not_available";
    QTest::newRow("ar server error")
        << "ar" << CannedReply::error(503, u"HTTP_503"_s) << "err_generic";
    // A reply that is not JSON is not a server refusal: the load's own text.
    QTest::newRow("fr not json") << "fr" << CannedReply::raw(200, "<html>") << "load_error";
}

void LoadViewTest::firstFailureShowsTheErrorAndRetry()
{
    QFETCH(QString, language);
    QFETCH(CannedReply, refusal);
    QFETCH(QString, want);
    testrig::ScreenRig r({.language = language});
    serveData(r);
    const QString property = r.stay->current()->id;
    r.http().intercept("GET", dataPath(property), refusal);
    Fixture f(r, std::make_shared<QString>(u"k"_s));
    QVERIFY(r.waitShown(u"ops-load-error"_s));
    const OpsStrings t = OpsStrings::forLanguage(language);
    QCOMPARE(r.text(u"ops-load-error-text"_s), t(want));
    QCOMPARE(r.text(u"ops-retry"_s), t(u"retry"_s));
    QVERIFY(!r.shown(u"ops-loading"_s));
    QVERIFY(!r.shown(u"shown"_s));

    // Retry loads again, with the spinner while it runs.
    r.http().intercept("GET", dataPath(property), [](const RecordedRequest &) {
        return CannedReply::ok(QJsonObject{{u"role"_s, u"OWNER"_s}}).after(50ms);
    });
    r.click(u"ops-retry"_s);
    QVERIFY(r.shown(u"ops-loading"_s));
    QVERIFY(!r.shown(u"ops-load-error"_s));
    QVERIFY(r.waitShown(u"shown"_s));
    QVERIFY(!r.shown(u"ops-load-error"_s));
    QVERIFY(!r.shown(u"ops-loading"_s));
}

void LoadViewTest::ownTextsWhateverTheFailure_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<CannedReply>("refusal");
    QTest::newRow("en refused") << "en" << CannedReply::error(409, u"NOT_AVAILABLE"_s);
    QTest::newRow("ar not json") << "ar" << CannedReply::raw(200, "<html>");
}

// A page's own texts stand in place of the kit's, a server's refusal included, in the view's
// language and under the page's key; Retry still loads again.
void LoadViewTest::ownTextsWhateverTheFailure()
{
    QFETCH(QString, language);
    QFETCH(CannedReply, refusal);
    testrig::ScreenRig r({.language = language});
    serveData(r);
    const QString property = r.stay->current()->id;
    r.http().intercept("GET", dataPath(property), refusal);
    Fixture f(r, std::make_shared<QString>(u"k"_s));
    f.view->setOwnTexts([](const QWidget *view) { return u"own failure "_s + uiLang(view); },
                        [](const QWidget *view) { return u"own retry "_s + uiLang(view); },
                        u"page-failed"_s);
    QVERIFY(r.waitShown(u"ops-load-error"_s));
    QCOMPARE(r.text(u"page-failed"_s), u"own failure "_s + language);
    QCOMPARE(r.text(u"ops-retry"_s), u"own retry "_s + language);
    QVERIFY(!r.find(u"ops-load-error-text"_s));

    r.http().intercept("GET", dataPath(property), CannedReply::ok(QJsonObject{}));
    r.click(u"ops-retry"_s);
    QVERIFY(r.waitShown(u"shown"_s));
    QVERIFY(!r.shown(u"ops-load-error"_s));
}

void LoadViewTest::failedReloadKeepsTheData()
{
    testrig::ScreenRig r;
    serveData(r);
    const QString property = r.stay->current()->id;
    Fixture f(r, std::make_shared<QString>(u"k"_s));
    QVERIFY(r.waitShown(u"shown"_s));
    QWidget *body = r.find(u"shown"_s);
    // A row just removed, held until the list is read again.
    BusyKeys keys;
    f.view->holdUntilRead(std::make_unique<BusyKeys::Scope>(keys, u"gone"_s));
    r.http().intercept("GET", dataPath(property), CannedReply::error(500, u"HTTP_500"_s));
    f.reload();
    QVERIFY(r.waitShown(u"ops-load-error"_s));
    // The data stays, the failure and Retry above it; the row stays held.
    QCOMPARE(r.find(u"shown"_s), body);
    QCOMPARE(r.text(u"shown"_s), property + u"/k"_s);
    QVERIFY(r.find(u"ops-load-error"_s)->geometry().bottom() < body->geometry().top());
    QVERIFY(!r.text(u"ops-load-error-text"_s).isEmpty());
    QVERIFY(testrig::enabled(r, u"ops-retry"_s));
    QVERIFY(!r.shown(u"ops-loading"_s));
    QCOMPARE(r.message(), QString()); // shown in the view, not in the message bar
    QVERIFY(keys.busy(u"gone"_s));

    // Retry, the server back: off while it reads; once in, the failure goes and so does the hold.
    r.http().intercept("GET", dataPath(property), CannedReply::ok(QJsonObject{}));
    r.http().holdNext("GET", dataPath(property));
    const int builds = f.builds;
    r.click(u"ops-retry"_s);
    QVERIFY(QTest::qWaitFor([&] { return r.http().heldCount() == 1; }, 2000));
    QVERIFY(r.shown(u"ops-load-error"_s));
    QVERIFY(!testrig::enabled(r, u"ops-retry"_s));
    QVERIFY(keys.busy(u"gone"_s));
    r.http().releaseHeld();
    QVERIFY(r.waitShown(u"ops-load-error"_s, false));
    QCOMPARE(f.builds, builds + 1);
    QCOMPARE(r.find(u"shown"_s), body);
    QVERIFY(!keys.busy(u"gone"_s));
}

void LoadViewTest::builderFailureShowsTheErrorAndRetry_data()
{
    QTest::addColumn<QString>("when"); // first load, reload over data held, rebuild
    QTest::newRow("first load") << "first";
    QTest::newRow("reload") << "reload";
    QTest::newRow("rebuild") << "rebuild";
}

// Data that the builder cannot make a page of ends in the error view, never in a spinner that
// turns for ever; Retry loads again and shows the page once the data is good.
void LoadViewTest::builderFailureShowsTheErrorAndRetry()
{
    QFETCH(QString, when);
    testrig::ScreenRig r({.language = u"fr"_s});
    serveData(r);
    const QString property = r.stay->current()->id;
    auto key = std::make_shared<QString>(u"k"_s);
    Fixture f(r, key);
    f.refuse = when == u"first";
    if (when != u"first") {
        QVERIFY(r.waitShown(u"shown"_s));
        f.refuse = true;
        if (when == u"reload")
            f.reload();
        else
            f.view->rebuild();
    }
    QVERIFY(r.waitShown(u"ops-load-error"_s));
    const OpsStrings t = OpsStrings::forLanguage(u"fr"_s);
    QCOMPARE(r.text(u"ops-load-error-text"_s), t(u"load_error"_s));
    QVERIFY(!r.shown(u"ops-loading"_s));
    QVERIFY(!r.shown(u"shown"_s));
    QVERIFY(!f.view->hasData());
    QVERIFY(!f.view->isLoading());

    f.refuse = false;
    const int asked = r.http().count("GET", dataPath(property));
    r.click(u"ops-retry"_s);
    QVERIFY(r.waitShown(u"shown"_s));
    QCOMPARE(r.text(u"shown"_s), property + u"/k"_s);
    QCOMPARE(r.http().count("GET", dataPath(property)), asked + 1);
    QVERIFY(!r.shown(u"ops-load-error"_s));
    QVERIFY(!r.shown(u"ops-loading"_s));
}

// A rebuild builds the body again from the data held without asking the server; without data
// it builds nothing and the spinner stays.
void LoadViewTest::rebuildUsesTheDataHeld()
{
    testrig::ScreenRig r;
    serveData(r);
    const QString path = dataPath(r.stay->current()->id);
    r.http().holdNext("GET", path);
    Fixture f(r, std::make_shared<QString>(u"k"_s));
    QVERIFY(QTest::qWaitFor([&] { return r.http().heldCount() == 1; }, 2000));
    f.view->rebuild();
    QCOMPARE(f.builds, 0);
    QVERIFY(r.shown(u"ops-loading"_s));

    r.http().releaseHeld();
    QVERIFY(r.waitShown(u"shown"_s));
    QWidget *body = r.find(u"shown"_s);
    f.view->rebuild();
    QCOMPARE(f.builds, 2);
    QCOMPARE(r.find(u"shown"_s), body);
    QVERIFY(!r.shown(u"ops-loading"_s));
    QVERIFY(!f.view->isLoading());
    QCOMPARE(r.http().count("GET", path), 1);
}

void LoadViewTest::lateAnswerForAnOldKeyIsDropped()
{
    testrig::ScreenRig r;
    serveData(r);
    const QString property = r.stay->current()->id;
    auto key = std::make_shared<QString>(u"march"_s);
    r.http().holdNext("GET", dataPath(property));
    Fixture f(r, key);
    QVERIFY(QTest::qWaitFor([&] { return r.http().heldCount() == 1; }, 2000));

    *key = u"april"_s;
    f.view->setKey(*key);
    QVERIFY(r.waitShown(u"shown"_s));
    QCOMPARE(r.text(u"shown"_s), property + u"/april"_s);

    // The answer for March arrives last and is dropped.
    r.http().releaseHeld();
    QVERIFY(QTest::qWaitFor([&] { return r.http().count("GET", dataPath(property)) == 2; }, 2000));
    testing::settle(100ms);
    QCOMPARE(r.text(u"shown"_s), property + u"/april"_s);
    QCOMPARE(f.builds, 1);
}

void LoadViewTest::lateAnswerForAnOldPropertyIsDropped()
{
    testrig::ScreenRig r({.start = false});
    r.startAs(u"OWNER"_s, {u"bookings.view"_s}, true);
    serveData(r);
    QCOMPARE(r.stay->properties().size(), 2);
    const PropertyRef first = *r.stay->current();
    const PropertyRef second =
        r.stay->properties().at(r.stay->properties().at(0).id == first.id ? 1 : 0);
    Fixture f(r, std::make_shared<QString>(u"k"_s));
    QVERIFY(r.waitShown(u"shown"_s));
    QCOMPARE(r.text(u"shown"_s), first.id + u"/k"_s);

    // A reload for the first property is on its way when the user switches.
    r.http().holdNext("GET", dataPath(first.id));
    f.reload();
    QVERIFY(QTest::qWaitFor([&] { return r.http().heldCount() == 1; }, 2000));
    r.http().holdNext("GET", dataPath(second.id));
    startStep(r.stay->select(second));
    // The first property's data is gone from the screen as soon as the second is selected.
    QVERIFY(QTest::qWaitFor([&] { return r.stay->current()->id == second.id; }, 2000));
    QVERIFY(!r.shown(u"shown"_s));
    QVERIFY(r.shown(u"ops-loading"_s));

    QVERIFY(QTest::qWaitFor([&] { return r.http().heldCount() == 2; }, 2000));
    r.http().releaseHeld(); // the first property's answer comes first, then the second's
    QVERIFY(r.waitShown(u"shown"_s));
    testing::settle(100ms);
    QCOMPARE(r.text(u"shown"_s), second.id + u"/k"_s);
}

void LoadViewTest::overlappingReloadsLetTheNewestWin()
{
    testrig::ScreenRig r;
    serveData(r);
    const QString property = r.stay->current()->id;
    auto key = std::make_shared<QString>(u"first"_s);
    Fixture f(r, key);
    QVERIFY(r.waitShown(u"shown"_s));

    r.http().holdNext("GET", dataPath(property));
    *key = u"older"_s;
    f.reload();
    QVERIFY(QTest::qWaitFor([&] { return r.http().heldCount() == 1; }, 2000));
    *key = u"newer"_s;
    f.reload();
    QVERIFY(QTest::qWaitFor([&] { return r.text(u"shown"_s) == property + u"/newer"_s; }, 2000));
    r.http().releaseHeld();
    QVERIFY(QTest::qWaitFor([&] { return r.http().count("GET", dataPath(property)) == 3; }, 2000));
    testing::settle(100ms);
    QCOMPARE(r.text(u"shown"_s), property + u"/newer"_s);
}

void LoadViewTest::aBodyDroppedIsDeletedOnlyWhenNotGivenBack_data()
{
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QString>("drop"); // "key", "property" or "broken": what drops the body
    QTest::newRow("kept, new key") << true << "key";
    QTest::newRow("kept, another property") << true << "property";
    QTest::newRow("kept, a row that could not be made") << true << "broken";
    QTest::newRow("made each time, new key") << false << "key";
    QTest::newRow("made each time, a row that could not be made") << false << "broken";
}

// A body the builder gives back every time (a card its page keeps and fills) outlives whatever
// drops it from the view and shows the new data once read; one made for the view goes once the
// builder has made another. Either way, nothing stale stays on screen meanwhile.
void LoadViewTest::aBodyDroppedIsDeletedOnlyWhenNotGivenBack()
{
    QFETCH(bool, keep);
    QFETCH(QString, drop);
    testrig::ScreenRig r({.start = drop != u"property"});
    if (drop == u"property")
        r.startAs(u"OWNER"_s, {u"bookings.view"_s}, true);
    serveData(r);
    const PropertyRef first = *r.stay->current();
    auto key = std::make_shared<QString>(u"march"_s);
    Fixture f(r, key);
    f.keep = keep;
    QVERIFY(r.waitShown(u"shown"_s));
    QPointer<QLabel> before = f.made.constLast();
    QCOMPARE(before->text(), first.id + u"/march"_s);

    // The new key's read held back: the body is dropped meanwhile.
    QString property = first.id;
    if (drop == u"key") {
        r.http().holdNext("GET", dataPath(property));
        *key = u"april"_s;
        f.view->setKey(*key);
    } else if (drop == u"property") {
        const QList<PropertyRef> all = r.stay->properties();
        const PropertyRef second = all.at(all.at(0).id == first.id ? 1 : 0);
        property = second.id;
        r.http().holdNext("GET", dataPath(property));
        startStep(r.stay->select(second));
    } else {
        f.view->bodyFailed(std::make_exception_ptr(FormatError(u"count: expected a number"_s)));
        QVERIFY(r.waitShown(u"ops-load-error"_s));
        r.http().holdNext("GET", dataPath(property));
        r.click(u"ops-retry"_s);
    }
    QVERIFY(QTest::qWaitFor([&] { return r.http().heldCount() == 1; }, testing::kPatienceMs));
    testing::drain();
    QVERIFY(!r.shown(u"shown"_s));
    QVERIFY(before); // set aside, not deleted: the builder may give it back
    r.http().releaseHeld();
    QVERIFY(r.waitShown(u"shown"_s));
    testing::drain();
    const QString want = property + u'/' + *key;
    QCOMPARE(r.text(u"shown"_s), want);
    if (keep) {
        QVERIFY(before);
        QCOMPARE(r.find(u"shown"_s), before.data());
        QVERIFY(before->isVisible());
    } else {
        QVERIFY(!before);
        QCOMPARE(f.made.constLast()->text(), want);
    }
    // Once more under the first key: still the one body (or a third one).
    if (drop == u"key") {
        *key = u"march"_s;
        f.view->setKey(*key);
        QVERIFY(QTest::qWaitFor([&] { return r.text(u"shown"_s) == first.id + u"/march"_s; },
                                testing::kPatienceMs));
        QCOMPARE(r.find(u"shown"_s) == before.data(), keep);
    }
}

QTEST_MAIN(LoadViewTest)
#include "tst_load_view.moc"
