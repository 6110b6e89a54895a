#pragma once

#include "domain/setup_records.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class BidiText;
class BusyKeys;
class KeyedRows;
class OpsApi;
class QAbstractButton;
class QLabel;
class QmCard;
class StayController;
template <typename T> class LoadView;

// The property's calendar conflicts (an imported event over a confirmed booking), each with a
// button that marks it resolved. Loads when created and after each resolution, in the kit's
// loading view; takes no space while it holds none (nor when its first load fails). A read after a
// resolution that fails keeps the conflicts, the one resolved held, under the failure with Retry.
class IcalConflictsBanner : public QWidget
{
    Q_OBJECT
public:
    explicit IcalConflictsBanner(StayController *stay, QWidget *parent = nullptr);

    void reload();
    // True once the first load has ended, with data or without.
    bool isSettled() const { return m_settled; }

Q_SIGNALS:
    // The first load has ended: the banner has the size it keeps until the user acts.
    void settled();

protected:
    void changeEvent(QEvent *event) override;

private:
    void settleOnce();
    void showConflicts(const QList<IcalConflict> &conflicts, bool remake = false);
    QWidget *makeRow(const IcalConflict &conflict);
    static QCoro::Task<> resolveStep(QPointer<IcalConflictsBanner> self, QString conflictId);

    OpsApi *m_ops;
    QString m_org;
    QList<IcalConflict> m_conflicts;
    QmCard *m_card;
    BidiText *m_title;
    BidiText *m_hint;
    KeyedRows *m_rows;
    bool m_settled = false;
    // Conflicts being resolved: their buttons stay off, on rows made again too.
    BusyKeys *m_resolving;
    LoadView<QList<IcalConflict>> *m_view;
};
