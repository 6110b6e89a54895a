#pragma once

#include "ui/kit/page_frame.h"
#include "ui/ops/units/unit_form.h"

#include <QPointer>

class LazyRows;
class QLabel;
class QPushButton;
class StayController;

// The "units" page of the home screen: "Add unit", the card of the property-wide rules with
// their count, and one card per unit of the live state (active or not) that opens its form.
// Everything shown is the controller's, and follows it whenever it changes.
class UnitsPage : public PageFrame
{
    Q_OBJECT
public:
    // Without `picker` the forms use the system's image dialog.
    explicit UnitsPage(StayController *stay, QWidget *parent = nullptr,
                       UnitImagePicker picker = {});

protected:
    void changeEvent(QEvent *event) override;

private:
    // What a unit's card shows; the card is made again only when this changes.
    struct CardItem
    {
        QString id;
        QString name;
        QString cover;
        bool active = false;
        qint64 priceMinor = 0;
        QString category;
        qint64 quantity = 0;
        qint64 maxGuests = 0;
        QString mode;
        bool operator==(const CardItem &) const = default;
    };

    void retext();
    void refresh();
    QWidget *makeCard(const CardItem &item);
    void openUnit(const QString &unitId);

    StayController *m_stay;
    UnitImagePicker m_picker;
    QPushButton *m_add;
    QWidget *m_rulesCard;
    QLabel *m_rulesTitle;
    QLabel *m_rulesCount;
    QLabel *m_none;
    LazyRows *m_rows;
};
