#pragma once

#include "ui/home/home_pages.h"
#include "ui/home/stay_page.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class FloatingNav;
class HomeBanners;
class HomeSidebar;
class NoPropertyScreen;
class QStackedLayout;
class QVBoxLayout;
class UpdateBanner;
class UpdateController;

// The signed-in shell: one page at a time, chosen by the member's permissions, with the sidebar
// in windows at least 900 wide and a floating bar below that, and the banners above the page.
// It borrows the four controllers (the gate owns them) and owns only the update check.
class HomeScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWideFrom = 900;

    HomeScreen(StayController *stay, AlertController *alerts, AuthController *auth,
               LocaleController *locale, QWidget *parent = nullptr);
    ~HomeScreen() override;

    std::optional<StayPage> selectedPage() const { return m_selected; }
    // The page the content area shows now (none while loading or without a property).
    std::optional<StayPage> shownPage() const;
    QWidget *pageWidget() const { return m_page; }
    UpdateController *updates() const { return m_updates.get(); }

    // Stops listening to the controllers and ends the update check; the screen shows nothing
    // more from then on. The gate calls it before it disposes of the controllers.
    void release();

    void openPage(StayPage page);
    void openByName(const QString &name);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool wide() const;
    StayPage pageToShow(bool wide) const;
    void rebuild();
    void placeFloatingNav();
    void ensureUpdates();

    HomeContext m_home;
    bool m_started = false;
    bool m_released = false;
    std::optional<StayPage> m_selected;
    std::unique_ptr<UpdateController> m_updates;
    bool m_updatesTried = false;

    QStackedLayout *m_modes;
    QWidget *m_shell;
    HomeSidebar *m_sidebar;
    QWidget *m_spinner;
    QWidget *m_content;
    QVBoxLayout *m_contentColumn;
    QPointer<UpdateBanner> m_updateBanner;
    HomeBanners *m_banners;
    QPointer<QWidget> m_page;
    std::optional<StayPage> m_pageKind;
    QString m_pageLanguage;
    FloatingNav *m_floating;
    QPointer<NoPropertyScreen> m_noProperty;
};
