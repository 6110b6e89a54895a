#pragma once

#include "domain/setup_records.h"
#include "ui/kit/page_frame.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class AuthController;
class BusyKeys;
class QPushButton;
class StayController;
template <typename T> class LoadView;

// The property's members (the owner and the staff) with a form that adds a member by phone or
// changes one's name, role and PIN, and a button that removes one. The signed-in member's role
// decides which roles are offered and which members can be changed; the signed-in user (from
// `auth`) is never offered for removal.
class StaffPage : public PageFrame
{
    Q_OBJECT
public:
    explicit StaffPage(StayController *stay, AuthController *auth = nullptr,
                       QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retext();
    void reloadList();
    void followRole();
    // `current`: the body built before, updated in place; none: a new one.
    QWidget *buildList(QWidget *current, const QList<StaffMember> &members);
    QWidget *staffRow(const StaffMember &m, const QString &myRole);
    static QCoro::Task<> formStep(QPointer<StaffPage> self, std::optional<StaffMember> member);
    static QCoro::Task<> removeStep(QPointer<StaffPage> self, StaffMember member);

    StayController *m_stay;
    QString m_self; // the signed-in user's id
    QPushButton *m_add;
    LoadView<QList<StaffMember>> *m_load;
    // Members being removed (asked, then sent): their buttons stay off, on rows made again too.
    BusyKeys *m_removing;
    QString m_builtRole; // the signed-in member's role the list was built for
};
