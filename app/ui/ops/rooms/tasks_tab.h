#pragma once

#include "domain/setup_records.h"
#include "ui/ops/rooms/records_tab.h"

#include <QCoro/QCoroTask>
#include <QPointer>

// The property's open housekeeping tasks: a card per task with Start or Finish for members who
// do the housekeeping, and "New task" for members who manage the tasks.
class TasksTab : public RecordsTab
{
    Q_OBJECT
public:
    // The kinds of a task, in the order the form lists them (a new task starts as the first).
    static const QStringList &kinds();

    explicit TasksTab(StayController *stay, QWidget *parent = nullptr);

private:
    QWidget *card(const StayTask &task);
    static QCoro::Task<> newTaskStep(QPointer<TasksTab> self, QPointer<StayController> stay);
};
