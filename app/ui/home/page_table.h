#pragma once

#include "ui/home/stay_page_id.h"

#include <QList>
#include <QString>

// The home screen's pages as data: names, permissions, titles and More-page tiles. Below both
// the home screen (which builds the pages) and the More page (which shows the tiles).

// A text of one of the tables the pages' names come from.
struct PageText
{
    enum Table { home, ops, more, rewards };
    Table table;
    const char *key;

    QString in(const QString &language) const;
};

// A page's facts: one row each, in the order of StayPage.
struct PageFacts
{
    StayPage page;
    const char *name;       // "today": the page's name for opening by name
    const char *permission; // the permission it needs; empty where the role or nothing decides
    PageText title;         // its title
    const char *icon;       // Material icon name of its More-page tile
    int tile;               // its place among the More page's tiles; -1: no tile
    PageText tileText;      // the tile's text
};

const QList<PageFacts> &pageTable();
const PageFacts &pageFacts(StayPage page);

// The title of any page.
QString pageTitle(StayPage page, const QString &language);
// The page's entry in the sidebar; also the title of its page.
QString sidebarLabel(StayPage page, const QString &language);
// The page's entry in the floating bar.
QString floatingLabel(StayPage page, const QString &language);
