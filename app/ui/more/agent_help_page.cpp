/*
 * Builds a page where a user writes a help request to support or their agent and sees earlier
 * requests. A single form, built once, is moved into each list that LoadView produces from
 * HelpApi::load. Sending goes through runWrite with a WriteOnce key shared by every send on the
 * page, then reloads the list. Changes of locale or direction translate the form again and rebuild
 * a shown list.
 */
#include "ui/more/agent_help_page.h"

#include "data/api_exception.h"
#include "data/help_api.h"
#include "data/start_step.h"
#include "data/write_once.h"
#include "l10n/tables/more_strings.h"
#include "l10n/text_format.h"
#include "theme/message_bar.h"
#include "theme/qm_card.h"
#include "theme/qm_style_sheet.h"
#include "theme/qm_theme.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/label.h"
#include "ui/kit/load_view.h"
#include "ui/kit/run_write.h"
#include "ui/kit/spacing.h"
#include "ui/more/support_card.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
constexpr int kMaxWidth = 720;

// Pads to two digits with a leading zero: 5 gives "05" and 12 stays "12".
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}
} // namespace

// Converts to local time and formats day/month hour:minute. For example, day 3, month 7 at 9:05
// gives "03/07 09:05". The ltrIsolate wrapper keeps the digits in order inside right-to-left text.
// A missing time gives an empty string.
QString helpRequestDate(const std::optional<QDateTime> &createdAt)
{
    if (!createdAt)
        return {};
    const QDateTime t = createdAt->toLocalTime();
    return ltrIsolate(twoDigits(t.date().day()) + QLatin1Char('/') + twoDigits(t.date().month()) +
                      QLatin1Char(' ') + twoDigits(t.time().hour()) + QLatin1Char(':') +
                      twoDigits(t.time().minute()));
}

// This order sets the order of the combo box entries. Each code is both the value sent and the
// suffix of its "topic_" text key.
const QStringList &AgentHelpPage::topics()
{
    static const QStringList codes{QStringLiteral("MENU"),    QStringLiteral("DOCUMENTS"),
                                   QStringLiteral("ACCOUNT"), QStringLiteral("BALANCE"),
                                   QStringLiteral("ORDERS"),  QStringLiteral("OTHER")};
    return codes;
}

AgentHelpPage::AgentHelpPage(HelpApi *api, QString orgId, QWidget *parent)
    : PageFrame(QString(), parent, {.maxWidth = kMaxWidth}), m_api(api), m_orgId(std::move(orgId)),
      m_open([](const QUrl &url) { openContactLink(url); }), m_write(std::make_shared<WriteOnce>())
{
    setObjectName(QStringLiteral("agent-help-page"));
    // The form must exist before retranslateForm, which sets its texts.
    buildForm();
    retranslateForm();
    // The loader captures the API pointer and organisation id by value rather than this. Each
    // loaded state is turned into a widget by buildList.
    m_view = new LoadView<HelpState>(
        nullptr, [api = m_api, orgId = m_orgId] { return api->load(orgId); },
        [this](QWidget *, const HelpState &state, const std::function<void()> &) {
            return buildList(state);
        });
    addBody(m_view);
}

void AgentHelpPage::buildForm()
{
    // The form stays hidden until buildList places it in a list.
    m_form = new QWidget(this);
    m_form->hide();
    auto *column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_topicLabel = label(QString(), QmTextStyle::labelLarge, 600, Wrap::yes, m_form);
    column->addWidget(m_topicLabel);
    m_topicBox = new QComboBox(m_form);
    m_topicBox->setObjectName(QStringLiteral("help-topic"));
    m_topicBox->setMinimumHeight(44);
    column->addWidget(m_topicBox);
    // Only a choice made by the user updates m_topic. An item without data counts as OTHER.
    connect(m_topicBox, &QComboBox::activated, this, [this](int index) {
        const QString code = m_topicBox->itemData(index).toString();
        m_topic = code.isEmpty() ? QStringLiteral("OTHER") : code;
    });
    column->addSpacing(8);
    m_messageLabel = label(QString(), QmTextStyle::labelLarge, 600, Wrap::yes, m_form);
    column->addWidget(m_messageLabel);
    m_message = new QPlainTextEdit(m_form);
    m_message->setObjectName(QStringLiteral("help-message"));
    m_message->setTabChangesFocus(true);
    // Three to six lines.
    const int line = m_message->fontMetrics().lineSpacing();
    // The 20 pixels leave room for the editor's frame and margins around the lines of text.
    m_message->setMinimumHeight(line * 3 + 20);
    m_message->setMaximumHeight(line * 6 + 20);
    column->addWidget(m_message);
    m_counter = label(QString(), QmTextStyle::bodySmall, 0, Wrap::yes, m_form);
    m_counter->setObjectName(QStringLiteral("help-counter"));
    m_counter->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    QmThemeContext::setColorRole(m_counter, "muted");
    column->addWidget(m_counter);
    connect(m_message, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_message->toPlainText();
        // setPlainText emits textChanged again. That second run sees the cut text and updates the
        // button, so this run returns early. The cursor goes to the end of the kept text, for
        // example after a paste that ran past the limit.
        if (text.size() > kMaxMessage) {
            QTextCursor cursor = m_message->textCursor();
            m_message->setPlainText(text.left(kMaxMessage));
            cursor.setPosition(kMaxMessage);
            m_message->setTextCursor(cursor);
            return;
        }
        updateSendButton();
    });
    m_send = new BusyButton(QStringLiteral("help-send"), m_form);
    m_send->setMinimumHeight(48);
    // The coroutine starts from the click and finishes on its own. Its guards protect against the
    // page being destroyed meanwhile.
    connect(m_send, &QPushButton::clicked, this, [this] { startStep(send()); });
    column->addSpacing(4);
    column->addWidget(m_send);
    updateSendButton();
}

void AgentHelpPage::retranslateForm()
{
    const MoreStrings s = MoreStrings::of(this);
    setTitle(s(QStringLiteral("agent_help")));
    m_topicLabel->setText(s(QStringLiteral("topic")));
    // Clearing the combo box loses the selection, so the entries are added again with translated
    // labels and the choice is restored from m_topic.
    m_topicBox->clear();
    for (const QString &code : topics())
        m_topicBox->addItem(s(QStringLiteral("topic_") + code), code);
    m_topicBox->setCurrentIndex(int(topics().indexOf(m_topic)));
    m_messageLabel->setText(s(QStringLiteral("describe")));
    m_send->setLabel(s(QStringLiteral("send")));
}

void AgentHelpPage::updateSendButton()
{
    const qsizetype length = m_message->toPlainText().size();
    // The counter shows the raw length, spaces included. The button needs at least three
    // characters after trimming, so "  ab " counts 5 but cannot be sent.
    m_counter->setText(
        ltrIsolate(QString::number(length) + QLatin1Char('/') + QString::number(kMaxMessage)));
    m_send->setEnabled(!m_send->isBusy() && m_message->toPlainText().trimmed().size() >= 3);
}

void AgentHelpPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LayoutDirectionChange) {
        retranslateForm();
        // The list is made again in the new language.
        if (m_view->hasData())
            m_view->reload();
    }
    PageFrame::changeEvent(event);
}

QCoro::Task<> AgentHelpPage::send()
{
    const QString text = m_message->toPlainText().trimmed();
    // The conditions are checked again here because the button state may be behind the text.
    if (text.size() < 3 || m_send->isBusy())
        co_return;
    // The page or its window may be destroyed during the await. QPointer detects this, and the
    // window is captured now so the message can still reach it.
    QPointer<AgentHelpPage> self(this);
    QPointer<QWidget> window = this->window();
    const MoreStrings s = MoreStrings::of(this);
    m_send->setBusy(true);
    updateSendButton();
    HelpApi *api = m_api;
    // Topic and text are captured by value, so editing the form during the request does not change
    // what a retry sends.
    const std::function<QCoro::Task<>(QString)> action = [api, orgId = m_orgId, topic = m_topic,
                                                          text](QString key) {
        return api->send(orgId, topic, text, key);
    };
    // The same message sent again after an unknown outcome goes with the same key; the
    // requests are read again after a failure, as the server may hold it.
    m_write->carry((m_topic + QChar(0) + text).toUtf8());
    // Reloads only if the page still exists when runWrite calls it.
    const std::function<void()> reread = [self] {
        if (self)
            self->m_view->reload();
    };
    // The only error given its own text is an API error whose code is TOO_MANY_OPEN. Every other
    // failure, API or not, falls through to the generic text.
    const std::function<QString(const std::exception_ptr &)> describe =
        [s](const std::exception_ptr &caught) {
            try {
                std::rethrow_exception(caught);
            } catch (const ApiException &e) {
                if (e.code == QLatin1String("TOO_MANY_OPEN"))
                    return s(QStringLiteral("too_many_open"));
            } catch (...) {
            }
            return s(QStringLiteral("send_failed"));
        };
    const bool sent = co_await runWrite(this, m_write, action, reread, std::nullopt, describe);
    if (!self)
        co_return;
    m_send->setBusy(false);
    // After a failure the text is kept, so the user can retry with the same message.
    if (!sent) {
        updateSendButton();
        co_return;
    }
    // Clearing the text emits textChanged, which resets the counter to 0.
    m_message->clear();
    if (window)
        showMessage(window, s(QStringLiteral("sent")));
    updateSendButton();
    m_view->reload();
}

QWidget *AgentHelpPage::requestCard(const HelpRequest &request, QWidget *parent) const
{
    const MoreStrings s = MoreStrings::of(this);
    const QmColors &colors = QmThemeContext::qm(this);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // An unknown topic from the server is shown under OTHER rather than as a missing text key.
    const QString code = topics().contains(request.topic) ? request.topic : QStringLiteral("OTHER");
    auto *head = new QHBoxLayout;
    head->addWidget(label(s(QStringLiteral("topic_") + code) + QStringLiteral(" · ") +
                              helpRequestDate(request.createdAt),
                          QmTextStyle::titleSmall, 700, Wrap::yes, content),
                    1);
    // Any status other than OPEN counts as handled. OPEN uses the danger colour and handled uses
    // the link colour.
    const bool open = request.status == QLatin1String("OPEN");
    auto *status = label(s(open ? QStringLiteral("waiting") : QStringLiteral("handled")),
                         QmTextStyle::labelMedium, 700, Wrap::yes, content);
    status->setObjectName(QStringLiteral("help-status"));
    status->setWordWrap(false);
    status->setStyleSheet(
        QStringLiteral("color: %1;").arg(qssColor(open ? colors.danger : colors.link)));
    head->addWidget(status, 0, Qt::AlignTop);
    column->addLayout(head);
    column->addWidget(label(request.message, QmTextStyle::bodyMedium, 0, Wrap::yes, content));
    // A reply is shown only when one exists and is not empty.
    if (request.response && !request.response->isEmpty()) {
        auto *response = label(QStringLiteral("↳ ") + *request.response, QmTextStyle::bodyMedium,
                               600, Wrap::yes, content);
        response->setObjectName(QStringLiteral("help-response"));
        response->setStyleSheet(QStringLiteral("color: %1;").arg(qssColor(colors.link)));
        column->addWidget(response);
    }
    QmCardOptions options;
    options.padding = padding(Pad::requestCard);
    auto *card = new QmCard(content, options, parent);
    // The object name includes the request id so each card can be found on its own.
    card->setObjectName(QStringLiteral("help-") + request.id);
    return card;
}

QWidget *AgentHelpPage::buildList(const HelpState &state)
{
    const MoreStrings s = MoreStrings::of(this);
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *note = label(s(QStringLiteral("help_note")), QmTextStyle::bodyMedium, 0, Wrap::yes, list);
    note->setObjectName(QStringLiteral("help-note"));
    QmThemeContext::setColorRole(note, "muted");
    column->addWidget(note);

    // A support phone shows the contact card. Otherwise an agent line appears, with "—" when the
    // agent has no name.
    if (state.support.hasPhone()) {
        column->addWidget(new SupportContactCard(
            state.support, [this](const QUrl &url) { m_open(url); }, list));
    } else {
        const QString line = state.hasAgent ? s(QStringLiteral("your_agent")) +
                                                  state.agentName.value_or(QStringLiteral("—"))
                                            : s(QStringLiteral("no_agent"));
        auto *agent = label(line, QmTextStyle::titleSmall, 700, Wrap::yes, list);
        agent->setObjectName(QStringLiteral("help-agent"));
        column->addWidget(agent);
    }

    // The form moves into the new list before the old one goes.
    m_form->setParent(list);
    // Reparenting keeps the same form, with its typed text and topic, across reloads and language
    // changes.
    column->addWidget(m_form);
    m_form->show();

    if (state.requests.isEmpty()) {
        auto *empty =
            label(s(QStringLiteral("no_requests")), QmTextStyle::bodyMedium, 0, Wrap::yes, list);
        empty->setObjectName(QStringLiteral("help-empty"));
        empty->setAlignment(Qt::AlignCenter);
        QmThemeContext::setColorRole(empty, "muted");
        column->addSpacing(8);
        column->addWidget(empty);
    }
    // Cards follow the order in which the server returned the requests.
    for (const HelpRequest &request : state.requests)
        column->addWidget(requestCard(request, list));
    return list;
}
