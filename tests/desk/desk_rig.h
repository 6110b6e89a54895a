#pragma once

// The live state over a scripted marketplace (or the development server), a themed window to
// put the front desk's views in, and helpers to answer their dialogs.

#include "data/auth_api.h"
#include "data/stay_api.h"
#include "domain/stay_days.h"
#include "l10n/ui_language.h"
#include "state/locale_controller.h"
#include "state/stay_controller.h"
#include "stay/stay_script.h"
#include "support/api_rig.h"
#include "theme/message_bar.h"
#include "ui/gate/appearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace desktest {

inline const QString kOrg = QStringLiteral("org1");

class NoMemory : public AlertMemory
{
public:
    bool isMuted(const QString &) const override { return false; }
    bool wasNotified(const QString &) const override { return false; }
    void markNotified(const QString &) override {}
    void mute(const QString &) override {}
};

// A booking record as the server sends it, with `changes` laid over a plain confirmed stay.
inline QJsonObject bookingJson(const QJsonObject &changes = {})
{
    QJsonObject o = stayscript::booking(QStringLiteral("b1"), 1041, QStringLiteral("CONFIRMED"),
                                        QStringLiteral("2026-03-10"), QStringLiteral("2026-03-12"));
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value().isNull())
            o.remove(it.key());
        else
            o.insert(it.key(), it.value());
    }
    return o;
}

inline Booking booking(const QJsonObject &changes = {})
{
    return Booking::fromJson(bookingJson(changes));
}

// The first shown top-level dialog with this key, waiting up to a second for it.
inline QDialog *dialog(const QString &key)
{
    for (int i = 0; i < 100; ++i) {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *d = qobject_cast<QDialog *>(w);
            if (d && d->objectName() == key && d->isVisible())
                return d;
        }
        QTest::qWait(10);
    }
    return nullptr;
}

// Answers the next dialog with this key from the event loop (for steps that block the test).
inline void whenShown(const QString &key, std::function<void(QDialog *)> answer)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, key, answer] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *d = qobject_cast<QDialog *>(w);
            if (d && d->objectName() == key && d->isVisible()) {
                poll->deleteLater();
                poll->stop();
                answer(d);
                return;
            }
        }
    });
    poll->start();
}

inline void closeDialogs()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
            d->reject();
    }
    testing::drain();
}

// The text of the message bar shown in `window`, or empty.
inline QString message(QWidget *window)
{
    for (auto *bar : window->findChildren<QmMessageBar *>(Qt::FindDirectChildrenOnly)) {
        if (!bar->isHidden())
            return bar->text();
    }
    return {};
}

inline QString screenshotFolder()
{
    const QString fromEnv = qEnvironmentVariable("QUELMAR_SCREENSHOT_DIR");
    const QString folder =
        fromEnv.isEmpty() ? QDir::current().filePath(QStringLiteral("screenshots")) : fromEnv;
    QDir().mkpath(folder);
    return folder;
}

// A themed window in one language with a column to put a view in.
struct Window
{
    explicit Window(const QString &language = QStringLiteral("en"), bool dark = false)
        : locale(language)
    {
        widget = std::make_unique<QWidget>();
        widget->resize(1000, 900);
        auto *column = new QVBoxLayout(widget.get());
        column->setContentsMargins(0, 0, 0, 0);
        appearance = std::make_unique<Appearance>(&locale, widget.get(), [dark] { return dark; });
    }
    ~Window()
    {
        closeDialogs();
        widget.reset();
        testing::drain();
        applyUiLanguage(QStringLiteral("en"));
    }

    void show(QWidget *view)
    {
        widget->layout()->addWidget(view);
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    }

    template <typename T = QWidget> T *find(const QString &key) const
    {
        for (T *w : widget->findChildren<T *>(key)) {
            if (w->isVisibleTo(widget.get()))
                return w;
        }
        return nullptr;
    }

    LocaleController locale;
    std::unique_ptr<QWidget> widget;
    std::unique_ptr<Appearance> appearance;
};

// The live state over the scripted server, its clock held still at `now`.
struct ScriptedStay : ApiRig
{
    QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC);
    std::shared_ptr<stayscript::Script> script = std::make_shared<stayscript::Script>();
    std::unique_ptr<StayApi> api;
    std::unique_ptr<StayController> stay;

    ScriptedStay()
    {
        startRig();
        stayscript::Script::install(*server, script);
        script->mine = QJsonArray{stayscript::propertyRef(kOrg, QStringLiteral("ACTIVE"))};
        stayscript::Property &p = (*script)[kOrg];
        p.units = QJsonArray{stayscript::unit(QStringLiteral("u1"), QStringLiteral("Room"))};
        p.me = stayscript::member({"bookings.view", "bookings.manage"});
        api = std::make_unique<StayApi>(client.get());
        stay = std::make_unique<StayController>(api.get(), std::make_shared<NoMemory>(), 1h,
                                                [this] { return now; });
    }
    ~ScriptedStay()
    {
        stay->dispose();
        testing::drain();
        stay.reset();
        api.reset();
        stopRig();
    }

    stayscript::Property &property() { return (*script)[kOrg]; }
    void start() { testing::run(stay->start()); }
    // The day of the held clock in property time, shifted by `days`.
    QString day(qint64 days = 0) const { return propertyShift(days, now); }
};

} // namespace desktest
