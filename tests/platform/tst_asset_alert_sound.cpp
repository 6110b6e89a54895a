#include "platform/asset_alert_sound.h"

#include "support/async_test.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QRegularExpression>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

Q_DECLARE_METATYPE(AlertTone)

class TestAssetAlertSound : public QObject
{
    Q_OBJECT

private slots:
    void everyToneLoads_data()
    {
        QTest::addColumn<AlertTone>("tone");
        QTest::addColumn<QString>("asset");
        QTest::newRow("newOrder") << AlertTone::newOrder << "qrc:/sounds/new_order.wav";
        QTest::newRow("reminder") << AlertTone::reminder << "qrc:/sounds/reminder.wav";
        QTest::newRow("connectionLost")
            << AlertTone::connectionLost << "qrc:/sounds/connection_lost.wav";
    }

    // The files ship inside the program and decode (Qt decodes WAV itself: no media backend or
    // audio device is needed to load them).
    void everyToneLoads()
    {
        QFETCH(AlertTone, tone);
        QFETCH(QString, asset);
        QCOMPARE(AssetAlertSound::toneAsset(tone).toString(), asset);
        AssetAlertSound sound;
        QCOMPARE(testing::run(sound.loaded(tone)), ToneVoice::Status::ready);
    }

    // Where the machine has no audio output (as under CI) playing is refused with one line;
    // where it has one, the tone starts and stops.
    void playReportsAMissingDevice()
    {
        AssetAlertSound sound(AssetAlertSound::defaultFolder(), std::chrono::milliseconds(20));
        if (QMediaDevices::audioOutputs().isEmpty()) {
            QTest::ignoreMessage(QtWarningMsg,
                                 "[alert] تعذّر تشغيل النغمة reminder: no audio output device");
            QTest::ignoreMessage(QtWarningMsg, "[alert] تعذّر فتح الصوت: no audio output device");
            QCOMPARE(testing::run(sound.play(AlertTone::reminder)), false);
            QCOMPARE(testing::run(sound.unlock()), false);
        } else {
            QCOMPARE(testing::run(sound.play(AlertTone::reminder)), true);
            QCOMPARE(testing::run(sound.unlock()), true);
        }
        testing::run(sound.stop());
    }

    void aFileThatDoesNotLoadIsReported()
    {
        QTemporaryDir empty;
        QFile bad(empty.filePath(QStringLiteral("connection_lost.wav")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("RIFF not really a wave file");
        bad.close();
        AssetAlertSound sound(QUrl::fromLocalFile(empty.path() + QLatin1Char('/')),
                              std::chrono::milliseconds(20), std::chrono::milliseconds(2000));
        QTest::ignoreMessage(QtWarningMsg,
                             "[alert] تعذّر تشغيل النغمة connectionLost: the sound file could "
                             "not be loaded");
        QCOMPARE(testing::run(sound.play(AlertTone::connectionLost)), false);
        QTest::ignoreMessage(QtWarningMsg,
                             "[alert] تعذّر فتح الصوت: the sound file could not be loaded");
        QCOMPARE(testing::run(sound.unlock()), false);
    }

    void deletingThePlayerWhileItLoadsIsHarmless()
    {
        auto *sound = new AssetAlertSound;
        bool done = false;
        bool result = true;
        auto waiter = [](AssetAlertSound *s, bool *r, bool *d) -> QCoro::Task<> {
            *r = co_await s->play(AlertTone::newOrder);
            *d = true;
        };
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[alert\\] ")));
        auto task = waiter(sound, &result, &done);
        delete sound;
        QTRY_VERIFY(done);
        QCOMPARE(result, false);
        // The tone it was loading is kept until its load ends; then the module goes.
        QTRY_VERIFY(releaseToneModule(std::chrono::milliseconds(0)));
    }

    // What a quit does before the loop returns, in the middle of the loading: the loads are
    // waited for, the tones deleted and the module let go, so that nothing is left for the
    // process's end to wait on (Qt's sample cache waited there for ever on a load under way).
    // Tones asked for afterwards are refused.
    void releasedWhileTheTonesLoad()
    {
        AssetAlertSound sound;
        sound.prepare();
        QCOMPARE(sound.findChildren<QSoundEffect *>().size(), 3);
        sound.release();
        QVERIFY(sound.findChildren<QSoundEffect *>().isEmpty());
        QVERIFY(releaseToneModule(std::chrono::milliseconds(0)));
        sound.prepare();
        QVERIFY(sound.findChildren<QSoundEffect *>().isEmpty());
        QCOMPARE(testing::run(sound.loaded(AlertTone::reminder)), ToneVoice::Status::error);
    }

    // The program's quit: the loop's end releases the tones by itself.
    void releasedWhenTheProgramQuits()
    {
        AssetAlertSound sound;
        sound.prepare();
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        QVERIFY(sound.findChildren<QSoundEffect *>().isEmpty());
        QVERIFY(releaseToneModule(std::chrono::milliseconds(0)));
    }
};

QTEST_MAIN(TestAssetAlertSound)
#include "tst_asset_alert_sound.moc"
