#pragma once

#include "ui/home/home_nav.h"

#include <functional>

class AlertController;
class AuthController;
class LocaleController;
class QWidget;
class StayController;

// What the home screen hands to its pages.
struct HomeContext
{
    StayController *stay = nullptr;
    AlertController *alerts = nullptr;
    AuthController *auth = nullptr;
    LocaleController *locale = nullptr;
    OpenPage open;
    std::function<void(const QString &name)> openByName;
};

// The page shown for `page`.
QWidget *makeHomePage(StayPage page, const HomeContext &home, QWidget *parent);
