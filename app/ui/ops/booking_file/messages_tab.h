#pragma once

#include "domain/ops_records.h"
#include "ui/kit/load_view.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>

class StayController;
class WriteOnce;

// The conversation of one booking and the property's quick replies, read together.
struct ChatThread
{
    QList<ChatMessage> messages;
    QList<Template> templates;
};

// The conversation between the property and the guest of one booking, with quick replies that
// the server fills in for the booking. Read-only when the guest cannot be written to (a
// front-desk booking). New messages show when the view reads again: after a send (or a failed
// one: the server may hold the message), after a new quick reply, or when it is opened anew.
class MessagesTab : public QWidget
{
    Q_OBJECT
public:
    MessagesTab(StayController *stay, QString bookingId, bool canReply, QWidget *parent = nullptr);

    QString composeText() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *build(QWidget *current, const ChatThread &thread);
    void load();
    static QCoro::Task<> send(QPointer<MessagesTab> self);
    static QCoro::Task<> applyTemplate(QPointer<MessagesTab> self, Template tpl);
    static QCoro::Task<> newTemplate(QPointer<MessagesTab> self);

    StayController *m_stay;
    QString m_bookingId;
    bool m_canReply;
    // The last quick replies read: kept when a later read of them fails.
    std::shared_ptr<QList<Template>> m_templates;
    // The composer's one key, renewed once its text has been sent.
    std::shared_ptr<WriteOnce> m_write;
    LoadView<ChatThread> *m_view;
};

// The conversation of a booking as a page of its own over the window, titled `title`, always
// able to reply. Completes when the page is closed.
QCoro::Task<> openConversation(QWidget *context, StayController *stay, QString bookingId,
                               QString title);
