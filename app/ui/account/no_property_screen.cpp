#include "ui/account/no_property_screen.h"

NoPropertyScreen::NoPropertyScreen(StayController *stay, AuthController *auth, QWidget *parent)
    : QWidget(parent), m_stay(stay), m_auth(auth)
{
}
