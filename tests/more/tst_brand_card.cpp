/*
 * Tests the brand card, which shows one row per brand image kind with its image, a busy state
 * while a change runs, and a message once the change ends. BrandFixture starts a rig as an owner
 * with every permission and seeds images through the API before the card is shown. It then builds
 * the card, with or without an image picker. Each test waits for the card's first read through
 * loaded(), clicks buttons by key, and checks which widgets are shown or enabled, busyKind() and
 * the rig's message. Failure cases steer the rig's HTTP layer: a read answered with 500, a held
 * PUT, or a server taken away.
 */
#include "more_images.h"
#include "support/screen_rig.h"

#include "data/ruvo_rado_api.h"
#include "l10n/tables/ops_strings.h"
#include "ui/kit/net_photo.h"
#include "ui/more/brand_card.h"

#include <QBuffer>

namespace {
// Keeps the rig, the selected organisation's id, the card and the image the picker will hand back
// next; picks counts how often the picker ran.
struct BrandFixture
{
    // The rig is built with start false so that startAs can set role and permissions before the
    // card exists; orgId is then read from the stay's current selection.
    explicit BrandFixture(bool withPicker, const QString &language = QStringLiteral("en"))
        : rig({.language = language, .size = QSize(900, 900), .start = false})
    {
        rig.startAs(QStringLiteral("OWNER"), Me::allPermissions());
        orgId = rig.stay->current()->id;
        // Left empty when withPicker is false; rowsFollowTheFirstReading relies on that fixture to
        // find no upload buttons.
        PropertyBrandCard::ImagePicker picker;
        if (withPicker) {
            // Each call counts a pick and hands back whatever nextImage holds at that moment, so a
            // test sets nextImage before clicking; an empty optional acts as a cancelled pick.
            picker = [this]() -> QCoro::Task<std::optional<PickedImage>> {
                ++picks;
                return next();
            };
        }
        // The card gets no parent here; rig.show later puts it in the window.
        card = new PropertyBrandCard(rig.stay.get(), nullptr, picker);
    }

    QCoro::Task<std::optional<PickedImage>> next() { co_return nextImage; }

    // Seeds the server directly through the API and blocks in testing::run until the upload is
    // done, so a card shown afterwards sees the image on its first read.
    void upload(BrandKind kind, QColor color)
    {
        testing::run(
            rig.api->gaps()->uploadBrand(orgId, kind, encodedImage("PNG", color), "brand.png"));
    }

    // A missing button counts as off, the same as a disabled one.
    bool enabled(const QString &key) const
    {
        auto *button = rig.find<QAbstractButton>(key);
        return button && button->isEnabled();
    }

    testrig::ScreenRig rig;
    QString orgId;
    PropertyBrandCard *card;
    std::optional<PickedImage> nextImage;
    int picks = 0;
};
} // namespace

class TestBrandCard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Title and hint first; then a row per kind, with the image or the empty square. In test
    // mode there are no upload buttons.
    void rowsFollowTheFirstReading()
    {
        BrandFixture f(false);
        f.upload(BrandKind::cover, Qt::darkGreen);
        f.rig.show(f.card);
        // Straight after show the first read has not come back, so the title is already there but
        // no kind row is, neither the empty square nor the image.
        QVERIFY(!f.card->loaded());
        QVERIFY(f.rig.shown(QStringLiteral("settings-brand")));
        QVERIFY(!f.rig.shown(QStringLiteral("brand-LOGO-none")));
        QVERIFY(!f.rig.shown(QStringLiteral("brand-COVER-img")));
        QTRY_VERIFY(f.card->loaded());
        QVERIFY(f.rig.shown(QStringLiteral("brand-LOGO-none")));
        QVERIFY(!f.rig.shown(QStringLiteral("brand-LOGO-remove")));
        QVERIFY(f.rig.shown(QStringLiteral("brand-COVER-img")));
        QVERIFY(f.rig.shown(QStringLiteral("brand-COVER-remove")));
        QVERIFY(!f.rig.shown(QStringLiteral("brand-LOGO-upload")));
        QVERIFY(!f.rig.shown(QStringLiteral("brand-COVER-upload")));
        // The photo fetch is separate from the card's read, so the image widget reaches loaded
        // only after loaded() turns true.
        QTRY_COMPARE(f.rig.find<NetPhoto>(QStringLiteral("brand-COVER-img"))->state(),
                     NetPhoto::State::loaded);
    }

    // An upload makes its row busy and every brand button waits; the new image is in place
    // when the saved message shows.
    void uploadShowsTheNewImage()
    {
        BrandFixture f(true);
        // The seeded logo gives the other row a remove button whose state can be checked during
        // the cover upload.
        f.upload(BrandKind::logo, Qt::darkBlue);
        f.rig.show(f.card);
        QTRY_VERIFY(f.card->loaded());
        QVERIFY(f.rig.shown(QStringLiteral("brand-COVER-none")));
        f.nextImage = PickedImage{QStringLiteral("cover.png"), encodedImage("PNG", Qt::darkRed)};
        f.rig.click(QStringLiteral("brand-COVER-upload"));
        // One pick right after the click shows that the picker runs during the click, before the
        // upload starts.
        QCOMPARE(f.picks, 1);
        QCOMPARE(f.card->busyKind(), std::optional<BrandKind>(BrandKind::cover));
        QVERIFY(f.rig.shown(QStringLiteral("brand-COVER-busy")));
        QVERIFY(!f.rig.shown(QStringLiteral("brand-LOGO-busy")));
        // While the cover uploads, the other row's buttons are off too, not only the busy row's.
        for (const char *key : {"brand-COVER-upload", "brand-LOGO-upload", "brand-LOGO-remove"})
            QVERIFY2(!f.enabled(QString::fromLatin1(key)), key);
        const QString saved =
            OpsStrings::forLanguage(QStringLiteral("en"))(QStringLiteral("brand_saved"));
        QTRY_COMPARE(f.rig.message(), saved);
        QVERIFY(f.rig.shown(QStringLiteral("brand-COVER-img")));
        // The busy kind clears after the message, so this waits again rather than assuming both
        // happen at once.
        QTRY_VERIFY(!f.card->busyKind());
        for (const char *key :
             {"brand-COVER-upload", "brand-COVER-remove", "brand-LOGO-upload", "brand-LOGO-remove"})
            QVERIFY2(f.enabled(QString::fromLatin1(key)), key);
        // The server is read directly so that the shown URL can be matched against photoUrl of the
        // stored cover path.
        const BrandImages images = testing::run(f.rig.api->gaps()->brand(f.orgId));
        QVERIFY(images.cover && images.logo);
        QCOMPARE(f.rig.find<NetPhoto>(QStringLiteral("brand-COVER-img"))->url(),
                 photoUrl(Env::apiUrl(), *images.cover));

        // A cancelled picker changes nothing.
        f.nextImage.reset();
        f.rig.click(QStringLiteral("brand-LOGO-upload"));
        QCOMPARE(f.picks, 2);
        // An empty pick goes no further: the picker still ran, but no row turns busy.
        QVERIFY(!f.card->busyKind());
    }

    // What the user is told after each change, removals told as removals.
    void outcomesAreTold_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        QTest::newRow("removed") << "remove"
                                 << "Image removed.";
        // remove-gone removes the logo through the API after the card has shown it, so the card's
        // own removal is refused.
        QTest::newRow("removal refused") << "remove-gone"
                                         << "Couldn't remove the image. Try again.";
        QTest::newRow("removal without server")
            << "remove-offline"
            << "Cannot reach the server. Make sure it is running.";
        QTest::newRow("upload of another format") << "upload-pdf"
                                                  << "Accepted formats: JPEG, PNG or WEBP.";
        QTest::newRow("upload too large") << "upload-large"
                                          << "The image is larger than 5 MB.";
        QTest::newRow("upload without server")
            << "upload-offline"
            << "Cannot reach the server. Make sure it is running.";
    }
    void outcomesAreTold()
    {
        QFETCH(QString, action);
        QFETCH(QString, text);
        BrandFixture f(true);
        f.upload(BrandKind::logo, Qt::darkBlue);
        f.rig.show(f.card);
        QTRY_VERIFY(f.rig.shown(QStringLiteral("brand-LOGO-img")));
        if (action == QLatin1String("remove-gone")) // removed meanwhile elsewhere
            testing::run(f.rig.api->gaps()->removeBrand(f.orgId, BrandKind::logo));
        if (action.endsWith(QLatin1String("-offline")))
            f.rig.server.reset();
        if (action.startsWith(QLatin1String("remove"))) {
            f.rig.click(QStringLiteral("brand-LOGO-remove"));
        } else {
            QByteArray bytes = encodedImage("PNG", Qt::red);
            if (action == QLatin1String("upload-pdf"))
                bytes = "%PDF-1.7";
            if (action == QLatin1String("upload-large"))
                bytes.append(QByteArray(5 * 1024 * 1024, 'x'));
            f.nextImage = PickedImage{QStringLiteral("x.png"), bytes};
            f.rig.click(QStringLiteral("brand-LOGO-upload"));
        }
        // A 5 MB body takes seconds under the sanitizers; the wait ends as soon as it lands.
        QTRY_COMPARE_WITH_TIMEOUT(f.rig.message(), text, 30000);
        QTRY_VERIFY(!f.card->busyKind());
        // After a failure too the card shows what the server holds: the image removed
        // elsewhere is gone.
        const bool gone =
            action == QLatin1String("remove") || action == QLatin1String("remove-gone");
        QTRY_COMPARE(f.rig.shown(QStringLiteral("brand-LOGO-none")), gone);
    }

    // A change whose read after fails: the rows stay as last read under the failure with
    // Retry, the row changed with its buttons off; Retry with the server back shows what the
    // server holds and lets the row go.
    void aFailedReadAfterAChangeShowsRetry_data()
    {
        QTest::addColumn<bool>("removal");
        QTest::newRow("removal") << true;
        QTest::newRow("upload") << false;
    }
    void aFailedReadAfterAChangeShowsRetry()
    {
        QFETCH(bool, removal);
        BrandFixture f(true);
        f.upload(BrandKind::logo, Qt::darkBlue);
        f.rig.show(f.card);
        QTRY_VERIFY(f.rig.shown(QStringLiteral("brand-LOGO-img")));
        const QString before = f.rig.find<NetPhoto>(QStringLiteral("brand-LOGO-img"))->url();
        QVERIFY(!f.rig.shown(QStringLiteral("brand-load-error")));

        const QString read = QStringLiteral("/organizations/") + f.orgId + "/images/brand";
        // answerNext fails only the next read of the brand list, so the read after the change
        // fails while the later Retry read succeeds.
        f.rig.http().answerNext("GET", read, CannedReply::error(500, QStringLiteral("HTTP_500")));
        if (removal) {
            f.rig.click(QStringLiteral("brand-LOGO-remove"));
        } else {
            f.nextImage = PickedImage{QStringLiteral("logo.png"), encodedImage("PNG", Qt::red)};
            f.rig.click(QStringLiteral("brand-LOGO-upload"));
        }
        const OpsStrings ops = OpsStrings::forLanguage(QStringLiteral("en"));
        // The change itself went through, so its success message is shown even though the read
        // after it fails.
        QTRY_COMPARE(f.rig.message(), removal ? QStringLiteral("Image removed.")
                                              : ops(QStringLiteral("brand_saved")));
        QTRY_VERIFY(!f.card->busyKind());
        QVERIFY(testing::quiet(f.rig.client.get()));
        QVERIFY(f.rig.shown(QStringLiteral("brand-load-error")));
        QCOMPARE(f.rig.text(QStringLiteral("brand-load-error")), ops(QStringLiteral("load_error")));
        QVERIFY(f.rig.shown(QStringLiteral("brand-retry")));
        QVERIFY(f.enabled(QStringLiteral("brand-retry")));
        QCOMPARE(f.rig.text(QStringLiteral("brand-retry")), QStringLiteral("Retry"));
        // The row as last read, its buttons off; the other row's stay on.
        QCOMPARE(f.rig.find<NetPhoto>(QStringLiteral("brand-LOGO-img"))->url(), before);
        QVERIFY(!f.enabled(QStringLiteral("brand-LOGO-remove")));
        QVERIFY(!f.enabled(QStringLiteral("brand-LOGO-upload")));
        QVERIFY(f.enabled(QStringLiteral("brand-COVER-upload")));

        // Retry with the server back.
        f.rig.click(QStringLiteral("brand-retry"));
        QTRY_VERIFY(!f.rig.shown(QStringLiteral("brand-load-error")));
        QVERIFY(!f.rig.shown(QStringLiteral("brand-retry")));
        QVERIFY(testing::quiet(f.rig.client.get()));
        QVERIFY(f.enabled(QStringLiteral("brand-LOGO-upload")));
        if (removal) {
            QVERIFY(f.rig.shown(QStringLiteral("brand-LOGO-none")));
            QVERIFY(!f.rig.shown(QStringLiteral("brand-LOGO-img")));
        } else {
            const BrandImages images = testing::run(f.rig.api->gaps()->brand(f.orgId));
            QCOMPARE(f.rig.find<NetPhoto>(QStringLiteral("brand-LOGO-img"))->url(),
                     photoUrl(Env::apiUrl(), *images.logo));
            // For the upload, the new read gives the row a URL different from the one shown before
            // the change.
            QVERIFY(f.rig.find<NetPhoto>(QStringLiteral("brand-LOGO-img"))->url() != before);
            QVERIFY(f.enabled(QStringLiteral("brand-LOGO-remove")));
        }
    }

    // A card closed while its change is on its way: the outcome still reaches the window, and
    // nothing breaks.
    void closedDuringAChange_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("text");
        QTest::newRow("removed") << false << "Image removed.";
        QTest::newRow("removal refused") << true << "Couldn't remove the image. Try again.";
    }
    void closedDuringAChange()
    {
        QFETCH(bool, refused);
        QFETCH(QString, text);
        BrandFixture f(true);
        f.upload(BrandKind::logo, Qt::darkBlue);
        f.rig.show(f.card);
        QTRY_VERIFY(f.rig.shown(QStringLiteral("brand-LOGO-img")));
        // A removal goes out as a PUT to this path.
        const QString path = QStringLiteral("/organizations/") + f.orgId + "/images/logo";
        if (refused)
            f.rig.http().intercept("PUT", path, CannedReply::error(500, QStringLiteral("DOWN")));
        // holdNext keeps the next PUT unanswered until releaseHeld, so the card can be deleted
        // while its request is in flight.
        f.rig.http().holdNext("PUT", path);
        f.rig.click(QStringLiteral("brand-LOGO-remove"));
        QTRY_COMPARE(f.rig.http().heldCount(), 1);
        delete f.card;
        f.rig.http().releaseHeld();
        // The message still reaches the window after the card is gone, in both the removed and the
        // refused case.
        QTRY_COMPARE(f.rig.message(), text);
    }

    void writesScreenshots_data() { testrig::languageRows(); }
    void writesScreenshots()
    {
        QFETCH(QString, language);
        BrandFixture f(true, language);
        f.upload(BrandKind::cover, Qt::darkCyan);
        // Set before show so that the screenshot has a fixed size in every language.
        f.rig.window->resize(520, 330);
        f.rig.show(f.card);
        QTRY_VERIFY(f.card->loaded());
        QTRY_COMPARE(f.rig.find<NetPhoto>(QStringLiteral("brand-COVER-img"))->state(),
                     NetPhoto::State::loaded);
        f.rig.screenshot(QStringLiteral("brand-card"));
    }
};

QTEST_MAIN(TestBrandCard)
#include "tst_brand_card.moc"
