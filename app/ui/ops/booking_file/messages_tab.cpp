/*
 * Shows a booking's conversation with the guest. A LoadView runs readThread, which fetches the
 * messages and the property's quick-reply templates together, and `build` syncs both lists by id
 * into one ThreadView, created on the first build and reused afterwards. Sending a message and
 * saving a template each go through runWrite with a WriteOnce that carries the text, so a repeat
 * of the same text reuses its key. A failed write reloads the conversation. Template chips fill
 * the composer with the server's preview of the template, or with its raw body when the preview
 * fails. openConversation opens the tab, able to reply, on a page of its own.
 */
#include "ui/ops/booking_file/messages_tab.h"

#include "data/ops_api.h"
#include "data/start_step.h"
#include "data/write_once.h"
#include "l10n/tables/ops_strings.h"
#include "state/stay_controller.h"
#include "theme/qm_theme.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/form_dialog.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/label.h"
#include "ui/kit/navigator.h"
#include "ui/kit/page_frame.h"
#include "ui/kit/run_write.h"
#include "ui/kit/spacing.h"
#include "ui/kit/text_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Counted in QString units, that is UTF-16 code units, so a character outside the Basic
// Multilingual Plane counts twice.
constexpr int kMaxMessage = 1000;
// Maximum bubble width in pixels; shorter texts shrink the bubble under the Maximum size policy.
constexpr int kBubbleWidth = 420;

// `id` is the key KeyedRows::sync matches rows by; the defaulted == compares every field.
struct MessageRow
{
    QString id;
    bool fromHost = false;
    QString body;

    bool operator==(const MessageRow &) const = default;
};

// Same shape as MessageRow, for the template chips, keyed by `id`.
struct TemplateRow
{
    QString id;
    QString title;
    QString body;

    bool operator==(const TemplateRow &) const = default;
};

// A button's text shows "&" as a shortcut mark unless it is doubled.
QString buttonText(QString text)
{
    // Example: "Tea & cake" becomes "Tea && cake", which the button shows as "Tea & cake".
    return text.replace(u'&', u"&&"_s);
}

// One message: the property's on the accent colour at the end of the line, the guest's on the
// pale panel colour at the start.
class Bubble : public QWidget
{
public:
    Bubble(const QString &text, bool fromHost) : m_fromHost(fromHost)
    {
        auto *box = new QVBoxLayout(this);
        setPadding(box, Pad::bubble);
        m_text = label(text, QmTextStyle::bodyMedium, 0, Wrap::yes);
        // Selectable so a message can be copied; the label still takes no keyboard focus.
        m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QmThemeContext::setColorRole(m_text, "ink");
        box->addWidget(m_text);
        setMaximumWidth(kBubbleWidth);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    }

    QLabel *text() const { return m_text; }

protected:
    void showEvent(QShowEvent *event) override
    {
        recolour();
        QWidget::showEvent(event);
    }
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange)
            recolour();
        QWidget::changeEvent(event);
    }
    void paintEvent(QPaintEvent *) override
    {
        const QmColors &qm = QmThemeContext::qm(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 16, 16);
        // Rounded with a 16-pixel radius: host bubbles use the palette's violet, guest bubbles its
        // tint.
        p.fillPath(shape, m_fromHost ? qm.violet : qm.tint);
    }

private:
    // White on the violet: the palette's white is the light surface and the dark ink.
    void recolour()
    {
        // Guest bubbles keep the "ink" role set in the constructor.
        if (!m_fromHost)
            return;
        const char *role =
            QmThemeContext::qm(this).brightness == QmBrightness::light ? "surface" : "ink";
        // The role is reapplied only when the theme's brightness changes it; `m_role` starts at
        // "ink" as the constructor set.
        if (role == m_role)
            return;
        m_role = role;
        QmThemeContext::setColorRole(m_text, role);
    }

    bool m_fromHost;
    QLabel *m_text;
    const char *m_role = "ink";
};

// The stretch goes before a host bubble and after a guest bubble, pushing them to opposite sides
// of the row.
QWidget *messageRow(const MessageRow &m)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto *bubble = new Bubble(m.body, m.fromHost);
    // Named "msg-" plus the message id, so each bubble can be found by the message it shows.
    bubble->setObjectName(u"msg-"_s + m.id);
    if (m.fromHost)
        line->addStretch(1);
    line->addWidget(bubble);
    if (!m.fromHost)
        line->addStretch(1);
    return row;
}

// `kept` is the tab's template list: it is replaced only when the template read succeeds, and
// otherwise the previous list is reused.
QCoro::Task<ChatThread> readThread(OpsApi *ops, QString org, QString bookingId,
                                   std::shared_ptr<QList<Template>> kept)
{
    ChatThread thread;
    // Both requests run together; each is awaited to its end before the answer is given.
    QCoro::Task<QList<ChatMessage>> messagesTask = ops->messages(org, bookingId);
    QCoro::Task<QList<Template>> templatesTask = ops->templates(org);
    std::exception_ptr failure;
    try {
        thread.messages = co_await std::move(messagesTask);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        *kept = co_await std::move(templatesTask);
    } catch (...) {
        // The quick replies stay as they were.
    }
    // The conversation decides: a failed read shows as one, never as an empty conversation.
    if (failure)
        std::rethrow_exception(failure);
    // Reached only when the messages arrived; a template failure alone still gives a thread, with
    // the list held before.
    thread.templates = *kept;
    co_return thread;
}

// The ids of the property's messages in the conversation that say `text`.
QCoro::Task<QSet<QString>> messagesSaying(OpsApi *ops, QString org, QString bookingId, QString text)
{
    QSet<QString> ids;
    const QList<ChatMessage> messages = co_await ops->messages(org, bookingId);
    for (const ChatMessage &m : messages) {
        // `text` arrives already trimmed from send, so the body is trimmed too to compare like
        // with like.
        if (m.sender == QLatin1String("HOST") && m.body.trimmed() == text)
            ids.insert(m.id);
    }
    co_return ids;
}

// Sends the message with the composer's key; when its outcome is unknown the conversation is
// read again, and a message saying it that was not there before its first sending is this one.
QCoro::Task<> sendRequest(std::shared_ptr<WriteOnce> write, OpsApi *ops, QString org,
                          QString bookingId, QString text, QString key)
{
    const std::function<QCoro::Task<>()> send = [ops, org, bookingId, text, key] {
        return ops->sendMessage(org, bookingId, text, key);
    };
    const std::function<QCoro::Task<QSet<QString>>()> like = [ops, org, bookingId, text] {
        return messagesSaying(ops, org, bookingId, text);
    };
    co_await sendOrFind(write, send, like);
}

QCoro::Task<> templateRequest(OpsApi *ops, QString org, QString title, QString body, QString key)
{
    co_await ops->saveTemplate(org, title, body, key);
}

// Sent with the dialog's one key; after a failure `reread` shows the quick replies again.
QCoro::Task<bool> submitTemplate(QPointer<QWidget> context, QPointer<TextField> title,
                                 QPointer<TextField> body, OpsApi *ops, QString org,
                                 std::shared_ptr<WriteOnce> write, std::function<void()> reread)
{
    // No request is made when the dialog or its fields are gone, or when either field is empty
    // after trimming.
    if (!context || !title || !body)
        co_return false;
    const QString t = title->text().trimmed();
    const QString b = body->text().trimmed();
    if (t.isEmpty() || b.isEmpty())
        co_return false;
    // A NUL separates title and body, so "ab"+"c" and "a"+"bc" carry different bytes.
    write->carry((t + QChar(0) + b).toUtf8());
    const std::function<QCoro::Task<>(QString)> action = [ops, org, t, b](QString key) {
        return templateRequest(ops, org, t, b, key);
    };
    co_return co_await runWrite(context, write, action, reread);
}

class ThreadView : public QWidget
{
public:
    // Without `canReply` the view holds only the notice and the list: no chips, composer or send
    // button, and those pointers stay null. `mayAddTemplates` adds the "tpl-new" chip.
    explicit ThreadView(bool canReply, bool mayAddTemplates)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        if (!canReply) {
            noAccount = label({}, QmTextStyle::bodyMedium, 0, Wrap::yes);
            noAccount->setObjectName(u"ms-no-account"_s);
            QmThemeContext::setColorRole(noAccount, "muted");
            column->addWidget(noAccount);
            column->addSpacing(12);
        }
        none = label({}, QmTextStyle::bodyMedium);
        none->setObjectName(u"ms-none"_s);
        QmThemeContext::setColorRole(none, "muted");
        column->addWidget(none);
        messages = new KeyedRows(nullptr, 8);
        auto *list = new QWidget;
        auto *listColumn = new QVBoxLayout(list);
        setPadding(listColumn, Pad::besideBar);
        listColumn->addWidget(messages);
        listColumn->addStretch();
        scroll = new FitScrollArea(460);
        scroll->setObjectName(u"ms-list"_s);
        scroll->setWidget(list);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        column->addWidget(scroll);
        if (!canReply)
            return;

        column->addSpacing(12);
        auto *chipRow = new QWidget;
        auto *chipLine = new QHBoxLayout(chipRow);
        chipLine->setContentsMargins(0, 0, 0, 0);
        chipLine->setSpacing(8);
        chips = new KeyedRows(nullptr, 8, QBoxLayout::LeftToRight);
        chipLine->addWidget(chips);
        if (mayAddTemplates) {
            addTemplate = new QPushButton;
            addTemplate->setObjectName(u"tpl-new"_s);
            addTemplate->setProperty("qmVariant", u"chip"_s);
            addTemplate->setIconSize(QSize(18, 18));
            chipLine->addWidget(addTemplate);
        }
        chipLine->addStretch();
        auto *chipScroll = new QScrollArea;
        chipScroll->setObjectName(u"ms-templates"_s);
        // The chips take the keyboard; the strip around them is no Tab stop.
        chipScroll->setFocusPolicy(Qt::NoFocus);
        chipScroll->setWidget(chipRow);
        chipScroll->setWidgetResizable(true);
        chipScroll->setFrameShape(QFrame::NoFrame);
        chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // 48 pixels fits one row of chips; the strip scrolls sideways when they overflow.
        chipScroll->setFixedHeight(48);
        column->addWidget(chipScroll);
        column->addSpacing(8);

        auto *composeRow = new QHBoxLayout;
        composeRow->setSpacing(8);
        // The label is hidden; `build` sets the placeholder and accessible name instead.
        compose = textField(u"ms-field"_s, {}, TextFieldOptions{.maxLines = 4});
        compose->labelWidget()->hide();
        composeRow->addWidget(compose, 1);
        sendButton = new BusyButton(u"ms-send"_s);
        sendButton->setIconSize(QSize(22, 22));
        composeRow->addWidget(sendButton, 0, Qt::AlignTop);
        column->addLayout(composeRow);
        // The field takes at most the longest message the server accepts.
        QObject::connect(compose, &TextField::textChanged, compose,
                         [field = compose](const QString &t) {
                             // Example: pasting 1200 characters leaves the first 1000. The setText
                             // inside emits textChanged again with 1000, which returns here at
                             // once, and the cursor is moved to the end of the shortened text.
                             if (t.size() <= kMaxMessage)
                                 return;
                             field->setText(t.left(kMaxMessage));
                             if (auto *edit = qobject_cast<QPlainTextEdit *>(field->editor()))
                                 edit->moveCursor(QTextCursor::End);
                         });
    }

    void scrollToEnd()
    {
        // Deferred to the event loop so the maximum is read after the newly added rows have been
        // laid out; the QPointer covers a view destroyed in between.
        QTimer::singleShot(0, scroll, [s = QPointer<QScrollArea>(scroll)] {
            if (s)
                s->verticalScrollBar()->setValue(s->verticalScrollBar()->maximum());
        });
    }

    QLabel *noAccount = nullptr;
    QLabel *none;
    KeyedRows *messages;
    QScrollArea *scroll;
    KeyedRows *chips = nullptr;
    QPushButton *addTemplate = nullptr;
    TextField *compose = nullptr;
    BusyButton *sendButton = nullptr;
};

} // namespace

// `m_templates` is shared with the loader, and `m_write` is the one write for messages, so a
// resend of the same text keeps its key.
MessagesTab::MessagesTab(StayController *stay, QString bookingId, bool canReply, QWidget *parent)
    : QWidget(parent), m_stay(stay), m_bookingId(std::move(bookingId)), m_canReply(canReply),
      m_templates(std::make_shared<QList<Template>>()), m_write(std::make_shared<WriteOnce>())
{
    setObjectName(u"bf-messages"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    OpsApi *ops = stay->ops();
    const QString id = m_bookingId;
    QPointer<StayController> live(stay);
    const auto kept = m_templates;
    m_view = new LoadView<ChatThread>(
        stay,
        [ops, live, id, kept]() -> QCoro::Task<ChatThread> {
            const QString org = live && live->current() ? live->current()->id : QString();
            co_return co_await readThread(ops, org, id, kept);
        },
        [this](QWidget *current, const ChatThread &thread, const std::function<void()> &) {
            return build(current, thread);
        });
    column->addWidget(m_view);
}

QString MessagesTab::composeText() const
{
    auto *field = findChild<TextField *>();
    // Empty when no TextField is found, as in a tab that cannot reply.
    return field ? field->text() : QString();
}

void MessagesTab::load()
{
    m_view->reload();
}

QWidget *MessagesTab::build(QWidget *current, const ChatThread &thread)
{
    auto *view = static_cast<ThreadView *>(current);
    const OpsStrings text = OpsStrings::of(this);
    if (!view) {
        // The permission is read only here, so the add-template chip is fixed for the life of the
        // view.
        view = new ThreadView(m_canReply, m_stay->me().can(u"settings.edit"_s));
        if (view->sendButton) {
            connect(view->sendButton, &QPushButton::clicked, this,
                    [this] { startStep(send(QPointer<MessagesTab>(this))); });
        }
        if (view->addTemplate) {
            connect(view->addTemplate, &QPushButton::clicked, this,
                    [this] { startStep(newTemplate(QPointer<MessagesTab>(this))); });
        }
    }
    if (view->noAccount)
        view->noAccount->setText(text(u"ms_no_account"_s));
    view->none->setText(text(u"ms_none"_s));
    // The "no messages" line shows only in a tab that can reply, and the empty list hides itself
    // below.
    view->none->setVisible(m_canReply && thread.messages.isEmpty());
    QList<MessageRow> rows;
    for (const ChatMessage &m : thread.messages)
        rows.append({m.id, m.sender == QLatin1String("HOST"), m.body});
    // Scrolls to the end only when the number of rows changed: 5 rows becoming 6 scrolls, while a
    // reload with the same rows keeps the reader's place.
    const int before = view->messages->count();
    view->messages->sync<MessageRow>(rows, &MessageRow::id, messageRow);
    view->scroll->setVisible(!rows.isEmpty());
    if (view->messages->count() != before)
        view->scrollToEnd();

    if (view->chips) {
        QList<TemplateRow> chips;
        for (const Template &t : thread.templates)
            chips.append({t.id, t.title, t.body});
        QPointer<MessagesTab> self(this);
        view->chips->sync<TemplateRow>(
            chips, &TemplateRow::id, [self](const TemplateRow &t) -> QWidget * {
                auto *chip = new QPushButton(buttonText(t.title));
                chip->setObjectName(u"tpl-"_s + t.id);
                chip->setProperty("qmVariant", u"chip"_s);
                chip->setAccessibleName(t.title);
                chip->setCursor(Qt::PointingHandCursor);
                // The template is copied into the click handler, so each chip keeps its own id,
                // title and body.
                const Template tpl{t.id, t.title, t.body};
                QObject::connect(chip, &QPushButton::clicked, chip,
                                 [self, tpl] { startStep(applyTemplate(self, tpl)); });
                return chip;
            });
    }
    if (view->addTemplate) {
        view->addTemplate->setText(text(u"ms_templates"_s));
        view->addTemplate->setAccessibleName(text(u"ms_templates"_s));
        view->addTemplate->setIcon(materialIcon(u"add"_s, QmThemeContext::qm(this).ink, 18));
    }
    if (view->compose) {
        if (auto *edit = qobject_cast<QPlainTextEdit *>(view->compose->editor())) {
            edit->setPlaceholderText(text(u"ms_hint"_s));
            edit->setAccessibleName(text(u"ms_hint"_s));
        }
        view->sendButton->setIcon(materialIcon(u"send"_s, QmThemeContext::qm(this).onBrand, 22));
        view->sendButton->setAccessibleName(text(u"ms_send"_s));
        view->sendButton->setToolTip(text(u"ms_send"_s));
    }
    return view;
}

QCoro::Task<> MessagesTab::send(QPointer<MessagesTab> self)
{
    if (!self || !self->m_stay->current())
        co_return;
    auto *field = self->findChild<TextField *>();
    auto *button = self->findChild<BusyButton *>(u"ms-send"_s);
    // A busy button means a send is under way, so a second press does nothing.
    if (!field || !button || button->isBusy())
        co_return;
    const QString text = field->text().trimmed();
    if (text.isEmpty())
        co_return;
    OpsApi *ops = self->m_stay->ops();
    const QString org = self->m_stay->current()->id;
    const QString bookingId = self->m_bookingId;
    // The same text sent again after an unknown outcome goes with the same key.
    std::shared_ptr<WriteOnce> write = self->m_write;
    // Carrying the text lets the write tell a resend of the same text, which keeps the key, from
    // new text.
    write->carry(text.toUtf8());
    const std::function<QCoro::Task<>(QString)> action = [write, ops, org, bookingId,
                                                          text](QString key) {
        return sendRequest(write, ops, org, bookingId, text, key);
    };
    // The conversation is read again after a failure: it shows what the server holds.
    const std::function<void()> reread = [self] {
        if (self)
            self->load();
    };
    QPointer<TextField> compose(field);
    QPointer<BusyButton> busy(button);
    // One press, one message: the button stays unavailable until the answer.
    button->setBusy(true);
    const bool ok = co_await runWrite(self, write, action, reread);
    if (busy)
        busy->setBusy(false);
    if (!self || !ok)
        co_return;
    // The composer is cleared only after success; after a failure the text stays for another try.
    if (compose)
        compose->setText({});
    self->load();
}

QCoro::Task<> MessagesTab::applyTemplate(QPointer<MessagesTab> self, Template tpl)
{
    if (!self || !self->m_stay->current())
        co_return;
    OpsApi *ops = self->m_stay->ops();
    const QString org = self->m_stay->current()->id;
    // The raw body is used when the preview request fails.
    QString text = tpl.body;
    try {
        text = co_await ops->previewTemplate(org, self->m_bookingId, tpl.id);
    } catch (...) {
        // Not filled in: the template's own text, variables and all.
    }
    // The tab may have been destroyed during the await.
    if (!self)
        co_return;
    if (auto *field = self->findChild<TextField *>())
        field->setText(text);
}

QCoro::Task<> MessagesTab::newTemplate(QPointer<MessagesTab> self)
{
    if (!self || !self->m_stay->current())
        co_return;
    const OpsStrings text = OpsStrings::of(self);
    auto *title = textField(u"tpl-title"_s, text(u"ms_template_title"_s));
    auto *body = textField(u"tpl-body"_s, text(u"ms_template_body"_s),
                           TextFieldOptions{.hint = text(u"ms_vars_hint"_s), .maxLines = 4});
    auto *vars = label(text(u"ms_vars_hint"_s), QmTextStyle::bodySmall, 0, Wrap::yes);
    vars->setObjectName(u"tpl-vars"_s);
    QmThemeContext::setColorRole(vars, "muted");
    OpsApi *ops = self->m_stay->ops();
    const QString org = self->m_stay->current()->id;
    QPointer<QWidget> context(self.data());
    QPointer<TextField> titleField(title), bodyField(body);
    // Each dialog gets its own write, so repeated submits from the same dialog share one key.
    const auto write = std::make_shared<WriteOnce>();
    const std::function<void()> reread = [self] {
        if (self)
            self->load();
    };
    const std::function<QCoro::Task<bool>()> submit = [context, titleField, bodyField, ops, org,
                                                       write, reread] {
        return submitTemplate(context, titleField, bodyField, ops, org, write, reread);
    };
    const QList<QWidget *> children{title, body, vars};
    // formDialog calls `submit`; only a completed save reloads the conversation to show the new
    // chip.
    const bool saved = co_await formDialog(self, children, submit, text(u"ms_templates"_s));
    if (!self || !saved)
        co_return;
    self->load();
}

void MessagesTab::changeEvent(QEvent *event)
{
    if ((event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange) &&
        m_view->hasData())
        m_view->reload();
    QWidget::changeEvent(event);
}

QCoro::Task<> openConversation(QWidget *context, StayController *stay, QString bookingId,
                               QString title)
{
    // Nothing opens without a context to push onto and a controller to read from.
    if (!context || !stay)
        co_return;
    auto *page = new PageFrame(title);
    page->setObjectName(u"ms-page"_s);
    // Opened with `canReply` set, so the page always has the composer and the template chips.
    page->addBody(new MessagesTab(stay, std::move(bookingId), true));
    co_await pushPage(context, page);
}
