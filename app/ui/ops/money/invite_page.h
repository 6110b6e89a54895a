#pragma once

#include "ui/kit/page_frame.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <memory>

class InviteController;
class StayController;
template <typename T> class LoadView;

// The suggested name of the invitation's QR image: "quelmar-stay-invite-", the code with only
// its letters, digits, "-" and "_", and ".png".
QString inviteFileName(const QString &code);

// "Invite your guests": the selected property's invitation link as a QR code and as text, with
// share, copy and download as PNG, the sign-up and scan counters, and the welcome message. A
// switch of property disposes of the controller and loads the new property's invitation.
class InvitePage : public PageFrame
{
    Q_OBJECT
public:
    explicit InvitePage(StayController *stay, QWidget *parent = nullptr);
    ~InvitePage() override;

    InviteController *controller() const { return m_controller; }
    QString captureKey() const { return m_captureKey; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void follow();
    // Drops what is shown and loads the invitation again.
    void loadAgain();
    QWidget *build();
    QWidget *buildInvite();
    void copyLink();
    static QCoro::Task<> share(QPointer<InvitePage> self);
    static QCoro::Task<> download(QPointer<InvitePage> self);

    QPointer<StayController> m_stay;
    InviteController *m_controller = nullptr;
    // The controller the view loads through.
    std::shared_ptr<QPointer<InviteController>> m_current;
    QString m_captureKey;
    LoadView<bool> *m_view = nullptr;
    int m_attempt = 0;
};
