#include "ui/ops/today_extras.h"

TodayExtras::TodayExtras(StayController *, OpenPageByName, QWidget *parent) : QWidget(parent) {}
