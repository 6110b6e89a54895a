/*
 * Tests the plugin registry that createPlatformServices fills for the desktop, and the
 * process-wide PushCore lookup by name. The registry hands out one registrar per name and keeps
 * them in the order they were first asked for. The desktop services must be registered in
 * plugin_names::kAll's order, each pointing at the service object that PlatformServices holds.
 */
#include "platform_services.h"

#include <QMainWindow>
#include <QTest>

#include <algorithm>

namespace {
// Gives the registrar names in the registry's own order, so comparisons check order as well as
// membership.
QStringList registeredNames(const PluginRegistry &registry)
{
    QStringList names;
    for (const PluginRegistrar &r : registry.registrars())
        names << QString::fromStdString(r.name);
    return names;
}

QStringList expectedNames()
{
    QStringList names;
    for (std::string_view name : plugin_names::kAll)
        names << QString::fromLatin1(name.data(), qsizetype(name.size()));
    return names;
}
} // namespace

class TestPlatformServices : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void registrationNamesSortInRegistrationOrder()
    {
        const QStringList names = expectedNames();
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end());
        // kAll must already be sorted and hold five entries; a sixth name added out of place fails
        // here.
        QCOMPARE(names, sorted);
        QCOMPARE(names.size(), 5);
    }

    void registrarIsOnePerName()
    {
        PluginRegistry registry;
        PluginRegistrar &first = registry.registrarFor("B");
        registry.registrarFor("A");
        int object = 0;
        first.plugin = &object;
        // Asking again gives the same registrar, even after others were added.
        QCOMPARE(&registry.registrarFor("B"), &first);
        QCOMPARE(registry.plugin("B"), static_cast<void *>(&object));
        QCOMPARE(registry.plugin("A"), nullptr);
        QCOMPARE(registry.plugin("C"), nullptr);
        // The order is that of the first request, B before A, not sorted by name.
        QCOMPARE(registeredNames(registry), (QStringList{"B", "A"}));
    }

    void desktopServicesAreRegisteredInOrder()
    {
        QMainWindow window;
        const std::unique_ptr<PlatformServices> services = createPlatformServices(&window);
        QVERIFY(services->audio);
        QVERIFY(services->fileDialogs);
        QVERIFY(services->secureStore);
        QVERIFY(services->urlLauncher);
        // pushCore points at the process-wide singleton rather than at an object of its own.
        QCOMPARE(services->pushCore, &PushCore::instance());

        const PluginRegistry &registry = services->registry;
        QCOMPARE(registeredNames(registry), expectedNames());
        using namespace plugin_names;
        QCOMPARE(registry.plugin(kAudioPlayback), static_cast<void *>(services->audio.get()));
        QCOMPARE(registry.plugin(kFileDialogs), static_cast<void *>(services->fileDialogs.get()));
        QCOMPARE(registry.plugin(kPushCore), static_cast<void *>(services->pushCore));
        QCOMPARE(registry.plugin(kSecureStorage), static_cast<void *>(services->secureStore.get()));
        QCOMPARE(registry.plugin(kUrlLauncher), static_cast<void *>(services->urlLauncher.get()));
    }

    void pushPluginsAreFoundByName()
    {
        int messaging = 0;
        int analytics = 0;
        int replacement = 0;
        PushCoreRegisterPlugin("test.messaging", &messaging);
        PushCoreRegisterPlugin("test.analytics", &analytics);
        QCOMPARE(PushCore::instance().plugin("test.messaging"), static_cast<void *>(&messaging));
        QCOMPARE(PushCore::instance().plugin("test.analytics"), static_cast<void *>(&analytics));

        // A second registration under the same name replaces the first pointer.
        PushCoreRegisterPlugin("test.messaging", &replacement);
        QCOMPARE(PushCore::instance().plugin("test.messaging"), static_cast<void *>(&replacement));
        QCOMPARE(PushCore::instance().plugin("test.unknown"), nullptr);
    }

    void pushEntriesIgnoreNullArguments()
    {
        int object = 0;
        PushCoreRegisterPlugin(nullptr, &object);
        PushCorePluginRegisterWithRegistrar(nullptr);
        // Both null calls must return without crashing, and the lookup shows that no plugin was
        // stored under the empty name.
        QCOMPARE(PushCore::instance().plugin(""), nullptr);
    }
};

QTEST_MAIN(TestPlatformServices)
#include "tst_platform_services.moc"
