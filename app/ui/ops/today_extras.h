/*
 * Declares the today page's extras widget, built from a stay controller and a callback that opens
 * pages by name. Its private coroutines show the walk-in dialog and a booking sheet.
 */
#pragma once

#include "domain/property_records.h"
#include "ui/desk/today_page.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class StayController;

// The today page's alerts, quick actions and guests in house.
class TodayExtras : public QWidget
{
    Q_OBJECT
public:
    TodayExtras(StayController *stay, OpenPageByName openByName, QWidget *parent = nullptr);

private:
    QWidget *tile(const QString &key, qint64 count, const QString &label, const QString &page);
    QCoro::Task<> walkIn();
    QCoro::Task<> openSheet(Booking booking);

    StayController *m_stay;
    OpenPageByName m_openByName;
};
