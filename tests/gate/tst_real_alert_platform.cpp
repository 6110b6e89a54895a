#include "ui/gate/real_alert_platform.h"

#include "platform/asset_alert_sound.h"
#include "platform/prefs_alert_memory.h"

#include <QSoundEffect>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

class TestRealAlertPlatform : public QObject
{
    Q_OBJECT

private slots:
    // The live state and the alert controller must share the one memory; the ring timing is
    // fixed; in test mode nothing is ever shown on the desktop.
    void assemblesTheDevicesOfTheRun()
    {
        QTemporaryDir dir;
        const auto memory = PrefsAlertMemory::open(std::make_unique<QSettings>(
            dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat));
        const AlertPlatform platform = realAlertPlatform(memory);
        QCOMPARE(platform.memory, std::static_pointer_cast<AlertMemory>(memory));
        QVERIFY(platform.sound);
        QVERIFY(platform.wakeLock);
        QCOMPARE(platform.notifier->permission(), QStringLiteral("unsupported"));
        QCOMPARE(platform.policy.newOrderRepeat, 12s);
        QCOMPARE(platform.policy.freshFor, 120s);
        QCOMPARE(platform.policy.reminderRepeat, 60s);
        QCOMPARE(platform.tick, 1s);

        // Qt's sample cache keeps a tone that is still loading when the program ends; let the
        // tones settle so the leak check sees only what the client holds.
        auto *sound = dynamic_cast<AssetAlertSound *>(platform.sound.get());
        QVERIFY(sound);
        // The audio system is not touched until the tones are prepared (after the first frame).
        QVERIFY(sound->findChildren<QSoundEffect *>().isEmpty());
        sound->prepare();
        const auto effects = sound->findChildren<QSoundEffect *>();
        QCOMPARE(effects.size(), 3);
        for (QSoundEffect *effect : effects)
            QTRY_VERIFY(effect->status() == QSoundEffect::Ready ||
                        effect->status() == QSoundEffect::Error);
    }
};

QTEST_MAIN(TestRealAlertPlatform)
#include "tst_real_alert_platform.moc"
