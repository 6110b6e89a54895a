/*
 * Tests how photos are addressed, shown and changed: photoUrl joining paths to the API origin,
 * PhotoStrip controls by photo count and busy state, and NetPhoto fetching and caching against a
 * fake server. It also runs a full add, make-cover and remove flow against the development server.
 * PhotoOwner acts as a unit screen would: it keeps the photo list, uploads the picked bytes and
 * saves the new list on the unit. After each change it replaces its list with what the server
 * returns and rebuilds the strip. It counts each finished add or save, successful or not, so tests
 * can wait on that count. cleanup clears the shared photo cache between tests.
 */
#include "more_images.h"
#include "support/screen_rig.h"

#include "data/api_exception.h"
#include "l10n/tables/more_strings.h"
#include "support/fake_server.h"
#include "ui/kit/net_photo.h"
#include "ui/kit/photo_strip.h"

#include <QBuffer>
#include <QPointer>

namespace {
// The owner of a unit's photos as the unit screens are: it uploads the picked bytes, saves the
// new list on the unit, reorders and removes, and shows what failed.
class PhotoOwner : public QWidget
{
public:
    // The layout must exist before rebuild, which adds the first strip to it.
    PhotoOwner(StayApi *api, QString orgId, QString unitId)
        : m_api(api), m_orgId(std::move(orgId)), m_unitId(std::move(unitId))
    {
        new QVBoxLayout(this);
        rebuild();
    }

    // photos is the list the server last returned; nextBytes and nextName are what the add tile
    // uploads; finished counts completed adds and saves, failures included.
    QStringList photos;
    QByteArray nextBytes;
    QString nextName = QStringLiteral("photo.png");
    int finished = 0;

private:
    void rebuild()
    {
        // The strip takes its list, actions and busy flag at construction, so each change builds a
        // new strip in place of the old one.
        delete m_strip;
        PhotoStrip::Actions actions;
        actions.add = [this] { add(); };
        actions.remove = [this](int i) {
            // Works on a copy: photos only changes once the server answers with the saved unit.
            QStringList list = photos;
            list.removeAt(i);
            save(list);
        };
        actions.makeCover = [this](int i) {
            QStringList list = photos;
            // Moves the chosen photo to the front: [a, b, c] with i = 2 gives [c, a, b].
            list.move(i, 0);
            save(list);
        };
        m_strip = new PhotoStrip(photos, actions, m_busy, this);
        layout()->addWidget(m_strip);
        m_strip->show(); // at once, not when the layout gets to it
    }

    QCoro::Task<> add()
    {
        // The widget can be destroyed while a request is awaited, so each step after an await
        // checks self first.
        QPointer<PhotoOwner> self(this);
        // The strip is rebuilt busy, so the add tile ignores taps during the upload.
        m_busy = true;
        rebuild();
        try {
            const QString url = co_await m_api->uploadImage(m_orgId, nextBytes, nextName);
            if (!self)
                co_return;
            QStringList list = photos;
            list.append(url);
            // A failure while saving the list is caught by the same handler as a failed upload.
            co_await store(list);
        } catch (const ApiException &e) {
            if (self)
                showMessage(window(), photoErrorText(MoreStrings::of(this), e.code));
        }
        if (!self)
            co_return;
        // Busy is cleared and finished counted after failure as well as success, which
        // uploadErrorsAreTold relies on.
        m_busy = false;
        rebuild();
        ++finished;
    }

    QCoro::Task<> save(QStringList list)
    {
        QPointer<PhotoOwner> self(this);
        try {
            co_await store(list);
        } catch (const ApiException &e) {
            if (self)
                showMessage(window(), photoErrorText(MoreStrings::of(this), e.code));
        }
        if (!self)
            co_return;
        rebuild();
        ++finished;
    }

    // Sends {"photos": [...]} and takes the server's saved list as the new photos; exceptions pass
    // to the caller.
    QCoro::Task<> store(QStringList list)
    {
        const QJsonObject body{{QStringLiteral("photos"), QJsonArray::fromStringList(list)}};
        const StayUnit unit = co_await m_api->updateUnit(m_orgId, m_unitId, body);
        photos = unit.photos;
    }

    StayApi *m_api;
    QString m_orgId;
    QString m_unitId;
    bool m_busy = false;
    QPointer<PhotoStrip> m_strip;
};

// True only when photo-0 to photo-(count-1) all exist and have loaded; a missing view counts as
// not loaded.
bool allLoaded(const testrig::ScreenRig &rig, int count)
{
    for (int i = 0; i < count; ++i) {
        auto *photo = rig.find<NetPhoto>(QStringLiteral("photo-%1").arg(i));
        if (!photo || photo->state() != NetPhoto::State::loaded)
            return false;
    }
    return true;
}
} // namespace

class TestPhotoViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Without clearing, photos cached by one test would show as loaded at once in the next.
    void cleanup() { PhotoLoader::instance()->clear(); }

    // Only the base's origin is kept: for a base ending in /v1, the path /media/a.jpg becomes the
    // origin followed by /media/a.jpg.
    void photoUrlJoinsPathsToTheOrigin_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("url");
        QTest::newRow("slash under a base path") << "https://api.quelmar.example/v1"
                                                 << "/media/a.jpg"
                                                 << "https://api.quelmar.example/media/a.jpg";
        QTest::newRow("no slash") << "https://api.quelmar.example/v1"
                                  << "media/a.jpg"
                                  << "https://api.quelmar.example/media/a.jpg";
        QTest::newRow("port kept") << "http://127.0.0.1:8787/v1/"
                                   << "/m/b.png"
                                   << "http://127.0.0.1:8787/m/b.png";
        QTest::newRow("https address unchanged") << "http://127.0.0.1:8787/v1"
                                                 << "https://cdn.example/x.webp"
                                                 << "https://cdn.example/x.webp";
        QTest::newRow("http address unchanged") << "http://127.0.0.1:8787/v1"
                                                << "http://cdn.example/x.webp"
                                                << "http://cdn.example/x.webp";
        // Joined as text: a path that looks like another host stays a path of this origin.
        QTest::newRow("double slash stays on the origin")
            << "https://api.quelmar.example/v1"
            << "//evil.example/x.png"
            << "https://api.quelmar.example//evil.example/x.png";
        // Credentials in the base do not reach the photo URL.
        QTest::newRow("user information dropped") << "https://user:pw@api.quelmar.example/v1"
                                                  << "/a.png"
                                                  << "https://api.quelmar.example/a.png";
    }
    void photoUrlJoinsPathsToTheOrigin()
    {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(QString, url);
        QCOMPARE(photoUrl(base, path), url);
        // Also compares hosts as QUrl parses them, so a joined string that would point elsewhere
        // fails even if the text looked right.
        QCOMPARE(QUrl(photoUrl(base, path)).host(), QUrl(url).host());
    }

    // Badge, make-cover buttons and the add tile by the number of photos.
    void stripShowsItsControlsByCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("badge");
        QTest::addColumn<bool>("addTile");
        // The badge appears from two photos; the add tile disappears from ten on.
        QTest::newRow("none") << 0 << false << true;
        QTest::newRow("one") << 1 << false << true;
        QTest::newRow("two") << 2 << true << true;
        QTest::newRow("nine") << 9 << true << true;
        QTest::newRow("ten") << 10 << true << false;
        QTest::newRow("twelve, all shown") << 12 << true << false;
    }
    void stripShowsItsControlsByCount()
    {
        QFETCH(int, count);
        QFETCH(bool, badge);
        QFETCH(bool, addTile);
        QStringList photos;
        for (int i = 0; i < count; ++i)
            photos << QStringLiteral("http://127.0.0.1:9/p%1.png").arg(i);
        PhotoStrip strip(photos, {}, false);
        for (int i = 0; i < count; ++i) {
            QVERIFY(strip.findChild<NetPhoto *>(QStringLiteral("photo-%1").arg(i)));
            QVERIFY(strip.findChild<QWidget *>(QStringLiteral("photo-remove-%1").arg(i)));
            // Every photo but the first has a make-cover button, since the first is already the
            // cover.
            QCOMPARE(bool(strip.findChild<QWidget *>(QStringLiteral("photo-cover-%1").arg(i))),
                     i > 0);
        }
        // No view beyond the count exists; the twelve row shows that all twelve photos are shown,
        // with none dropped past ten.
        QVERIFY(!strip.findChild<NetPhoto *>(QStringLiteral("photo-%1").arg(count)));
        QCOMPARE(bool(strip.findChild<QWidget *>(QStringLiteral("photo-cover-badge"))), badge);
        QCOMPARE(bool(strip.findChild<QWidget *>(QStringLiteral("photo-add"))), addTile);
    }

    // While busy the add tile turns and ignores taps; the other buttons still report theirs.
    void busyStripIgnoresTheAddTile()
    {
        int adds = 0;
        QList<int> removed;
        PhotoStrip::Actions actions;
        actions.add = [&adds] { ++adds; };
        actions.remove = [&removed](int i) { removed << i; };
        PhotoStrip strip({QStringLiteral("http://127.0.0.1:9/a.png"),
                          QStringLiteral("http://127.0.0.1:9/b.png")},
                         actions, true);
        strip.show();
        auto *add = strip.findChild<QAbstractButton *>(QStringLiteral("photo-add"));
        QVERIFY(add->findChild<QWidget *>(QStringLiteral("photo-add-busy")));
        // The busy add tile ignores the click, while remove-1 still reports index 1.
        QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
        QCOMPARE(adds, 0);
        auto *remove = strip.findChild<QAbstractButton *>(QStringLiteral("photo-remove-1"));
        QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
        QCOMPARE(removed, QList<int>{1});
    }

    // Photos are read without the user's token; one that cannot be read shows the placeholder.
    void photosAreFetchedWithoutTokenAndFailuresShow()
    {
        FakeServer cdn;
        CannedReply png = CannedReply::raw(200, encodedImage("PNG"));
        png.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "image/png"));
        cdn.on("GET", QStringLiteral("/m/ok.png"), png);
        // Answered 200 with a body that is not an image, so decoding fails; /m/missing.png has no
        // route, so its fetch fails too.
        cdn.on("GET", QStringLiteral("/m/broken.png"), CannedReply::raw(200, "not an image"));
        QJsonObject config{{QStringLiteral("apiUrl"), cdn.baseUrl()}};
        // Points apiUrl at the fake server so that relative photo paths resolve there;
        // resetToDefaults puts it back at the end.
        Env::apply(QString::fromUtf8(QJsonDocument(config).toJson()));
        NetPhoto ok(QStringLiteral("/m/ok.png"), 72);
        // The path without a leading slash still resolves against the same origin.
        NetPhoto broken(QStringLiteral("m/broken.png"), 72);
        NetPhoto missing(QStringLiteral("/m/missing.png"), 72);
        QTRY_COMPARE(ok.state(), NetPhoto::State::loaded);
        QTRY_COMPARE(broken.state(), NetPhoto::State::failed);
        QTRY_COMPARE(missing.state(), NetPhoto::State::failed);
        QCOMPARE(ok.url(), cdn.origin() + QStringLiteral("/m/ok.png"));
        // No fetch carries an authorization header.
        for (const RecordedRequest &r : cdn.requests())
            QVERIFY(!r.hasHeader("authorization"));
        // Another view of the same photo reads it from memory.
        NetPhoto again(QStringLiteral("/m/ok.png"), 40);
        // Loaded at once at another size, with a single GET recorded for the path.
        QCOMPARE(again.state(), NetPhoto::State::loaded);
        QCOMPARE(cdn.count("GET", QStringLiteral("/m/ok.png")), 1);
        Env::resetToDefaults();
    }

    // A unit's photos against the development server: added (PNG, JPEG, WEBP), made cover and
    // removed, each change shown again from the saved list.
    void photoAddedMadeCoverAndRemoved()
    {
        testrig::ScreenRig rig({.size = QSize(900, 900), .start = false});
        rig.startAs(QStringLiteral("OWNER"), Me::allPermissions());
        const QString unitId = rig.stay->units().first().id;
        // The owner has no parent until rig.show places it.
        auto *owner = new PhotoOwner(rig.api.get(), rig.stay->current()->id, unitId);
        rig.show(owner);
        QVERIFY(rig.shown(QStringLiteral("photo-add")));

        const std::pair<const char *, const char *> files[] = {
            {"PNG", "a.png"}, {"JPEG", "b.jpg"}, {"WEBP", "c.webp"}};
        for (const auto &[format, name] : files) {
            owner->nextBytes = encodedImage(format);
            // The format is the failure message, so an encoder that yields no bytes names itself.
            QVERIFY2(!owner->nextBytes.isEmpty(), format);
            owner->nextName = QString::fromLatin1(name);
            const int before = owner->finished;
            rig.click(QStringLiteral("photo-add"));
            // Waiting on finished covers both the upload and the list save that follows it.
            QTRY_COMPARE(owner->finished, before + 1);
        }
        QCOMPARE(owner->photos.size(), 3);
        QTRY_VERIFY(allLoaded(rig, 3));
        QVERIFY(rig.shown(QStringLiteral("photo-cover-badge")));
        const QStringList added = owner->photos;

        int before = owner->finished;
        // With [a, b, c] saved, cover-2 gives [c, a, b].
        rig.click(QStringLiteral("photo-cover-2"));
        QTRY_COMPARE(owner->finished, before + 1);
        QCOMPARE(owner->photos, (QStringList{added[2], added[0], added[1]}));
        QCOMPARE(rig.find<NetPhoto>(QStringLiteral("photo-0"))->url(),
                 photoUrl(Env::apiUrl(), added[2]));

        before = owner->finished;
        // Removing the cover, c, leaves [a, b].
        rig.click(QStringLiteral("photo-remove-0"));
        QTRY_COMPARE(owner->finished, before + 1);
        QCOMPARE(owner->photos, (QStringList{added[0], added[1]}));
        // What the server keeps is what the strip shows.
        const QList<StayUnit> units = testing::run(rig.api->units(rig.stay->current()->id));
        for (const StayUnit &u : units) {
            if (u.id == unitId)
                QCOMPARE(u.photos, owner->photos);
        }
        QTRY_VERIFY(allLoaded(rig, 2));
    }

    // The upload refusals of the server, and no server at all, each in its own words.
    void uploadErrorsAreTold_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("text");
        QTest::newRow("format") << "en"
                                << "format"
                                << "Accepted formats: JPEG, PNG or WEBP.";
        QTest::newRow("size") << "en"
                              << "size"
                              << "The image is larger than 5 MB.";
        QTest::newRow("count") << "en"
                               << "count"
                               << "Photo limit reached; delete some.";
        QTest::newRow("network") << "en"
                                 << "network"
                                 << "Cannot reach the server. Make sure it is running.";
        QTest::newRow("format fr") << "fr"
                                   << "format"
                                   << "Formats acceptés : JPEG, PNG ou WEBP.";
        QTest::newRow("size ar") << "ar"
                                 << "size" << QString::fromUtf8("حجم الصورة أكبر من 5 ميغابايت.");
    }
    void uploadErrorsAreTold()
    {
        QFETCH(QString, language);
        QFETCH(QString, failure);
        QFETCH(QString, text);
        testrig::ScreenRig rig({.language = language, .size = QSize(900, 900), .start = false});
        rig.startAs(QStringLiteral("OWNER"), Me::allPermissions());
        const QString orgId = rig.stay->current()->id;
        const QString unitId = rig.stay->units().first().id;
        auto *owner = new PhotoOwner(rig.api.get(), orgId, unitId);
        owner->nextBytes = encodedImage("PNG");
        if (failure == QLatin1String("format")) {
            owner->nextBytes = "%PDF-1.4 not a picture";
        } else if (failure == QLatin1String("size")) {
            // 5 MiB of zero bytes after a valid PNG puts the body over the limit.
            owner->nextBytes.append(QByteArray(5 * 1024 * 1024, '\0'));
        } else if (failure == QLatin1String("count")) {
            // The property already holds as many images as the server keeps.
            for (int i = 0; i < 100; ++i)
                testing::run(rig.api->uploadImage(orgId, owner->nextBytes, "p.png"));
        }
        rig.show(owner);
        if (failure == QLatin1String("network"))
            rig.server.reset();
        rig.click(QStringLiteral("photo-add"));
        // finished reaches 1 on failure too, since add counts it after the error message.
        QTRY_COMPARE(owner->finished, 1);
        QCOMPARE(rig.message(), text);
        // Busy has been cleared, so the add tile can be used again after a failure.
        QVERIFY(rig.find<QAbstractButton>(QStringLiteral("photo-add"))->isEnabled());
    }

    void photoErrorTextByCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("unsupported") << "UNSUPPORTED_FILE"
                                     << "Accepted formats: JPEG, PNG or WEBP.";
        QTest::newRow("file") << "FILE_TOO_LARGE"
                              << "The image is larger than 5 MB.";
        QTest::newRow("payload") << "PAYLOAD_TOO_LARGE"
                                 << "The image is larger than 5 MB.";
        // HTTP_413 reads the same as the two size codes; HTTP_500 and an empty code fall to the
        // general text.
        QTest::newRow("413") << "HTTP_413"
                             << "The image is larger than 5 MB.";
        QTest::newRow("count") << "TOO_MANY_IMAGES"
                               << "Photo limit reached; delete some.";
        QTest::newRow("network") << "NETWORK"
                                 << "Cannot reach the server. Make sure it is running.";
        QTest::newRow("other") << "HTTP_500"
                               << "Couldn't upload the photo. Try again.";
        QTest::newRow("empty") << ""
                               << "Couldn't upload the photo. Try again.";
    }
    void photoErrorTextByCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QCOMPARE(photoErrorText(MoreStrings::forLanguage(QStringLiteral("en")), code), text);
    }

    // The strip in both directions, for a person to look at.
    void writesScreenshots_data() { testrig::languageRows(); }
    void writesScreenshots()
    {
        QFETCH(QString, language);
        testrig::ScreenRig rig({.language = language, .size = QSize(900, 900), .start = false});
        rig.startAs(QStringLiteral("OWNER"), Me::allPermissions());
        const QString orgId = rig.stay->current()->id;
        QStringList photos;
        for (QColor c : {QColor(Qt::darkCyan), QColor(Qt::darkYellow), QColor(Qt::darkRed)})
            photos << testing::run(rig.api->uploadImage(orgId, encodedImage("PNG", c), "p.png"));
        // A fourth path that the server does not hold, so the strip shows three loaded photos and
        // one failed one.
        photos << QStringLiteral("/media/missing.png");
        rig.window->resize(520, 200);
        rig.show(new PhotoStrip(photos, {}, false));
        QTRY_VERIFY(allLoaded(rig, 3));
        QTRY_COMPARE(rig.find<NetPhoto>(QStringLiteral("photo-3"))->state(),
                     NetPhoto::State::failed);
        rig.screenshot(QStringLiteral("photo-strip"));
    }
};

QTEST_MAIN(TestPhotoViews)
#include "tst_photo_views.moc"
