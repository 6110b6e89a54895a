#pragma once

#include "domain/help_records.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/page_frame.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class HelpApi;
class WriteOnce;
class QComboBox;
class QLabel;
class QPlainTextEdit;
template <typename T> class LoadView;

// The page on which an owner or manager writes to the property's agent (or to the marketplace's
// administration), reaches the agent or the support by telephone or WhatsApp, and follows the
// requests already sent. It reads and sends through HelpApi and shows every failure itself.
class AgentHelpPage : public PageFrame
{
    Q_OBJECT
public:
    static constexpr int kMaxMessage = 1000;
    static const QStringList &topics();
    // Opens a contact link; openContactLink unless a test gives another.
    using Open = std::function<void(const QUrl &)>;

    AgentHelpPage(HelpApi *api, QString orgId, QWidget *parent = nullptr);

    void setOpener(Open open) { m_open = std::move(open); }
    QString topic() const { return m_topic; }
    bool sending() const { return m_send->isBusy(); }

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> send();
    QWidget *buildList(const HelpState &state);
    void buildForm();
    void retranslateForm();
    void updateSendButton();
    QWidget *requestCard(const HelpRequest &request, QWidget *parent) const;

    HelpApi *m_api;
    QString m_orgId;
    Open m_open;
    QString m_topic = QStringLiteral("MENU");

    LoadView<HelpState> *m_view;
    // The composer's one key, renewed once its message has been sent.
    std::shared_ptr<WriteOnce> m_write;
    // The form outlives the rebuilds of the list around it: its text and topic stay.
    QWidget *m_form;
    QLabel *m_topicLabel;
    QComboBox *m_topicBox;
    QLabel *m_messageLabel;
    QPlainTextEdit *m_message;
    QLabel *m_counter;
    BusyButton *m_send;
};

// A request's creation time as local "dd/MM HH:mm" between left-to-right isolate marks; empty
// without a time.
QString helpRequestDate(const std::optional<QDateTime> &createdAt);
