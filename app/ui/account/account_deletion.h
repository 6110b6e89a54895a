#pragma once

#include "data/auth_v2_records.h"
#include "domain/deletion_records.h"
#include "ui/account/account_widgets.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class ErrorLine;
class AccountListEntry;
class PageFrame;
class AuthV2Api;
class BidiText;
class QLineEdit;
class QTimer;
class QVBoxLayout;

// Deleting the account: what it erases, keeps and forfeits, what blocks it, proof of the phone
// (code or reverse SMS), one more question when points would be lost, then sign-out.
class AccountDeletionScreen : public QWidget
{
    Q_OBJECT
public:
    using OnDeleted = std::function<QCoro::Task<>()>;

    AccountDeletionScreen(AuthV2Api *api, std::optional<QString> phone, OnDeleted onDeleted,
                          QWidget *parent = nullptr);

    // How long one second of the reverse challenge's poll interval lasts (tests shorten it).
    void setPollSecond(std::chrono::milliseconds unit) { m_pollSecond = unit; }

protected:
    void changeEvent(QEvent *event) override;

private:
    QString language() const;
    bool hasPhone() const;
    std::optional<qint64> acceptedLoss() const;

    void build();
    QWidget *buildPreview(QWidget *parent);
    QWidget *buildQuestion(QWidget *parent);
    QWidget *buildDeleted(QWidget *parent);
    QWidget *buildReverse(QWidget *parent);
    QWidget *buildCode(QWidget *parent);
    void addBack(QWidget *panel, QVBoxLayout *column);
    void updateConfirm();

    QCoro::Task<> load();
    void start();
    QCoro::Task<> startSteps();
    QCoro::Task<> check();
    void confirm();
    QCoro::Task<> confirmSteps(QString challengeId, QString code);
    void finalizeLoss();
    QCoro::Task<> finalizeSteps(QString ticket);
    void apply(const QJsonObject &outcome);
    void restart();
    void stopPolling();
    QCoro::Task<> finish();
    void openSms();
    QString describe(const std::exception_ptr &failure) const;
    void setFailure(std::optional<QString> failure);
    // Runs one server action; its failure goes to the error line.
    QCoro::Task<> run(std::function<QCoro::Task<>()> action);

    AuthV2Api *m_api;
    std::optional<QString> m_phone;
    OnDeleted m_onDeleted;
    std::chrono::milliseconds m_pollSecond{1000};

    bool m_loading = true;
    DeletionPreviewInfo m_preview;
    std::optional<QStringList> m_blockers;
    bool m_acknowledged = false;
    bool m_deleted = false;
    bool m_expired = false;
    std::optional<EnterCodeChallenge> m_codeChallenge;
    std::optional<ReverseChallenge> m_reverseChallenge;
    std::optional<PointsLossQuestion> m_question;
    // Changes whenever an attempt starts, ends or is left: answers for another one are dropped.
    quint64 m_attempt = 0;
    // Only the latest preview request is used.
    quint64 m_loadSequence = 0;
    bool m_busy = false;
    std::optional<QString> m_failure;

    QTimer *m_poll;
    PageFrame *m_page;
    ErrorLine *m_error;
    QLineEdit *m_codeField;
    QPointer<QWidget> m_content;
    QPointer<BusyButton> m_confirmButton;
};

// The More page's entry to deleting the account; opens the deletion screen over the window.
class AccountDeletionTile : public QWidget
{
    Q_OBJECT
public:
    using OnDeleted = AccountDeletionScreen::OnDeleted;

    AccountDeletionTile(AuthV2Api *api, std::optional<QString> phone, OnDeleted onDeleted,
                        QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    AuthV2Api *m_api;
    std::optional<QString> m_phone;
    OnDeleted m_onDeleted;
    AccountListEntry *m_entry;
};
