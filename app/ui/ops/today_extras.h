#pragma once

#include "ui/desk/today_page.h"

#include <QWidget>

class StayController;

// The today page's alerts, quick actions and guests in house.
class TodayExtras : public QWidget
{
    Q_OBJECT
public:
    TodayExtras(StayController *stay, OpenPageByName openByName, QWidget *parent = nullptr);
};
