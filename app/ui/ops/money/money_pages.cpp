/*
 * Makes the points, invitation and rewards pages for the StayController's current property and
 * keeps each in step with its revisions. The points screen is retargeted with the property and the
 * member's role, the rewards page reloads only when the property id changes, and the invitation
 * page follows the state itself. The rewards loaders hold the controller by QPointer and throw
 * when it is gone or no property is selected.
 */
#include "ui/ops/money/money_pages.h"

#include "data/points_api.h"
#include "packages/rewards/rewards_acceptance_page.h"
#include "state/stay_controller.h"
#include "ui/format.h"
#include "ui/ops/money/invite_page.h"
#include "ui/ops/money/points_screen.h"

#include <QPointer>

#include <memory>
#include <stdexcept>

namespace {
QString orgOf(const StayController *stay)
{
    // Gives an empty string when no property is selected.
    return stay->current() ? stay->current()->id : QString();
}

bool isOwner(const StayController *stay)
{
    // Only the exact role "OWNER" counts as owner.
    return stay->me().role == QLatin1String("OWNER");
}

QCoro::Task<QJsonObject> loadRewards(QPointer<StayController> stay)
{
    if (!stay || !stay->current())
        throw std::runtime_error("no property selected");
    co_return co_await stay->pointsApi()->rewards(stay->current()->id);
}

QCoro::Task<> saveRewards(QPointer<StayController> stay, bool enabled, int maxPercent)
{
    if (!stay || !stay->current())
        throw std::runtime_error("no property selected");
    co_await stay->pointsApi()->setRewards(stay->current()->id, enabled, maxPercent);
}
} // namespace

QWidget *makePointsPage(StayController *stay, QWidget *parent)
{
    auto *screen = new PointsScreen(stay->pointsApi(), orgOf(stay), isOwner(stay), parent);
    QPointer<StayController> live(stay);
    // setTarget() itself returns early when neither property nor role changed; a revision with no
    // property leaves the screen as it is.
    QObject::connect(stay, &StayController::revised, screen, [screen, live] {
        if (live && live->current())
            screen->setTarget(orgOf(live), isOwner(live));
    });
    return screen;
}

QWidget *makeInvitePage(StayController *stay, QWidget *parent)
{
    return new InvitePage(stay, parent);
}

QWidget *makeRewardsPage(StayController *stay, QWidget *parent)
{
    QPointer<StayController> live(stay);
    auto *page = new RewardsAcceptancePage(
        [live] { return loadRewards(live); },
        [live](bool enabled, int maxPercent) { return saveRewards(live, enabled, maxPercent); },
        nullptr, parent);
    QPointer<QWidget> view(page);
    page->setMoney([view](qint64 minor) { return money(view, minor); });
    // Another property: its own setting, loaded afresh.
    auto shown = std::make_shared<QString>(orgOf(stay));
    QObject::connect(stay, &StayController::revised, page, [page, live, shown] {
        if (!live || !live->current() || live->current()->id == *shown)
            return;
        *shown = live->current()->id;
        page->reload();
    });
    return page;
}
