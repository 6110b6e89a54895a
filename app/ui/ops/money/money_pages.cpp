#include "ui/ops/money/money_pages.h"

#include "state/stay_controller.h"
#include "ui/ops/money/invite_page.h"
#include "ui/ops/money/points_screen.h"

#include <QPointer>

namespace {
QString orgOf(const StayController *stay)
{
    return stay->current() ? stay->current()->id : QString();
}

bool isOwner(const StayController *stay)
{
    return stay->me().role == QLatin1String("OWNER");
}
} // namespace

QWidget *makePointsPage(StayController *stay, QWidget *parent)
{
    auto *screen = new PointsScreen(stay->pointsApi(), orgOf(stay), isOwner(stay), parent);
    QPointer<StayController> live(stay);
    QObject::connect(stay, &StayController::changed, screen, [screen, live] {
        if (live && live->current())
            screen->setTarget(orgOf(live), isOwner(live));
    });
    return screen;
}

QWidget *makeInvitePage(StayController *stay, QWidget *parent)
{
    return new InvitePage(stay, parent);
}
