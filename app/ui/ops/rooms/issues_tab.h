#pragma once

#include "domain/setup_records.h"
#include "platform/file_services.h"
#include "ui/ops/rooms/records_tab.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

// The property's maintenance reports: a card per report (framed in red while an urgent one is not
// resolved), "Report an issue" with up to five photos for members who may report, and Start
// work and Mark resolved for members who manage the maintenance.
class IssuesTab : public RecordsTab
{
    Q_OBJECT
public:
    using ImagePicker = std::function<QCoro::Task<std::optional<PickedImage>>()>;

    // The priorities, in the order the form lists them.
    static const QStringList &priorities();

    // Without `picker` the system's image picker is used.
    explicit IssuesTab(StayController *stay, ImagePicker picker = {}, QWidget *parent = nullptr);

private:
    QWidget *card(const MaintenanceReport &report);
    static QCoro::Task<> updateStep(QPointer<IssuesTab> self, QPointer<StayController> stay,
                                    QString reportId, QString status, QPointer<BusyButton> button);
    static QCoro::Task<> reportStep(QPointer<IssuesTab> self, QPointer<StayController> stay);

    ImagePicker m_picker;
};
