#pragma once

#include "domain/ops_records.h"
#include "domain/property_records.h"
#include "ui/kit/busy_keys.h"
#include "ui/kit/load_view.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QPushButton;
class StayController;
class WriteOnce;

// The register of the people staying under the booking, with their identity documents, masked
// as the server answers them; members allowed to reveal may show the full numbers. Adding a
// guest is guarded from the opening of the form until the list has been read again.
class GuestsTab : public QWidget
{
    Q_OBJECT
public:
    GuestsTab(StayController *stay, Booking booking, QWidget *parent = nullptr);

    bool revealing() const { return *m_reveal; }
    bool busy() const { return m_adding->busy(kAdding); }

    // The add-guest form; the entry to add, or none when it was cancelled.
    static QCoro::Task<std::optional<GuestEntry>> guestDialog(QWidget *context);

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *build(QWidget *current, const QList<GuestEntry> &guests);
    void rekey();
    void updateAdd();
    static QCoro::Task<> add(QPointer<GuestsTab> self);
    static QCoro::Task<> remove(QPointer<GuestsTab> self, QString guestId);

    StayController *m_stay;
    Booking m_booking;
    std::shared_ptr<bool> m_reveal; // read by the load when it starts
    // Adding, from the opening of the form until the list has been read again.
    static constexpr QLatin1String kAdding{"add"};
    BusyKeys *m_adding = new BusyKeys(this);
    // The key of the last guest added: the same guest added again after an unknown outcome is
    // the same write for the server.
    std::shared_ptr<WriteOnce> m_addWrite;
    // Guests being removed: their buttons stay off, on a list made again too.
    BusyKeys *m_removing = new BusyKeys(this);
    qsizetype m_listed = 0; // entries in the list last shown
    QPointer<QPushButton> m_add;

    LoadView<QList<GuestEntry>> *m_view;
};
