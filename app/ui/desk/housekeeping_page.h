#pragma once

#include "domain/property_records.h"
#include "ui/kit/busy_keys.h"
#include "ui/kit/page_frame.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <utility>

class LazyRows;
struct QmColors;
class QLabel;
class StayController;

// Moves the copies of each active unit between the cleaning states with one tap. A unit whose
// change is on its way has its four buttons disabled (a second tap sends nothing); the other
// units stay usable. Follows the live state in place: a unit's card is made again only when the
// unit changed. A hotel has hundreds of units: a card is made as it comes into view.
class HousekeepingPage : public PageFrame
{
    Q_OBJECT
public:
    explicit HousekeepingPage(StayController *stay, QWidget *parent = nullptr);

    bool changing(const QString &unitId) const { return m_changing->busy(unitId); }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retext();
    void sync();
    QWidget *unitCard(const StayUnit &unit, bool work);
    // Enables the card's buttons its counts allow while its unit has no change on its way.
    void enableButtons(QWidget *card, const QString &unitId);
    // Sends the unit's new counts of copies being cleaned and dirty.
    void set(const StayUnit &unit, qint64 cleaning, qint64 dirty);
    static QCoro::Task<> change(QPointer<HousekeepingPage> self, StayController *stay,
                                StayUnit unit, qint64 cleaning, qint64 dirty);

    StayController *m_stay;
    QLabel *m_explain;
    QWidget *m_body = nullptr;
    QLabel *m_empty = nullptr;
    LazyRows *m_cards = nullptr;
    BusyKeys *m_changing = new BusyKeys(this);
    // The card whose buttons were last enabled for each unit, and whether the unit was idle then:
    // only a new card or a unit whose change started or ended has its buttons set again.
    QHash<QString, std::pair<QPointer<QWidget>, bool>> m_enabled;
    // The palette the cards were made in: a switch between light and dark makes them again.
    const QmColors *m_colors = nullptr;
};
