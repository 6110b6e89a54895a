#pragma once

#include "ui/home/stay_page.h"

#include <QFrame>
#include <QPushButton>

#include <functional>

class QLabel;
class QVBoxLayout;
class StayController;

using OpenPage = std::function<void(StayPage page)>;

// One entry of the navigation: its page, highlighted or not.
class NavEntry : public QPushButton
{
    Q_OBJECT
public:
    NavEntry(StayPage page, QWidget *parent = nullptr);
    StayPage page() const { return m_page; }

private:
    StayPage m_page;
};

// The wide layout's navigation: property header, the allowed pages, the sync status.
class HomeSidebar : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kWidth = 260;

    HomeSidebar(StayController *stay, OpenPage open, QWidget *parent = nullptr);

    // Rebuilds from the live state; `shown` is highlighted.
    void refresh(std::optional<StayPage> shown);

private:
    StayController *m_stay;
    OpenPage m_open;
    QLabel *m_propertyName;
    QLabel *m_product;
    QVBoxLayout *m_entries;
    QLabel *m_sync;
    QLabel *m_noDouble;
    QList<StayPage> m_listed;
    std::optional<StayPage> m_shown;
};

// The narrow layout's navigation, floating over the bottom of the page.
class FloatingNav : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kHeight = 48;

    explicit FloatingNav(OpenPage open, QWidget *parent = nullptr);

    // `listed`: the entries, in order; the shown page is highlighted, More for any other.
    void refresh(const QList<StayPage> &listed, StayPage shown, qsizetype pendingCount);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    OpenPage m_open;
    QList<StayPage> m_listed;
};
