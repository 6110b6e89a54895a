#pragma once

#include <QWidget>

class AuthController;
class StayController;

// What a partner without an active property sees: registration of a property for review, the
// status of those awaiting review, and sign-out.
class NoPropertyScreen : public QWidget
{
    Q_OBJECT
public:
    NoPropertyScreen(StayController *stay, AuthController *auth, QWidget *parent = nullptr);

private:
    StayController *m_stay;
    AuthController *m_auth;
};
