/*
 * Shows the night audit for the selected property and lets the member close that day. A LoadView
 * fetches the audit and calls buildBody, which replaces the whole body on each load. The note
 * field and the page frame live outside that body so they survive reloads. The close button starts
 * a coroutine that sends the close through runWrite, then reloads so the server's closed state is
 * shown. m_closing and m_closed keep a second close from being sent while one is in flight or
 * after the day is closed.
 */
#include "ui/ops/audit/night_audit_page.h"

#include "data/ops_api.h"
#include "data/start_step.h"
#include "domain/localized_name.h"
#include "l10n/tables/ops_strings.h"
#include "state/stay_controller.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "theme/stat_card.h"
#include "ui/format.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/kv.h"
#include "ui/kit/label.h"
#include "ui/kit/label_text.h"
#include "ui/kit/load_view.h"
#include "ui/kit/page_frame.h"
#include "ui/kit/run_write.h"
#include "ui/kit/section_title.h"
#include "ui/kit/spacing.h"
#include "ui/kit/text_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Gives an empty string when the key is missing or holds a non-string value, so one odd entry does
// not break the line.
QString textOf(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

QString numberOf(const QJsonObject &o)
{
    // A missing or non-numeric "number" shows as "#0".
    return QStringLiteral("#") + QString::number(o.value(QLatin1String("number")).toInteger());
}

// The entries come as the server sends them: a check-out that is not a day shows as sent rather
// than taking the whole audit down.
QString checkOutText(const QWidget *context, const QString &day)
{
    try {
        return shortDay(context, day);
    } catch (const std::exception &) {
        return day;
    }
}

// Without a controller or a selected property it throws rather than sending a close. The error
// ends the task, so runWrite sees a failed write.
QCoro::Task<> closeNightNow(QPointer<StayController> stay, QString day, QString note)
{
    if (!stay || !stay->current())
        throw std::runtime_error("no property selected");
    co_await stay->ops()->closeNight(stay->current()->id, day, note);
}

} // namespace

NightAuditPage::NightAuditPage(StayController *stay, QWidget *parent)
    : QWidget(parent), m_stay(stay),
      m_note(textField(QStringLiteral("audit-note"),
                       OpsStrings::of(this)(QStringLiteral("na_note")),
                       TextFieldOptions{.maxLines = 3}))
{
    setObjectName(QStringLiteral("audit-page"));
    // Parented and hidden here so the note exists before any body is built. Each body only borrows
    // it.
    m_note->setParent(this);
    m_note->hide();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The frame and its scroll stay across reads: the audit read again after Close the day is
    // shown where the person was.
    m_page = new PageFrame(OpsStrings::of(this)(QStringLiteral("na_title")));
    m_page->setObjectName(QStringLiteral("audit-frame"));
    outer->addWidget(m_page);
    const auto load = [stay]() -> QCoro::Task<NightAudit> {
        // With no property selected the load still runs, asking for an empty id.
        return stay->ops()->nightAudit(stay->current() ? stay->current()->id : QString());
    };
    // The first argument is ignored; the body is built only from the audit and the reload
    // callback.
    const auto build = [this](QWidget *, const NightAudit &audit,
                              const std::function<void()> &reload) {
        return buildBody(audit, reload);
    };
    m_load = new LoadView<NightAudit>(stay, load, build);
    m_load->setObjectName(QStringLiteral("audit-load"));
    m_load->setKey(QStringLiteral("audit"));
    m_page->addBody(m_load);
}

void NightAuditPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Only after a successful load: the body is rebuilt in the new language. The note's label is
    // set by hand because the note is not part of that rebuild.
    if ((event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange) &&
        m_load->hasData()) {
        m_note->labelWidget()->setText(OpsStrings::of(this)(QStringLiteral("na_note")));
        m_load->reload();
    }
}

QWidget *NightAuditPage::buildBody(const NightAudit &audit, const std::function<void()> &reload)
{
    const OpsStrings t = OpsStrings::of(this);
    const QString lang = t.language();
    const QmColors &qm = QmThemeContext::qm(this);
    // The closed state is taken from the server on every load, so a day closed elsewhere also
    // blocks close().
    m_closed = audit.closed;
    // Out of the body about to be replaced, before it goes.
    m_note->setParent(this);
    m_note->hide();

    m_page->setTitle(t(QStringLiteral("na_title")) + QStringLiteral(" · ") +
                     longDay(this, audit.date));
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("audit-body"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The closer's name goes through paintedLine before it is placed in the text. A note, when
    // present, follows on its own line.
    if (audit.closed) {
        QString text = t(QStringLiteral("na_closed"),
                         {{QStringLiteral("n"), paintedLine(audit.closedBy.value_or(QString()))}});
        if (audit.note)
            text += QLatin1Char('\n') + *audit.note;
        QLabel *line = label(text, QmTextStyle::bodyMedium, 700, Wrap::yes);
        line->setObjectName(QStringLiteral("audit-closed-text"));
        auto *card = new QmCard(
            line, QmCardOptions{.borderWidth = 1, .backgroundName = QStringLiteral("tint")});
        card->setObjectName(QStringLiteral("audit-closed"));
        column->addWidget(card);
    }

    auto *figures = new QWidget;
    auto *figureRow = new QHBoxLayout(figures);
    setGaps(figureRow, Gap::small, Gap::small);
    figureRow->setSpacing(12);
    const struct
    {
        QString value;
        const char *label;
        const char *key;
    } cards[] = {
        {basisPointsPercent(audit.occupancyBp), "na_occupancy", "audit-occupancy"},
        {money(this, audit.nightRevenueMinor), "na_revenue", "audit-revenue"},
        {money(this, audit.cashReceivedMinor), "na_cash", "audit-cash"},
    };
    for (const auto &c : cards) {
        auto *card =
            new StatCard(c.value, t(QLatin1String(c.label)),
                         StatCardOptions{.figureKey = QLatin1String(c.key), .compact = true});
        // A stretch of 1 on each card gives the three figures equal widths.
        figureRow->addWidget(card, 1);
    }
    column->addWidget(figures);

    const struct
    {
        const char *label;
        qint64 count;
        const char *key;
        bool danger;
    } counts[] = {
        {"na_pending", audit.pendingRequests, "audit-pending", false},
        {"na_dirty", audit.dirtyRooms, "audit-dirty", false},
        {"na_issues", audit.openMaintenance, "audit-issues", audit.urgentMaintenance >= 1},
        {"na_no_registry", audit.checkedInWithoutRegistry, "audit-no-registry", false},
    };
    for (const auto &c : counts) {
        // Only the maintenance row can turn red, and only when at least one open issue is urgent.
        auto *row = new KV(t(QLatin1String(c.label)), QString::number(c.count), false,
                           c.danger ? std::optional(QStringLiteral("danger")) : std::nullopt);
        row->setValueKey(QLatin1String(c.key));
        column->addWidget(row);
    }

    // Dirty rooms and maintenance do not hold the day back.
    const bool clear = audit.arrivalsNotCheckedIn.isEmpty() && audit.overstays.isEmpty() &&
                       audit.unpaidDepartures.isEmpty() && audit.pendingRequests == 0 &&
                       audit.checkedInWithoutRegistry == 0 && !audit.closed;
    if (clear) {
        QLabel *line = label(t(QStringLiteral("na_clear")), QmTextStyle::bodyLarge, 700);
        line->setObjectName(QStringLiteral("audit-clear"));
        QmThemeContext::setColorRole(line, "success");
        column->addWidget(line);
    }

    enum class Tail { none, checkOut, due };
    const struct
    {
        const char *title;
        const QList<QJsonObject> &entries;
        QString border;
        Tail tail;
        const char *key;
    } sections[] = {
        {"na_arrivals", audit.arrivalsNotCheckedIn, QString(), Tail::none, "audit-arrivals"},
        {"na_overstays", audit.overstays, QStringLiteral("danger"), Tail::checkOut,
         "audit-overstays"},
        {"na_unpaid", audit.unpaidDepartures, QStringLiteral("warning"), Tail::due, "audit-unpaid"},
    };
    // Empty sections are left out entirely. Otherwise the title carries the count, e.g. "Overstays
    // (2)".
    for (const auto &s : sections) {
        if (s.entries.isEmpty())
            continue;
        auto *section = new QWidget;
        section->setObjectName(QLatin1String(s.key));
        auto *lines = new QVBoxLayout(section);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(8);
        auto *title = new SectionTitle(t(QLatin1String(s.title)) + QStringLiteral(" (") +
                                       QString::number(s.entries.size()) + QLatin1Char(')'));
        title->setObjectName(QLatin1String(s.key) + QStringLiteral("-title"));
        lines->addWidget(title);
        for (const QJsonObject &entry : s.entries) {
            // Names come from outside at any length: cut once, before the line is joined and
            // laid out.
            QStringList parts{numberOf(entry), paintedLine(textOf(entry, "guestName"))};
            // Unpaid departures show the amount due instead of the unit. An overstay line reads
            // like "#12 · name · unit · check-out day", and an unpaid one like "#7 · name ·
            // amount".
            if (s.tail != Tail::due)
                parts << paintedLine(unitLabelOf(entry, lang));
            if (s.tail == Tail::checkOut)
                parts << checkOutText(this, textOf(entry, "checkOut"));
            // A missing "dueMinor" shows as zero.
            if (s.tail == Tail::due)
                parts << money(this, entry.value(QLatin1String("dueMinor")).toInteger());
            QLabel *line =
                label(parts.join(QStringLiteral(" · ")), QmTextStyle::bodyMedium, 0, Wrap::yes);
            QmCardOptions options;
            options.padding = padding(Pad::lineCard);
            options.borderName = s.border;
            lines->addWidget(new QmCard(line, options));
        }
        column->addWidget(section);
    }

    // A closed day gets no note field and no button, so the note stays hidden under the page.
    if (!audit.closed) {
        column->addSpacing(8);
        column->addWidget(m_note);
        m_note->show();
        auto *button = new BusyButton(QStringLiteral("audit-close"));
        button->setLabel(t(QStringLiteral("na_close")));
        button->setAccessibleName(t(QStringLiteral("na_close")));
        button->setMinimumHeight(44);
        m_close = button;
        // The day is copied from this audit, so the close names the day that was shown.
        const QString day = audit.date;
        connect(button, &QPushButton::clicked, this, [this, day, reload] { close(day, reload); });
        column->addWidget(button);
    }
    // qm is fetched but not used.
    Q_UNUSED(qm);
    return page;
}

// Locks before the write starts; closeDay releases the lock when the write ends. The note is
// trimmed before it is sent.
void NightAuditPage::close(const QString &day, const std::function<void()> &reload)
{
    // One closing at a time, and none once the day is closed.
    if (m_closing || m_closed)
        return;
    m_closing = true;
    if (m_close)
        m_close->setBusy(true);
    startStep(closeDay(this, m_stay, day, m_note->text().trimmed(), reload));
}

QCoro::Task<> NightAuditPage::closeDay(QPointer<NightAuditPage> self, QPointer<StayController> stay,
                                       QString day, QString note, std::function<void()> reload)
{
    const std::function<QCoro::Task<>()> action = [stay, day, note] {
        return closeNightNow(stay, day, note);
    };
    // self is a QPointer, so if the page is deleted while the write runs, nothing below touches
    // it.
    const bool closed = co_await runWrite(self, action, QStringLiteral("na_closed_ok"));
    if (!self)
        co_return;
    // On failure the lock and busy state are released, so the member can try again.
    self->m_closing = false;
    if (self->m_close) {
        self->m_close->setBusy(false);
        if (closed)
            self->m_close->setEnabled(false);
    }
    if (!closed)
        co_return;
    // m_closed is set before the reload, so no click can send a second close before the new body
    // arrives.
    self->m_closed = true;
    reload();
}
