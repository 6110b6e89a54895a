#pragma once

#include "domain/ops_records.h"
#include "ui/kit/load_view.h"
#include "ui/kit/page_frame.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <memory>
#include <optional>

class OpsStrings;
class StayController;
struct InboxLoad;

// The property's guest conversations, one per booking, with the figures of how fast the
// property answers and each waiting conversation's time left, as the server's reply clock gives
// them (nothing counts down between reads). A conversation opens as a page of its own; closing
// it, or saving the reply target, reads the inbox again.
class InboxPage : public PageFrame
{
    Q_OBJECT
public:
    explicit InboxPage(StayController *stay, QWidget *parent = nullptr);

    // "45 min", "2 h", "2 h 15 min".
    static QString dur(const OpsStrings &text, qint64 minutes);
    // "35 min left to reply", or "Late by 1 h 15 min" below zero.
    static QString left(const OpsStrings &text, qint64 minutes);
    // The reply target typed in the settings: a whole number of minutes from 5 to 1440.
    static std::optional<qint64> replyTarget(const QString &text);

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *build(QWidget *current, const InboxLoad &load);
    void rekey();
    void setAwaitingOnly(bool on);
    static QCoro::Task<> open(QPointer<InboxPage> self, QString bookingId, QString title);
    static QCoro::Task<> settings(QPointer<InboxPage> self, Inbox inbox);

    StayController *m_stay;
    std::shared_ptr<bool> m_awaitingOnly; // read by the load when it starts
    int m_reloads = 0;
    LoadView<InboxLoad> *m_view;
};
