/*
 * Shows a property's French and English names in force, any change request under review or the
 * last rejection, and lets the user ask for new names or withdraw a pending request. The
 * constructor wraps a single card in a LoadView whose loader calls the stay controller's
 * nameRequests. Each successful read stores the answer in m_data, clears the failure flag and
 * calls render, which shows, hides and fills every piece from that one record. requestStep asks
 * through a dialog and sends through a shared WriteOnce, first checking the server when the last
 * outcome is unknown. withdrawStep cancels by the pending request's id. After a successful write
 * both steps hold the "names" busy key until the view next reads, then call load.
 */
#include "ui/ops/settings/name_translations_card.h"

#include "data/start_step.h"
#include "data/write_once.h"
#include "l10n/bidi_runs.h"
#include "l10n/tables/settings_texts.h"
#include "l10n/text_format.h"
#include "state/stay_controller.h"
#include "theme/message_bar.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/busy_keys.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/dialog_wait.h"
#include "ui/kit/kv.h"
#include "ui/kit/label.h"
#include "ui/kit/load_view.h"
#include "ui/kit/run_write.h"
#include "ui/kit/spacing.h"

#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Longest name either field takes. The field cuts preset text to it, and the counter shows it as
// the denominator.
constexpr int kNameLimit = 80;

// A name reads left to right inside any text; an absent one says so in the interface's words.
QString nameText(const QWidget *context, const std::optional<QString> &name)
{
    // A present but empty string counts as set: only an absent value takes the "not_set" text.
    return name ? ltrIsolate(*name) : settingsText(context, "not_set");
}

// A labelled one-line field for a Latin name: left to right, at most 80 characters, with a
// counter under it.
QWidget *nameField(const QString &key, const QString &caption, const QString &text,
                   QLineEdit **edit)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    setGaps(column, Gap::none, Gap::field);
    column->setSpacing(6);
    column->addWidget(label(caption, QmTextStyle::labelLarge));
    // A preset longer than the limit is cut before setMaxLength applies, so a 95-character current
    // name opens as its first 80 characters.
    auto *line = new QLineEdit(text.left(kNameLimit));
    line->setObjectName(key);
    line->setAccessibleName(caption);
    line->setMaxLength(kNameLimit);
    line->setLayoutDirection(Qt::LeftToRight);
    line->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(line);
    auto *counter = label(QString(), QmTextStyle::bodySmall);
    counter->setObjectName(key + u"-count"_s);
    QmThemeContext::setColorRole(counter, "muted");
    // Counts QString::size, the same unit that setMaxLength limits, so the counter never passes
    // 80/80: twelve typed characters read "12/80".
    const auto count = [counter](const QString &now) {
        counter->setText(ltrIsolate(QStringLiteral("%1/%2").arg(now.size()).arg(kNameLimit)));
    };
    // Seeded once by hand because textChanged fires only on later edits.
    count(line->text());
    QObject::connect(line, &QLineEdit::textChanged, counter, count);
    column->addWidget(counter, 0, Qt::AlignTrailing);
    *edit = line;
    return box;
}

// The two texts exactly as typed. Trimming happens only when they are compared or sent.
struct AskedNames
{
    QString fr;
    QString en;
};

// The dialog that asks for new names; none when it is closed without sending.
QCoro::Task<std::optional<AskedNames>> askNames(QWidget *context, std::optional<QString> fr,
                                                std::optional<QString> en)
{
    // Parented to the context's window so that it opens over it. A null context gives a top-level
    // dialog.
    auto *dialog = new DialogFrame(context ? context->window() : nullptr);
    dialog->setObjectName(u"names-dialog"_s);
    auto *body = new QWidget;
    body->setFixedWidth(440);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QLabel *note = label(settingsText(context, "names_note"), QmTextStyle::bodySmall, 0, Wrap::yes);
    note->setObjectName(u"names-note"_s);
    column->addWidget(note);
    QLineEdit *frEdit = nullptr;
    QLineEdit *enEdit = nullptr;
    column->addWidget(nameField(u"names-fr"_s, settingsText(context, "in_french"),
                                fr.value_or(QString()), &frEdit));
    column->addWidget(nameField(u"names-en"_s, settingsText(context, "in_english"),
                                en.value_or(QString()), &enEdit));
    auto *close = textButton(settingsText(context, "close"));
    close->setObjectName(u"names-close"_s);
    close->setMinimumHeight(kDialogButtonMinHeight);
    auto *send = new QPushButton(settingsText(context, "send"));
    send->setObjectName(u"names-send"_s);
    send->setMinimumSize(kDialogButtonMinWidth, kDialogButtonMinHeight);
    send->setDefault(true);
    dialog->setContent(settingsText(context, "names"), body, {close, send});
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(send, &QPushButton::clicked, dialog, &QDialog::accept);
    // The dialog may be destroyed while the coroutine waits, for instance with its parent window.
    // The guard then reads null and the line edits that died with it are never touched.
    QPointer<DialogFrame> guard(dialog);
    const int result = co_await waitForDialog(dialog);
    std::optional<AskedNames> asked;
    // Only Accepted yields names. Close, Escape or a vanished dialog all yield none.
    if (guard && result == QDialog::Accepted)
        asked = AskedNames{frEdit->text(), enEdit->text()};
    // Removed through the event loop, and only if it still exists.
    if (guard)
        guard->deleteLater();
    co_return asked;
}

// Whether these names are under review already; false when that does not read.
QCoro::Task<bool> namesPending(QPointer<StayController> stay, AskedNames asked)
{
    // With no controller the request is treated as not yet taken, so the caller goes on to send
    // it.
    if (!stay)
        co_return false;
    try {
        const NameRequests now = co_await stay->nameRequests();
        // Matches only when a request is pending and both of its names equal the trimmed entries,
        // with an absent pending name taken as empty. For example, a typed "  Dar  " matches a
        // pending "Dar".
        co_return now.pending &&now.pendingFr.value_or(QString()) == asked.fr.trimmed() &&
            now.pendingEn.value_or(QString()) == asked.en.trimmed();
    } catch (...) {
        // A failed read counts as "not there", so the caller sends again under the same WriteOnce.
        co_return false;
    }
}

} // namespace

// m_namesWrite is shared so that a request step in flight keeps its own reference (see
// requestStep), and m_asked is owned by this widget.
NameTranslationsCard::NameTranslationsCard(StayController *stay, QWidget *parent)
    : QWidget(parent), m_stay(stay), m_namesWrite(std::make_shared<WriteOnce>()),
      m_asked(new BusyKeys(this))
{
    setObjectName(u"settings-names-box"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Labels start empty. render fills every text, so a language change only needs another render.
    m_heading = label(QString(), QmTextStyle::titleMedium, 800, Wrap::yes);
    column->addWidget(m_heading);
    column->addSpacing(8);
    m_fr = new KV(QString(), QString());
    m_fr->setValueKey(u"names-current-fr"_s);
    m_en = new KV(QString(), QString());
    m_en->setValueKey(u"names-current-en"_s);
    column->addWidget(m_fr);
    column->addWidget(m_en);

    m_rejected = label(QString(), QmTextStyle::bodySmall, 0, Wrap::yes);
    m_rejected->setObjectName(u"names-rejected"_s);
    setGaps(m_rejected, Gap::tight, Gap::none);
    QmThemeContext::setColorRole(m_rejected, "danger");
    column->addWidget(m_rejected);

    m_pending = label(QString(), QmTextStyle::bodyMedium, 700, Wrap::yes);
    m_pending->setObjectName(u"names-pending"_s);
    setGaps(m_pending, Gap::small, Gap::none);
    QmThemeContext::setColorRole(m_pending, "warning");
    column->addWidget(m_pending);
    m_pendingFr = label(QString(), QmTextStyle::bodySmall, 0, Wrap::yes);
    m_pendingFr->setObjectName(u"names-pending-fr"_s);
    m_pendingEn = label(QString(), QmTextStyle::bodySmall, 0, Wrap::yes);
    m_pendingEn->setObjectName(u"names-pending-en"_s);
    column->addWidget(m_pendingFr);
    column->addWidget(m_pendingEn);

    column->addSpacing(8);
    m_edit = new BusyButton(u"names-edit"_s, nullptr, "outlined");
    m_edit->setMinimumHeight(44);
    // The lambda passes this as a QPointer, so the step notices if the card is destroyed during
    // any of its awaits.
    connect(m_edit, &QPushButton::clicked, this, [this] { startStep(requestStep(this)); });
    m_cancel = new BusyButton(u"names-cancel"_s, nullptr, "outlined");
    m_cancel->setMinimumHeight(44);
    connect(m_cancel, &QPushButton::clicked, this, [this] { startStep(withdrawStep(this)); });
    column->addWidget(m_edit, 0, Qt::AlignLeading);
    column->addWidget(m_cancel, 0, Qt::AlignLeading);
    // Both buttons are bound to the same "names" key, so the scope held after a write covers edit
    // and cancel alike.
    m_asked->bind(m_edit, u"names"_s);
    m_asked->bind(m_cancel, u"names"_s);

    // A single card is built once. The loader hands back this same card after every read instead
    // of building a new one.
    m_card = new QmCard(content);
    m_card->setObjectName(u"settings-names"_s);
    // Of the selected property: another one's names are read afresh.
    m_view = new LoadView<NameRequests>(
        stay, [stay] { return stay->nameRequests(); },
        [this](QWidget *, const NameRequests &names, const std::function<void()> &) {
            // Every successful read replaces the data and clears an earlier failure before the
            // card is rendered.
            m_data = names;
            m_failed = false;
            render();
            return static_cast<QWidget *>(m_card);
        });
    m_view->setObjectName(u"names-load"_s);
    // Example: a first load that fails leaves m_data empty, so m_failed becomes true and render
    // hides the card. A failed reload after names arrived keeps m_failed false.
    connect(m_view, &LoadViewBase::loadFailed, this, [this] {
        // Names shown stay, under the failure; none shown: the card takes no room.
        m_failed = !m_data;
        render();
    });
    outer->addWidget(m_view);

    // Property changes arrive through the controller's revised signal.
    connect(stay, &StayController::revised, this, &NameTranslationsCard::followProperty);
    render();
    // load records the current property before the first read.
    load();
}

void NameTranslationsCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        render();
}

void NameTranslationsCard::load()
{
    // Empty when no property is selected, which followProperty compares against.
    m_org = m_stay->current() ? m_stay->current()->id : QString();
    m_view->reload();
}

// Another property selected: its names, not the former one's.
void NameTranslationsCard::followProperty()
{
    const QString org = m_stay->current() ? m_stay->current()->id : QString();
    // The same property keeps its names as shown, with no reset or flicker.
    if (org == m_org)
        return;
    // The loading view reads them under its new key.
    m_org = org;
    // Dropping the data hides the card until the new property's read arrives. Both steps also bail
    // out on empty data meanwhile, so neither can act on the former property's names.
    m_data.reset();
    m_failed = false;
    render();
}

void NameTranslationsCard::render()
{
    // Before the first answer, and after a failed load, the card takes no room.
    if (m_failed || !m_data) {
        // Hides the whole widget, not just the card, so it takes no room on the page.
        hide();
        return;
    }
    const NameRequests &n = *m_data;
    m_heading->setText(settingsText(this, "names"));
    m_fr->setLabel(settingsText(this, "in_french"));
    m_fr->setValue(nameText(this, n.currentFr));
    m_en->setLabel(settingsText(this, "in_english"));
    m_en->setValue(nameText(this, n.currentEn));

    // pending holds the request's id, which withdrawStep hands to cancelNameRequest.
    const bool pending = n.pending.has_value();
    // A rejection shows only when nothing is pending. With a REJECTED last status and a new
    // pending request, only the pending block appears.
    const bool rejected = !pending && n.lastStatus == u"REJECTED";
    // The reviewer's words in either script, kept whole (with their final stop) inside the line.
    const QString reason = ownIsolate(n.lastReviewReason.value_or(QString()));
    m_rejected->setText(settingsText(this, "rejected") + reason);
    m_rejected->setVisible(rejected);
    m_pending->setText(settingsText(this, "under_review"));
    m_pending->setVisible(pending);
    // The text is written only when a name exists. The label is hidden otherwise, so stale text
    // from an earlier record is never seen.
    if (n.pendingFr)
        m_pendingFr->setText(settingsText(this, "in_french") + u": "_s + ltrIsolate(*n.pendingFr));
    m_pendingFr->setVisible(pending && n.pendingFr);
    if (n.pendingEn)
        m_pendingEn->setText(settingsText(this, "in_english") + u": "_s + ltrIsolate(*n.pendingEn));
    m_pendingEn->setVisible(pending && n.pendingEn);
    m_edit->setLabel(settingsText(this, "request_change"));
    // Exactly one of the two buttons shows: edit with no pending request, cancel with one.
    m_edit->setVisible(!pending);
    m_cancel->setLabel(settingsText(this, "cancel_request"));
    m_cancel->setVisible(pending);
    show();
}

QCoro::Task<> NameTranslationsCard::requestStep(QPointer<NameTranslationsCard> self)
{
    // Returns at once for a card that is gone, names not yet loaded, or a second click while the
    // first is still running.
    if (!self || !self->m_data || self->m_edit->isBusy())
        co_return;
    // Busy is set before the dialog opens, so further clicks return at the isBusy check above.
    self->m_edit->setBusy(true);
    const std::optional<AskedNames> asked =
        co_await askNames(self, self->m_data->currentFr, self->m_data->currentEn);
    // The card may be destroyed while the dialog is open.
    if (!self)
        co_return;
    if (!asked) {
        self->m_edit->setBusy(false);
        co_return;
    }
    // Both sent trimmed; an empty one asks to remove that translation. The live state takes
    // the English name first.
    StayController *stay = self->m_stay;
    std::shared_ptr<WriteOnce> write = self->m_namesWrite;
    // The payload is French, then a NUL, then English, trimmed and in UTF-8. The separator keeps
    // pairs apart, so ("ab","c") and ("a","bc") give different bytes.
    write->carry((asked->fr.trimmed() + QChar(0) + asked->en.trimmed()).toUtf8());
    bool sent = false;
    bool there = false;
    // The server is asked first only when the last send's outcome is unknown.
    if (write->unknown())
        there = co_await namesPending(stay, *asked);
    if (!self)
        co_return;
    if (there) {
        // The last request was taken though its reply was lost (the server may not know keys).
        write->settle(nullptr);
        sent = true;
    } else {
        sent = co_await runWrite(self, stay->requestNames(asked->en, asked->fr, write));
    }
    if (!self)
        co_return;
    // Busy is cleared on both outcomes before any reload.
    self->m_edit->setBusy(false);
    if (!sent) {
        // The server may hold the request though its reply did not come, or though it refused
        // a repeat it did not know by its key: the card shows what it holds, so that it never
        // offers a change that is already under review.
        self->load();
        co_return;
    }
    showMessage(self, settingsText(self, "request_sent"));
    // The busy scope passes to the view and lasts until its next read lands, so the buttons stay
    // off until the card matches the server again.
    self->m_view->holdUntilRead(std::make_unique<BusyKeys::Scope>(*self->m_asked, u"names"_s));
    self->load();
}

QCoro::Task<> NameTranslationsCard::withdrawStep(QPointer<NameTranslationsCard> self)
{
    // Withdrawal needs loaded data with a pending id, and a cancel button that is not already
    // busy.
    if (!self || !self->m_data || !self->m_data->pending || self->m_cancel->isBusy())
        co_return;
    self->m_cancel->setBusy(true);
    StayController *stay = self->m_stay;
    // The id is read from m_data before the await.
    const bool withdrawn = co_await runWrite(self, stay->cancelNameRequest(*self->m_data->pending));
    if (!self)
        co_return;
    self->m_cancel->setBusy(false);
    // On failure nothing is reloaded, and the pending request stays shown with its cancel button.
    if (!withdrawn)
        co_return;
    // As after a request: the buttons stay held until the next read replaces the data.
    self->m_view->holdUntilRead(std::make_unique<BusyKeys::Scope>(*self->m_asked, u"names"_s));
    self->load();
}
