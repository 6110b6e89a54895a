#pragma once

#include "domain/property_records.h"
#include "ui/desk/today_page.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class StayController;

// The foot of the today page: quick actions, the day's alerts and the guests in house. It reads
// the live state as it is; the today page makes a new one whenever it rebuilds.
class TodayExtras : public QWidget
{
    Q_OBJECT
public:
    TodayExtras(StayController *stay, OpenPageByName openByName, QWidget *parent = nullptr);

private:
    QWidget *actionTile(const QString &key, const QString &icon, const QString &text,
                        std::function<void()> onTap);
    void open(const QString &page) const;
    QCoro::Task<> openSheet(Booking booking);

    StayController *m_stay;
    OpenPageByName m_openByName;
};

// The front-desk booking dialog in its walk-in form (today to tomorrow, guest present), when at
// least one unit is active; with none it does nothing.
QCoro::Task<> showWalkInDialog(QWidget *context, StayController *stay);
