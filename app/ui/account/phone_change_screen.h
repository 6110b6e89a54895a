#pragma once

#include <QJsonObject>
#include <QWidget>

#include <functional>
#include <optional>

class AuthV2Api;

enum class PhoneFlowMode { change, confirm, reassigned };

// Changing or confirming the account's phone number, by code or by reverse SMS.
class PhoneChangeScreen : public QWidget
{
    Q_OBJECT
public:
    using OnDone = std::function<void(const QJsonObject &session)>;
    using OnLater = std::function<void()>;

    // No `onLater`: the user must finish (no "Later").
    PhoneChangeScreen(AuthV2Api *api, std::optional<QString> currentPhone, PhoneFlowMode mode,
                      bool emergency, OnDone onDone, OnLater onLater = {},
                      QWidget *parent = nullptr);

private:
    AuthV2Api *m_api;
    std::optional<QString> m_currentPhone;
    PhoneFlowMode m_mode;
    bool m_emergency;
    OnDone m_onDone;
    OnLater m_onLater;
};

// The More page's entry to the phone change, shown once the server offers it.
class PhoneChangeTile : public QWidget
{
    Q_OBJECT
public:
    PhoneChangeTile(AuthV2Api *api, std::optional<QString> currentPhone,
                    PhoneChangeScreen::OnDone onChanged, QWidget *parent = nullptr);

private:
    AuthV2Api *m_api;
    std::optional<QString> m_currentPhone;
    PhoneChangeScreen::OnDone m_onChanged;
};
