#pragma once

#include "domain/ops_report_records.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class BusyButton;
class PageFrame;
class TextField;
class StayController;
template <typename T> class LoadView;

// The end-of-day audit of the day the server names: its figures, what is still open, and the
// closing of the day with an optional note. The server decides everything; the page shows it and
// sends the closing once.
class NightAuditPage : public QWidget
{
    Q_OBJECT
public:
    explicit NightAuditPage(StayController *stay, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildBody(const NightAudit &audit, const std::function<void()> &reload);
    void close(const QString &day, const std::function<void()> &reload);
    static QCoro::Task<> closeDay(QPointer<NightAuditPage> self, QPointer<StayController> stay,
                                  QString day, QString note, std::function<void()> reload);

    StayController *m_stay;
    PageFrame *m_page;
    LoadView<NightAudit> *m_load;
    // The note lives as long as the page, whatever reloads rebuild around it.
    TextField *m_note;
    QPointer<BusyButton> m_close;
    bool m_closing = false;
    bool m_closed = false;
};
