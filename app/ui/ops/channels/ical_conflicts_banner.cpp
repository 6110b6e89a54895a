/*
 * Shows the calendar conflicts of one property as a card of rows, each with a button that marks
 * its conflict resolved. A LoadView reads the conflicts, and its builder passes them to
 * showConflicts, which keeps rows by conflict id and hides the whole widget when the list is
 * empty. A press runs resolveStep: it marks the id busy in m_resolving, sends the resolution
 * through runWrite and, on success, hands the busy scope to the view until the next read, then
 * reloads. settled is emitted once, at the first answer or the first failure.
 */
#include "ui/ops/channels/ical_conflicts_banner.h"

#include "data/ops_api.h"
#include "data/start_step.h"
#include "domain/localized_name.h"
#include "l10n/tables/ops_strings.h"
#include "l10n/text_format.h"
#include "state/stay_controller.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/busy_keys.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/label.h"
#include "ui/kit/load_view.h"
#include "ui/kit/run_write.h"
#include "ui/kit/spacing.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

QCoro::Task<> resolveNow(OpsApi *ops, QString org, QString conflictId)
{
    co_await ops->resolveIcalConflict(org, conflictId);
}

} // namespace

// The property id is fixed here and is empty when there is no current property, so the banner
// always reads the property it was made for.
IcalConflictsBanner::IcalConflictsBanner(StayController *stay, QWidget *parent)
    : QWidget(parent), m_ops(stay->ops()), m_org(stay->current() ? stay->current()->id : QString()),
      m_resolving(new BusyKeys(this))
{
    auto *outer = new QVBoxLayout(this);
    setGaps(outer, Gap::none, Gap::section);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_title = label(QString(), QmTextStyle::titleSmall, 800, Wrap::yes);
    m_title->setObjectName(QStringLiteral("ical-conflicts-title"));
    QmThemeContext::setColorRole(m_title, "danger");
    column->addWidget(m_title);
    m_hint = label(QString(), QmTextStyle::bodySmall, 0, Wrap::yes);
    QmThemeContext::setColorRole(m_hint, "muted");
    column->addWidget(m_hint);
    m_rows = new KeyedRows(nullptr, 8);
    setGaps(m_rows, Gap::small, Gap::none);
    column->addWidget(m_rows);
    QmCardOptions options;
    options.padding = padding(Pad::card);
    m_card = new QmCard(content, options);
    m_card->setObjectName(QStringLiteral("ical-conflicts"));
    OpsApi *ops = m_ops;
    const QString org = m_org;
    // The builder returns the same card on every answer, after updating its rows.
    m_view = new LoadView<QList<IcalConflict>>(
        nullptr, [ops, org] { return ops->icalConflicts(org); },
        [this](QWidget *, const QList<IcalConflict> &conflicts, const std::function<void()> &) {
            showConflicts(conflicts);
            settleOnce();
            return static_cast<QWidget *>(m_card);
        });
    m_view->setObjectName(QStringLiteral("ical-conflicts-load"));
    // A first load that fails takes no space, as before any conflict; a read again keeps the
    // conflicts shown under its failure.
    connect(m_view, &LoadViewBase::loadFailed, this, [this] {
        // A failure keeps the widget visible only when earlier conflicts are still shown.
        setVisible(!m_conflicts.isEmpty());
        settleOnce();
    });
    outer->addWidget(m_view);
    setVisible(false); // no space at all until there is a conflict
    reload();
}

void IcalConflictsBanner::reload()
{
    m_view->reload();
}

void IcalConflictsBanner::settleOnce()
{
    // Later answers and failures emit nothing more.
    if (m_settled)
        return;
    m_settled = true;
    Q_EMIT settled();
}

void IcalConflictsBanner::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        showConflicts(m_conflicts, true);
}

void IcalConflictsBanner::showConflicts(const QList<IcalConflict> &conflicts, bool remake)
{
    m_conflicts = conflicts;
    // Without remake, sync keeps the rows whose ids are still listed as they are.
    if (remake)
        m_rows->clear();
    setVisible(!conflicts.isEmpty());
    const OpsStrings t = OpsStrings::of(this);
    // The title carries the conflict count as "n".
    m_title->setBidiText(t(QStringLiteral("ic_conflicts_title"),
                           {{QStringLiteral("n"), QString::number(conflicts.size())}}));
    m_hint->setBidiText(t(QStringLiteral("ic_conflicts_hint")));
    m_rows->sync<IcalConflict>(
        conflicts, [](const IcalConflict &c) { return c.id; },
        [this](const IcalConflict &c) { return makeRow(c); });
}

QWidget *IcalConflictsBanner::makeRow(const IcalConflict &c)
{
    const OpsStrings t = OpsStrings::of(this);
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("conflict-") + c.id);
    auto *line = new QHBoxLayout(row);
    setGaps(line, Gap::tight, Gap::tight);
    line->setSpacing(12);
    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    // The unit's name in the banner's language, then the feed.
    QLabel *title = label(localizedName(c.unitName, c.unitNameI18n, t.language()) +
                              QStringLiteral(" · ") + c.feed,
                          QmTextStyle::bodyLarge, 700, Wrap::yes);
    title->setObjectName(QStringLiteral("conflict-title-") + c.id);
    text->addWidget(title);
    // Kept left to right as a whole: in Arabic the arrow would otherwise point from the last
    // day to the first.
    QString when = ltrIsolate(c.from + QStringLiteral(" \u2192 ") + c.to);
    // The booking number is added only when the conflict has one.
    if (c.bookingNumber)
        when += QStringLiteral(" · #") + QString::number(*c.bookingNumber);
    QLabel *subtitle = label(when, QmTextStyle::bodySmall, 0, Wrap::yes);
    subtitle->setObjectName(QStringLiteral("conflict-when-") + c.id);
    QmThemeContext::setColorRole(subtitle, "muted");
    text->addWidget(subtitle);
    line->addLayout(text, 1);
    auto *resolve = new QPushButton(t(QStringLiteral("ic_resolved")));
    resolve->setObjectName(QStringLiteral("conflict-resolve-") + c.id);
    resolve->setProperty("qmVariant", QStringLiteral("outlined"));
    resolve->setMinimumHeight(40);
    resolve->setCursor(Qt::PointingHandCursor);
    // The row's title is added to the spoken name so the resolve buttons can be told apart.
    resolve->setAccessibleName(t(QStringLiteral("ic_resolved")) + QStringLiteral(" · ") +
                               title->text());
    const QString id = c.id;
    // Off from the press until a read no longer holds the conflict.
    m_resolving->bind(resolve, id);
    connect(resolve, &QPushButton::clicked, this, [this, id, resolve] {
        setFocusAsideWhileOff(resolve);
        startStep(resolveStep(this, id));
    });
    line->addWidget(resolve, 0, Qt::AlignVCenter);
    return row;
}

QCoro::Task<> IcalConflictsBanner::resolveStep(QPointer<IcalConflictsBanner> self,
                                               QString conflictId)
{
    // A press while the same conflict is still busy starts nothing.
    if (!self || self->m_resolving->busy(conflictId))
        co_return;
    // Held in a unique_ptr so the scope can be moved to the view after a successful write.
    auto busy = std::make_unique<BusyKeys::Scope>(*self->m_resolving, conflictId);
    OpsApi *ops = self->m_ops;
    const QString org = self->m_org;
    const std::function<QCoro::Task<>()> action = [ops, org, conflictId] {
        return resolveNow(ops, org, conflictId);
    };
    // On failure, or when the banner is gone, the coroutine returns and the scope is destroyed
    // with it.
    const bool resolved = co_await runWrite(self, action, QStringLiteral("saved"));
    if (!resolved || !self)
        co_return;
    // The busy scope is moved to the view so the key stays busy until the next read.
    self->m_view->holdUntilRead(std::move(busy));
    self->reload();
}
