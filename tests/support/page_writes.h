#pragma once

// A page shown with one of its own writes ready to press: the records the write needs, added
// through the demo server's API, and the helpers that find the control on the page.

#include "data/api_exception.h"
#include "support/screen_rig.h"
#include "theme/qm_card.h"
#include "ui/kit/lazy_rows.h"
#include "ui/ops/booking_file/booking_file.h"
#include "ui/ops/channels/channels_page.h"

#include <QPointer>
#include <QPushButton>

#include <chrono>
#include <functional>

namespace testrig::writes {

// The demo property's stay, where the tests add records through the server's API.
inline const QString kOrg = QStringLiteral("/organizations/org-yasmine/stay/");

inline QJsonObject post(ScreenRig &r, const QString &path, const QJsonObject &body)
{
    return testing::run(r.client->postJson(kOrg + path, body));
}

// Waits for a page's list to show and for its reads to end.
inline bool loaded(ScreenRig &r, const QString &key)
{
    using namespace std::chrono_literals;
    const bool shown = r.waitShown(key) && testing::quiet(r.client.get());
    testing::settle(200ms);
    return shown;
}

// A keyed list's row made and brought into view, then the control on it.
inline QWidget *onRow(ScreenRig &r, PageFrame *page, const QString &list, const QString &row,
                      const QString &control)
{
    auto *rows = page->findChild<LazyRows *>(list);
    if (!rows || !rows->reveal(row) || !r.waitShown(control))
        return nullptr;
    return r.find(control);
}

// The card a control sits on, or the control itself when it is on none.
inline const QWidget *cardOf(const QWidget *w)
{
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        if (qobject_cast<const QmCard *>(p) && !p->objectName().isEmpty())
            return p;
    }
    return w;
}

// The page and the control pressed on it; each test adds what it looks at after the press.
struct PageWrite
{
    PageFrame *page = nullptr;
    QPointer<QWidget> control;
    std::function<void()> answer; // what the press opens, answered; none: nothing opens
};

// Six expenses of today: enough rows for the page to scroll past the one pressed.
inline QStringList addExpenses(ScreenRig &r)
{
    QStringList ids;
    for (int i = 1; i <= 6; ++i)
        ids << post(r, QStringLiteral("expenses"),
                    {{"category", "OTHER"},
                     {"amountMinor", 1000 * i},
                     {"spentOn", r.stay->propertyToday()}})
                   .value("id")
                   .toString();
    return ids;
}

// Six receptionists named "<word> Member <n>", their phones "<phones><n>".
inline QStringList addStaff(ScreenRig &r, const QString &word, const QString &phones)
{
    QStringList ids;
    for (int i = 1; i <= 6; ++i)
        ids << post(r, QStringLiteral("staff"),
                    {{"phone", phones + QString::number(i)},
                     {"fullName", word + QStringLiteral(" Member ") + QString::number(i)},
                     {"role", "RECEPTION"}})
                   .value("userId")
                   .toString();
    return ids;
}

// Six open tasks titled "<word> task <n>".
inline QStringList addTasks(ScreenRig &r, const QString &word)
{
    QStringList ids;
    for (int i = 1; i <= 6; ++i)
        ids << post(r, QStringLiteral("tasks"),
                    {{"kind", "OTHER"},
                     {"title", word + QStringLiteral(" task ") + QString::number(i)}})
                   .value("id")
                   .toString();
    return ids;
}

// Six maintenance reports titled "<word> report <n>".
inline QStringList addReports(ScreenRig &r, const QString &word)
{
    QStringList ids;
    for (int i = 1; i <= 6; ++i)
        ids << post(r, QStringLiteral("maintenance"),
                    {{"title", word + QStringLiteral(" report ") + QString::number(i)},
                     {"priority", "LOW"}})
                   .value("id")
                   .toString();
    return ids;
}

// As many guests on the booking's register as it takes, named "<word> Guest <n>".
inline void fillRegister(ScreenRig &r, const Booking &b, const QString &word)
{
    try {
        for (int i = 1; i <= b.guests; ++i)
            post(r, QStringLiteral("bookings/") + b.id + QStringLiteral("/guests"),
                 {{"fullName", word + QStringLiteral(" Guest ") + QString::number(i)},
                  {"birthDate", "1990-01-0" + QString::number(i)},
                  {"nationality", "DZ"},
                  {"idType", "PASSPORT"},
                  {"idNumber", word.toUpper() + QString::number(i)}});
    } catch (const ApiException &) {
        // The register is full.
    }
}

// The booking's file in a window `height` high, on the tab whose key holds `tab`.
inline BookingFilePage *showBookingFile(ScreenRig &r, const Booking &b, int height,
                                        const QString &tab)
{
    r.window->resize(1000, height);
    auto *page = new BookingFilePage(r.stay.get(), b);
    r.show(page);
    for (const QString &key : page->tabKeys()) {
        if (key.contains(tab, Qt::CaseInsensitive))
            r.click(key);
    }
    return page;
}

// The channels page over four units of the demo's twelve: fewer cards load faster.
inline ChannelsPage *showChannels(ScreenRig &r)
{
    onlyUnitsActive(r, {QStringLiteral("unit-101"), QStringLiteral("unit-s1"),
                        QStringLiteral("unit-a1"), QStringLiteral("unit-a2")});
    auto *page = new ChannelsPage(r.stay.get());
    r.show(page);
    return page;
}

// A room's housekeeping button that can be pressed, on a row far enough down the rooms list for
// the page to scroll to it, and that row's key.
struct RoomChange
{
    QPushButton *button = nullptr;
    QString room;
};

inline RoomChange roomChange(ScreenRig &r, PageFrame *page)
{
    auto *rows = page->findChild<LazyRows *>(QStringLiteral("rooms-list"));
    const QStringList keys = rows->keys();
    for (qsizetype i = 4; i + 2 < keys.size(); ++i) {
        rows->reveal(keys.at(i));
        testing::drain();
        for (const char *kind : {"room-dirty-", "room-start-", "room-done-"}) {
            auto *b = r.find<QPushButton>(QString::fromLatin1(kind) + keys.at(i));
            if (b && b->isEnabled())
                return {b, keys.at(i)};
        }
    }
    return {};
}

} // namespace testrig::writes
