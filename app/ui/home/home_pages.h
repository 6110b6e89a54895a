#pragma once

#include "ui/home/home_nav.h"
#include "ui/home/page_table.h"

#include <QList>
#include <QString>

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

// A page's facts and its builder: one row each, in the order of StayPage.
struct PageRow : PageFacts
{
    std::function<QWidget *(const HomeContext &home, QWidget *parent)> make;
};

const QList<PageRow> &homePages();
const PageRow &homePage(StayPage page);

// The page shown for `page`.
QWidget *makeHomePage(StayPage page, const HomeContext &home, QWidget *parent);
