/*
 * Provides a dialog that blocks copies of one unit for a run of nights and lists that unit's
 * existing blocks, each with a remove button. load() reads the chosen unit's blocks and numbers
 * each read with m_ticket so that only the newest answer for the unit still chosen is drawn.
 * save() checks the fields and then asks for the block; on a failure it reads the list again.
 * remove() marks the block as busy in m_removing, and after a successful removal it keeps that
 * mark in m_untilRead until a read replaces the list. done() sets m_closed, which every coroutine
 * checks when it resumes so that a closed dialog is left alone.
 */
#include "ui/desk/dialogs/block_dates_dialog.h"

#include "data/start_step.h"
#include "data/write_once.h"
#include "l10n/app_l10n.h"
#include "l10n/tables/dialog_strings.h"
#include "l10n/tables/ops_strings.h"
#include "state/stay_controller.h"
#include "theme/qm_theme.h"
#include "ui/format.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/busy_keys.h"
#include "ui/kit/click_guard.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/dialog_wait.h"
#include "ui/kit/error_line.h"
#include "ui/kit/label.h"
#include "ui/kit/spacing.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {

class BlockDialog : public DialogFrame
{
public:
    // With no unit given the property's first unit is used. A property without units leaves the
    // unit's id empty, and then load() returns without reading.
    BlockDialog(StayController *stay, std::optional<StayUnit> unit, QWidget *parent)
        : DialogFrame(parent), m_stay(stay), m_s(DialogStrings::of(parent))
    {
        setObjectName(QStringLiteral("block-dialog"));
        const QString lang = m_s.language();
        if (unit)
            m_unit = *unit;
        else if (!stay->units().isEmpty())
            m_unit = stay->units().constFirst();

        auto *column = new QWidget;
        column->setFixedWidth(420);
        auto *box = new QVBoxLayout(column);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(4);

        m_unitList = new QComboBox;
        m_unitList->setObjectName(QStringLiteral("block-unit"));
        for (const StayUnit &u : stay->units())
            m_unitList->addItem(u.nameFor(lang), u.id);
        // findData() gives -1 for an id that is not listed; std::max turns that into the first
        // entry.
        m_unitList->setCurrentIndex(std::max(0, m_unitList->findData(m_unit.id)));
        // activated fires only on the user's choice, so the setCurrentIndex() above starts no
        // read.
        connect(m_unitList, &QComboBox::activated, this,
                [this](int index) { chooseUnit(m_unitList->itemData(index).toString()); });
        addField(box, m_s("unit"), m_unitList);

        // Dates are typed as digits with dashes, so the fields run left to right in any interface
        // language.
        const auto dayField = [&](const char *key, const char *caption) {
            auto *field = new QLineEdit;
            field->setObjectName(QString::fromLatin1(key));
            field->setPlaceholderText(m_s("block_day_hint"));
            field->setLayoutDirection(Qt::LeftToRight);
            field->setAlignment(Qt::AlignLeft);
            addField(box, m_s(caption), field);
            return field;
        };
        m_from = dayField("block-from", "block_from");
        m_to = dayField("block-to", "block_to");
        // Starts at one copy; save() still rejects anything that is not a whole number of at least
        // 1.
        m_copies = new QLineEdit(QStringLiteral("1"));
        m_copies->setObjectName(QStringLiteral("block-copies"));
        m_copies->setInputMethodHints(Qt::ImhDigitsOnly);
        alignNumberField(m_copies, lang);
        addField(box, m_s("block_copies"), m_copies);
        m_reason = new QLineEdit;
        m_reason->setObjectName(QStringLiteral("block-reason"));
        m_reason->setMaxLength(200);
        addField(box, m_s("block_reason"), m_reason);

        m_error = new ErrorLine(QStringLiteral("block-error"));
        box->addSpacing(4);
        box->addWidget(m_error);

        // A read of the list that fails shows here with Retry; the rows below stay as read.
        const OpsStrings ops = OpsStrings::forLanguage(lang);
        m_loadFailed = new QWidget;
        auto *failed = new QHBoxLayout(m_loadFailed);
        failed->setContentsMargins(0, 0, 0, 0);
        m_loadError = new ErrorLine(QStringLiteral("block-load-error"));
        failed->addWidget(m_loadError, 1);
        m_retry = textButton(ops(QStringLiteral("retry")));
        m_retry->setObjectName(QStringLiteral("block-retry"));
        // A click while a read is running is ignored, because that read's answer is still to come.
        connect(m_retry, &QPushButton::clicked, this, [this] {
            if (!m_reading)
                startStep(load());
        });
        failed->addWidget(m_retry);
        m_loadFailed->hide();
        box->addWidget(m_loadFailed);

        m_existing = new QWidget;
        m_existing->setObjectName(QStringLiteral("block-existing"));
        auto *existing = new QVBoxLayout(m_existing);
        setGaps(existing, Gap::small, Gap::none);
        box->addWidget(m_existing);
        box->addStretch(1);

        QPushButton *cancel = textButton(m_s("cancel"));
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        m_save = new QPushButton(m_s("save"));
        m_save->setObjectName(QStringLiteral("block-save"));
        m_save->setMinimumSize(96, 44);
        connect(m_save, &QPushButton::clicked, this, [this] { startStep(save()); });
        setContent(m_s("block_title"), column, {cancel, m_save});
        // Drawn before the first read so that the empty list is hidden from the start.
        drawBlocks();
        startStep(load());
    }

    void done(int result) override
    {
        // Coroutines that resume after this point find the dialog closed and change nothing.
        m_closed = true;
        DialogFrame::done(result);
    }

private:
    QCoro::Task<> load()
    {
        QPointer<BlockDialog> self(this);
        QPointer<StayController> stay = m_stay;
        // The unit is copied, because the chosen one can change while the read waits.
        const StayUnit unit = m_unit;
        if (!stay || unit.id.isEmpty())
            co_return;
        // Each read takes the next ticket, so a later read or a unit change makes earlier answers
        // stale.
        const quint64 ticket = ++m_ticket;
        ++m_reading;
        m_retry->setEnabled(false);
        std::optional<QList<StayBlock>> blocks;
        try {
            blocks = co_await stay->blocksOf(unit);
        } catch (...) {
            // the list stays as it was, under the failure
        }
        if (!self)
            co_return;
        // Retry comes back only when the last read still running ends. With two reads running, the
        // first answer leaves one and keeps the button off.
        m_retry->setEnabled(--m_reading == 0);
        // An answer for a unit no longer chosen is not this unit's list; of overlapping reads,
        // only the newest tells.
        if (m_closed || unit.id != m_unit.id || ticket != m_ticket)
            co_return;
        // A failed read keeps m_blocks and the rows as they were, and shows the error with Retry.
        if (!blocks) {
            m_loadError->setError(
                OpsStrings::forLanguage(m_s.language())(QStringLiteral("load_error")));
            m_loadFailed->show();
            co_return;
        }
        m_loadFailed->hide();
        m_loadError->clearError();
        m_blocks = *blocks;
        // A block removed is let go once a read has told what the server holds.
        m_untilRead.clear();
        drawBlocks();
    }

    // Switches to the unit with this id and reads its blocks. An id not found leaves m_unit as it
    // was. Choosing the same unit again still starts a fresh read.
    void chooseUnit(const QString &id)
    {
        if (!m_stay)
            return;
        const bool other = id != m_unit.id;
        for (const StayUnit &u : m_stay->units()) {
            if (u.id == id) {
                m_unit = u;
                break;
            }
        }
        // The blocks shown were the other unit's: none stand for this one until its read lands.
        if (other) {
            m_blocks.clear();
            m_untilRead.clear();
            drawBlocks();
        }
        startStep(load());
    }

    void showError(const std::optional<QString> &text)
    {
        m_error->setError(text.value_or(QString()));
    }

    QCoro::Task<> save()
    {
        const AppL10n &l10n = AppL10n::forLanguage(m_s.language());
        // The pattern checks only the shape: four, two and two digits, anchored to the whole text.
        static const QRegularExpression day(
            QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}")));
        const QString from = m_from->text().trimmed();
        const QString to = m_to->text().trimmed();
        bool number = false;
        const qint64 copies = m_copies->text().trimmed().toLongLong(&number);
        if (!day.match(from).hasMatch() || !day.match(to).hasMatch() || !number || copies < 1 ||
            !(to > from)) {
            showError(errorText(l10n, QStringLiteral("VALIDATION")));
            co_return;
        }
        QPointer<BlockDialog> self(this);
        QPointer<StayController> stay = m_stay;
        if (!stay)
            co_return;
        // Focus is moved off the Save button while it is disabled.
        setFocusAsideWhileOff(m_save);
        m_save->setEnabled(false);
        showError(std::nullopt);
        const ActionCode code =
            co_await stay->addBlock(m_unit, from, to, copies, m_reason->text().trimmed(), m_write);
        if (!self || m_closed)
            co_return;
        // An empty ActionCode means success and closes the dialog; otherwise it holds the error
        // code shown below.
        if (!code) {
            accept();
            co_return;
        }
        m_save->setEnabled(true);
        showError(errorText(l10n, *code));
        // The server may hold the block all the same: the list shows what it holds.
        co_await load();
    }

    QCoro::Task<> remove(StayBlock block)
    {
        QPointer<BlockDialog> self(this);
        QPointer<StayController> stay = m_stay;
        // A second click on a block whose removal is still running does nothing.
        if (!stay || m_removing->busy(block.id))
            co_return;
        const AppL10n &l10n = AppL10n::forLanguage(m_s.language());
        // The scope keeps the block's key busy, and with it the row's button, for as long as it
        // lives.
        auto busy = std::make_unique<BusyKeys::Scope>(*m_removing, block.id);
        auto removal = stay->removeBlock(m_unit, block);
        const ActionCode code = co_await std::move(removal);
        if (!self || m_closed)
            co_return;
        if (code) {
            // On failure the key is freed at once, so the button works again after the redraw.
            busy.reset();
            showError(errorText(l10n, *code));
            drawBlocks();
            co_return;
        }
        // Removed, the block stays shown with its button off until a read tells what the server
        // holds: a read that fails keeps it so.
        m_untilRead.push_back(std::move(busy));
        drawBlocks();
        co_await load();
    }

    // Rebuilds the list of blocks from m_blocks: a divider, a heading and one row per block with
    // its remove button. The box is hidden when there are no blocks.
    void drawBlocks()
    {
        // Rows that went or moved take no click for the double-click interval: the second press
        // aimed at a removed block's button would land on the next block's.
        QStringList ids;
        for (const StayBlock &b : std::as_const(m_blocks))
            ids << b.id;
        if (clickGuard::moves(m_drawn, ids))
            clickGuard::hold(m_existing);
        m_drawn = ids;
        QLayout *rows = m_existing->layout();
        // Everything goes, the divider and heading included, because all of it is added again
        // below.
        while (QLayoutItem *item = rows->takeAt(0)) {
            // A row may hold the button whose click led here: it goes after the event.
            if (QWidget *w = item->widget()) {
                w->hide();
                for (QWidget *part : w->findChildren<QWidget *>())
                    part->setObjectName(QString());
                w->setObjectName(QString());
                w->deleteLater();
            }
            delete item;
        }
        m_existing->setVisible(!m_blocks.isEmpty());
        if (m_blocks.isEmpty())
            return;
        rows->addWidget(divider());
        BidiText *heading = label(m_s("block_existing"), Wrap::no);
        heading->setStyleSheet(QStringLiteral("font-weight: 700;"));
        rows->addWidget(heading);
        const QString lang = m_s.language();
        for (const StayBlock &b : std::as_const(m_blocks)) {
            auto *row = new QWidget;
            row->setObjectName(QStringLiteral("block-row-") + b.id);
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            // Days that name no day are shown as the server sent them.
            QString text = rangeLabelOrText(lang, b.from, b.to);
            if (b.reason && !b.reason->isEmpty())
                text += QStringLiteral(" · ") + *b.reason;
            h->addWidget(label(text, Wrap::yes), 1);
            QPushButton *remove = textButton(m_s("block_remove"));
            remove->setObjectName(QStringLiteral("block-remove-") + b.id);
            // Binding the button to the block's id carries the busy state across redraws while the
            // removal runs or waits for a read.
            m_removing->bind(remove, b.id);
            // The block is captured by value; the row outlives no redraw, but the copy does not
            // depend on m_blocks.
            connect(remove, &QPushButton::clicked, this, [this, b] { startStep(this->remove(b)); });
            h->addWidget(remove);
            rows->addWidget(row);
            // Added to a box that is already visible, the row needs an explicit show.
            row->show();
        }
    }

    QPointer<StayController> m_stay;
    DialogStrings m_s;
    // The unit whose blocks are shown; its id is empty when the property lists no units.
    StayUnit m_unit;
    QList<StayBlock> m_blocks;
    QStringList m_drawn;                       // the blocks shown, in their order
    BusyKeys *m_removing = new BusyKeys(this); // blocks whose removal is on its way
    bool m_closed = false;
    std::vector<std::unique_ptr<BusyKeys::Scope>> m_untilRead; // removed, held until a read
    quint64 m_ticket = 0;                                      // the newest read of the list
    int m_reading = 0;                                         // reads on their way
    // The dialog's one key for its block.
    std::shared_ptr<WriteOnce> m_write = std::make_shared<WriteOnce>();

    QComboBox *m_unitList;
    QLineEdit *m_from;
    QLineEdit *m_to;
    QLineEdit *m_copies;
    QLineEdit *m_reason;
    ErrorLine *m_error;
    QWidget *m_loadFailed;
    ErrorLine *m_loadError;
    QPushButton *m_retry;
    QWidget *m_existing;
    QPushButton *m_save;
};

} // namespace

// Parents the dialog to the context's window, waits until it closes, and deletes it if it still
// exists. The QPointer drops to null if the dialog is destroyed during the wait.
QCoro::Task<> showBlockDialog(QWidget *context, StayController *stay, std::optional<StayUnit> unit)
{
    QPointer<BlockDialog> dialog =
        new BlockDialog(stay, std::move(unit), context ? context->window() : nullptr);
    co_await waitForDialog(dialog);
    if (dialog)
        dialog->deleteLater();
}
