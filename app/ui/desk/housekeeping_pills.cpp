/*
 * Builds a card's row of counts as a wrapping flow with 8-pixel gaps. Clean, being cleaned and
 * dirty always get a pill; maintenance gets one only when its count is above 0. Clean, being
 * cleaned and dirty are outlined in the success, warning and danger colours on a transparent fill,
 * while maintenance has the outline colour on the tint.
 */
#include "ui/desk/housekeeping_pills.h"

#include "l10n/tables/desk_overview_strings.h"
#include "theme/outline_pill.h"
#include "theme/qm_theme.h"
#include "ui/kit/flow_layout.h"

#include <QWidget>

QWidget *housekeepingPills(const QWidget *context, const Housekeeping &counts,
                           const QString &maintenanceLabel)
{
    const DeskOverviewStrings t = DeskOverviewStrings::of(context);
    const QmColors &qm = QmThemeContext::qm(context);
    auto *row = new QWidget;
    auto *flow = new FlowLayout(row, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    const auto add = [&](const char *key, const QString &label, qint64 count, const QColor &colour,
                         const QColor &fill) {
        // The pill text is the label, one space and the count, e.g. the clean label followed by "
        // 4".
        auto *pill =
            new OutlinePill(label + QLatin1Char(' ') + QString::number(count), colour, fill);
        pill->setObjectName(QString::fromLatin1(key));
        flow->addWidget(pill);
    };
    add("hk-clean", t(QStringLiteral("clean")), counts.clean, qm.success, Qt::transparent);
    add("hk-cleaning", t(QStringLiteral("being_cleaned")), counts.cleaning, qm.warning,
        Qt::transparent);
    add("hk-dirty", t(QStringLiteral("dirty")), counts.dirty, qm.danger, Qt::transparent);
    if (counts.maintenance > 0)
        add("hk-maintenance", maintenanceLabel, counts.maintenance, qm.outline, qm.tint);
    return row;
}
