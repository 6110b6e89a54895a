#pragma once

#include "domain/ops_records.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

template <typename T> class LoadView;
class BusyButton;
class StayController;

// The property's guests as the server lists them, with counts, spending and a private note per
// guest (a tap on a card edits it), and, for a member allowed to see identities, the guest
// register export.
class GuestDirectoryTab : public QWidget
{
    Q_OBJECT
public:
    explicit GuestDirectoryTab(StayController *stay, QWidget *parent = nullptr);

private:
    static QCoro::Task<> editNote(QPointer<GuestDirectoryTab> self, DirectoryEntry entry);
    QWidget *build(QWidget *current, const QList<DirectoryEntry> &entries);
    QWidget *card(const DirectoryEntry &entry);
    void exportRegister();

    QPointer<StayController> m_stay;
    BusyButton *m_register;
    LoadView<QList<DirectoryEntry>> *m_view;
};
