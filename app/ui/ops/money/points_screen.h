#pragma once

#include "ui/kit/dialog_frame.h"
#include "ui/kit/page_frame.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPointer>

#include <memory>

class BusyButton;
class ErrorLine;
class PointsApi;
class PointsController;
struct PointsEntry;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
template <typename T> class LoadView;

enum class PointsAction { redeem, gift, withdraw };

// The reference of a points action: kept while the amount and the phone stay the same, so a
// resend after a failure, or after Back and Continue, is the same request for the server.
class PointsReference
{
public:
    // The reference for this amount and trimmed phone: the stored one when they are unchanged,
    // else a new "pts-<ms since epoch>-<0..2^30-1>".
    QString forRequest(qint64 amountMinor, const QString &phone);
    QString current() const { return m_reference; }
    // The request's one "Idempotency-Key", made with its reference.
    QString writeKey() const { return m_writeKey; }

private:
    QString m_key;
    QString m_reference;
    QString m_writeKey;
};

// The two-step dialog of one points action (keyed "pts-dialog"): enter the amount (and for a
// gift the customer's phone), then confirm and send. It never stays in "sending": a refused or
// failed action comes back to the enter step with the reason, the fields and the reference.
// Enter from a field runs the step's button (Continue, then Send), Enter on a focused Back goes
// back; Escape on the confirm step goes back.
class PointsActionDialog : public DialogFrame
{
    Q_OBJECT
public:
    PointsActionDialog(PointsController *controller, PointsAction action,
                       QWidget *parent = nullptr);

    bool confirming() const { return m_confirming; }
    bool sending() const { return requestRunning(); }
    QString reference() const { return m_reference.current(); }

protected:
    bool stepBack() override;

private:
    static QCoro::Task<> send(QPointer<PointsActionDialog> self);
    void next();
    void back();
    // Shows the enter or the confirm step, the keyboard in its first field or on Send.
    void enterStep(bool confirming);
    void showStep();
    void setError(const QString &text);
    qint64 maximum() const;
    QString trimmedPhone() const;

    QPointer<PointsController> m_controller;
    PointsAction m_action;
    bool m_confirming = false;
    qint64 m_amount = 0;
    PointsReference m_reference;
    ErrorLine *m_error;
    QWidget *m_enter;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_amountField;
    QLabel *m_max;
    QLabel *m_confirm;
    QPushButton *m_cancel;
    BusyButton *m_submit;
};

// Opens the action dialog over `context` and completes when it closes.
QCoro::Task<> showPointsAction(QWidget *context, PointsController *controller, PointsAction action);

// "My points": credited and pending points, the attributed customers, the actions on credited
// points, the owner's cash withdrawals when open, and the history. One controller per
// organisation and owner flag; a change of either disposes of it and starts a new one.
class PointsScreen : public PageFrame
{
    Q_OBJECT
public:
    PointsScreen(PointsApi *api, QString orgId, bool owner, QWidget *parent = nullptr);
    ~PointsScreen() override;

    // A new organisation or owner flag replaces the controller; the same ones change nothing.
    void setTarget(const QString &orgId, bool owner);
    PointsController *controller() const { return m_controller; }

protected:
    void changeEvent(QEvent *event) override;

private:
    // Drops what is shown and loads the controller's data again.
    void loadAgain();
    QWidget *build();
    QWidget *buildList();
    QWidget *historyRow(const PointsEntry &e, bool last);
    QWidget *buildFailure();

    PointsApi *m_api;
    PointsController *m_controller = nullptr;
    // The controller the view loads through.
    std::shared_ptr<QPointer<PointsController>> m_current;
    LoadView<bool> *m_view = nullptr;
    int m_attempt = 0;
};
