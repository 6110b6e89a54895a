#pragma once

#include <QWidget>

// A page that this version does not have yet: its title and a short line saying so.
class PlaceholderPage : public QWidget
{
    Q_OBJECT
public:
    PlaceholderPage(const QString &title, const QString &line, QWidget *parent = nullptr);
};
