/*
 * Tests how LocaleController picks its starting language, when set() changes it, and how open()
 * reads and writes the choice in a QSettings store. set() must save through the callback before
 * emitting changed, and must do neither for an unsupported, empty or unchanged code. Each store()
 * call builds fresh settings over a file in the temporary folder, so reopening a file reads back
 * what an earlier controller wrote.
 */
#include "state/locale_controller.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestLocaleController : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // The folder lives as long as the test object, so a file keeps its contents from one test
    // function to the next.
    std::shared_ptr<QSettings> store(const QString &name = u"prefs.ini"_s)
    {
        return std::make_shared<QSettings>(m_dir.filePath(name), QSettings::IniFormat);
    }

private Q_SLOTS:
    void initial_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("language");
        // Only the exact lowercase codes ar, fr and en are taken; anything else, including fr_FR
        // and EN, gives Arabic.
        QTest::newRow("nothing") << QString() << u"ar"_s;
        QTest::newRow("fr") << u"fr"_s << u"fr"_s;
        QTest::newRow("en") << u"en"_s << u"en"_s;
        QTest::newRow("unsupported") << u"de"_s << u"ar"_s;
        QTest::newRow("with a country") << u"fr_FR"_s << u"ar"_s;
        QTest::newRow("capitals") << u"EN"_s << u"ar"_s;
    }
    void initial()
    {
        QFETCH(QString, initial);
        QFETCH(QString, language);
        LocaleController controller(initial);
        QCOMPARE(controller.language(), language);
        QCOMPARE(controller.locale().language(), QLocale(language).language());
    }

    void setIgnoresWhatIsNotAChange_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("unsupported") << u"de"_s;
        QTest::newRow("empty") << QString();
        // Setting the language that is already current counts as no change.
        QTest::newRow("current") << u"fr"_s;
    }
    void setIgnoresWhatIsNotAChange()
    {
        QFETCH(QString, code);
        int persisted = 0;
        LocaleController controller(u"fr"_s, [&](const QString &) { ++persisted; });
        QSignalSpy changed(&controller, &LocaleController::changed);
        controller.set(code);
        QCOMPARE(controller.language(), u"fr"_s);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(persisted, 0);
    }

    void setPersistsThenNotifies()
    {
        QStringList events;
        // The callback and the changed signal append to one list, so the order of the two can be
        // compared.
        LocaleController controller({}, [&](const QString &code) { events << u"save "_s + code; });
        connect(&controller, &LocaleController::changed, this,
                [&] { events << u"changed "_s + controller.language(); });
        controller.set(u"en"_s);
        controller.set(u"ar"_s);
        // For each call the save comes before changed, and each call saves once.
        QCOMPARE(events,
                 (QStringList{u"save en"_s, u"changed en"_s, u"save ar"_s, u"changed ar"_s}));
    }

    void choiceSurvivesARestart()
    {
        {
            // The block ends the first controller before the file is read again through new
            // settings objects.
            auto controller = LocaleController::open(store());
            QCOMPARE(controller->language(), u"ar"_s);
            controller->set(u"fr"_s);
        }
        // The choice is stored under kPreferenceKey as the bare code.
        QCOMPARE(store()->value(LocaleController::kPreferenceKey).toString(), u"fr"_s);
        auto reopened = LocaleController::open(store());
        QCOMPARE(reopened->language(), u"fr"_s);
    }

    void storedGarbageIsIgnored()
    {
        auto prefs = store(u"garbage.ini"_s);
        // sync() writes the value to the file before another settings object reads it.
        prefs->setValue(LocaleController::kPreferenceKey, u"klingon"_s);
        prefs->sync();
        QCOMPARE(LocaleController::open(store(u"garbage.ini"_s))->language(), u"ar"_s);
    }

    void unreadableStoreStillSwitchesForTheRun()
    {
        const QString path = m_dir.filePath(u"broken.ini"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The section header is never closed and the last line holds control bytes, which
        // QSettings reports as FormatError.
        file.write("[General\nquelmar.locale=fr\n\"\x01\x02");
        file.close();
        auto prefs = std::make_shared<QSettings>(path, QSettings::IniFormat);
        QCOMPARE(prefs->status(), QSettings::FormatError);
        auto controller = LocaleController::open(prefs);
        QCOMPARE(controller->language(), u"ar"_s);
        QSignalSpy changed(controller.get(), &LocaleController::changed);
        // With the store unreadable, set() still changes the language and emits changed once.
        controller->set(u"en"_s);
        QCOMPARE(controller->language(), u"en"_s);
        QCOMPARE(changed.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLocaleController)
#include "tst_locale_controller.moc"
