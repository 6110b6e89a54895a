#pragma once

#include "ui/home/stay_page.h"

#include <QFrame>
#include <QMap>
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

// An entry of the sidebar: its label wraps instead of being cut (the sidebar's width is fixed),
// and the highlight fades in and out over kFadeMs.
class SideEntry : public NavEntry
{
    Q_OBJECT
public:
    static constexpr int kFadeMs = 200;

    SideEntry(StayPage page, QWidget *parent = nullptr);

    // Highlights the entry or not; the change fades unless `fade` is false (first showing).
    void setOn(bool on, bool fade = true);
    bool isOn() const { return m_on; }
    // How far the highlight is drawn: 0 none, 1 full.
    qreal highlightLevel() const { return m_level; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString shownText() const;
    QFont labelFont() const;
    QRect textRect(const QRect &frame) const;

    bool m_on = false;
    qreal m_level = 0;
    bool m_hover = false;
    class QVariantAnimation *m_fade;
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
    // The entries by page, kept while their page stays allowed.
    QMap<StayPage, SideEntry *> m_byPage;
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
    QMap<StayPage, NavEntry *> m_byPage;
};
