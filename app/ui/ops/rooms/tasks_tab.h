#pragma once

#include "domain/setup_records.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class BusyButton;
class StayController;
template <typename T> class LoadView;

// The property's open housekeeping tasks: a card per task with Start or Finish for members who
// do the housekeeping, and "New task" for members who manage the tasks.
class TasksTab : public QWidget
{
    Q_OBJECT
public:
    // The kinds of a task, in the order the form lists them (a new task starts as the first).
    static const QStringList &kinds();

    explicit TasksTab(StayController *stay, QWidget *parent = nullptr);

    // Grows after each successful write.
    int version() const { return m_version; }

private:
    QWidget *build(const QList<StayTask> &tasks);
    QWidget *card(const StayTask &task);
    void reloadList();
    void applyRights();
    static QCoro::Task<> changeStep(QPointer<TasksTab> self, QPointer<StayController> stay,
                                    QString taskId, QString status, QPointer<BusyButton> button);
    static QCoro::Task<> newTaskStep(QPointer<TasksTab> self, QPointer<StayController> stay);

    StayController *m_stay;
    BusyButton *m_new;
    LoadView<QList<StayTask>> *m_view;
    int m_version = 0;
};
