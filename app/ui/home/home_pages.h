#pragma once

#include "ui/home/home_nav.h"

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

// A text of one of the tables the pages' names come from.
struct PageText
{
    enum Table { home, ops, more, rewards };
    Table table;
    const char *key;

    QString in(const QString &language) const;
};

// A page's facts: one row each, in the order of StayPage.
struct PageRow
{
    StayPage page;
    const char *name;       // "today": the page's name for opening by name
    const char *permission; // the permission it needs; empty where the role or nothing decides
    PageText title;         // its title
    const char *icon;       // Material icon name of its More-page tile
    int tile;               // its place among the More page's tiles; -1: no tile
    PageText tileText;      // the tile's text
    // Builds the page; none while it is not built yet (a placeholder shows).
    std::function<QWidget *(const HomeContext &home, QWidget *parent)> make;
};

const QList<PageRow> &homePages();
const PageRow &homePage(StayPage page);

// The page shown for `page`.
QWidget *makeHomePage(StayPage page, const HomeContext &home, QWidget *parent);
