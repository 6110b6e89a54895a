#pragma once

#include "ui/kit/page_frame.h"
#include "ui/ops/rooms/issues_tab.h"

#include <QList>
#include <QPointer>

class QPushButton;
class StayController;

// The rooms hub: the heading and three tabs, the housekeeping state of the units ("Rooms"), the
// open tasks ("Tasks") and the maintenance reports ("Maintenance"). Every member who reaches the
// page sees the three tabs; what each may do is decided inside them. A tab loads afresh from the
// server each time it is shown.
class RoomsPage : public PageFrame
{
    Q_OBJECT
public:
    enum Tab { rooms = 0, tasks = 1, issues = 2 };

    // `picker`: the image picker of the report form (the system's when none).
    explicit RoomsPage(StayController *stay, QWidget *parent = nullptr,
                       IssuesTab::ImagePicker picker = {});

    void showTab(int tab);
    int tab() const { return m_tab; }
    QWidget *view() const { return m_view; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retext();

    QPointer<StayController> m_stay;
    IssuesTab::ImagePicker m_picker;
    QList<QPushButton *> m_tabs;
    QWidget *m_view = nullptr;
    int m_tab = -1;
};
