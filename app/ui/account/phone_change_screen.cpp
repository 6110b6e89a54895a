#include "ui/account/phone_change_screen.h"

PhoneChangeScreen::PhoneChangeScreen(AuthV2Api *api, std::optional<QString> currentPhone,
                                     PhoneFlowMode mode, bool emergency, OnDone onDone,
                                     OnLater onLater, QWidget *parent)
    : QWidget(parent), m_api(api), m_currentPhone(std::move(currentPhone)), m_mode(mode),
      m_emergency(emergency), m_onDone(std::move(onDone)), m_onLater(std::move(onLater))
{
}

PhoneChangeTile::PhoneChangeTile(AuthV2Api *api, std::optional<QString> currentPhone,
                                 PhoneChangeScreen::OnDone onChanged, QWidget *parent)
    : QWidget(parent), m_api(api), m_currentPhone(std::move(currentPhone)),
      m_onChanged(std::move(onChanged))
{
}
