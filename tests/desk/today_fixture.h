#pragma once

// The today page over a scripted property in a host window: the set-up of the today tests.

#include "desk/booking_json.h"
#include "desk/widget_census.h"
#include "support/screen_rig.h"
#include "ui/desk/today_page.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <memory>

namespace desktest {

struct TodayFixture
{
    std::unique_ptr<testrig::ScriptedStay> rig;
    std::unique_ptr<testrig::Host> host;
    QStringList opened; // the pages the today page asked to open

    void startFixture()
    {
        rig = std::make_unique<testrig::ScriptedStay>();
        opened.clear();
    }

    void stopFixture()
    {
        host.reset();
        rig.reset();
    }

    TodayPage *openPage(const QString &language, QSize size)
    {
        host = std::make_unique<testrig::Host>(language, false, size);
        auto *page = new TodayPage(rig->stay.get(), [this](const QString &n) { opened << n; });
        host->show(page);
        // The rooms' cards in view are made in the turns after the first paint.
        for (int i = 0; i < 5; ++i) {
            page->repaint();
            QCoreApplication::processEvents();
        }
        return page;
    }

    // With the focus on `focus`, a poll in which the booking `changed` (none when empty) gains a
    // guest makes exactly the parts `remade` again, and the focus stays.
    // `field` "guests" adds a guest to the changed booking; any other field takes `newText`.
    void checkPollKeepsFocus(TodayPage *page, QWidget *focus, const QString &changed,
                             const QSet<QString> &remade,
                             const QString &field = QStringLiteral("guests"),
                             const QString &newText = {})
    {
        const auto change = [&] {
            QJsonArray bookings = rig->property().bookings;
            for (qsizetype i = 0; i < bookings.size(); ++i) {
                QJsonObject b = bookings.at(i).toObject();
                if (b.value("id").toString() != changed)
                    continue;
                if (field == QLatin1String("guests"))
                    b.insert("guests", b.value("guests").toInteger() + 1);
                else
                    b.insert(field, newText);
                bookings.replace(i, b);
            }
            rig->property().bookings = bookings;
            return remade;
        };
        const auto poll = [&] {
            QSignalSpy changes(rig->stay.get(), &StayController::changed);
            testing::run(rig->stay->refresh());
            QVERIFY(!changes.isEmpty());
        };
        checkRefreshKeepsFocus(page, focus, change, poll);
    }
};

} // namespace desktest
