/*
 * Decides which contact links the app will hand to the system, and builds the card that shows the
 * agent's or the support's phone with call and chat buttons. The card does not open links itself:
 * each button passes its URI to the Open callback given by its owner, which can route it through
 * openContactLink. The card reads its strings and colours once, when it is built. A contact
 * without a phone gives an empty widget of zero size.
 */
#include "ui/more/support_card.h"

#include "l10n/tables/more_strings.h"
#include "l10n/text_format.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/icons.h"
#include "ui/kit/label.h"
#include "ui/kit/spacing.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

// Only two shapes pass. A "tel" link needs no host and a path of an optional "+" and then digits.
// An https link needs the wa.me host, no user info and no explicit port. For example
// "tel:+21620000000" passes, while "tel:20 00" fails because of the space.
bool isContactLink(const QUrl &url)
{
    if (!url.isValid())
        return false;
    if (url.scheme() == QLatin1String("tel")) {
        static const QRegularExpression number(
            QRegularExpression::anchoredPattern(QStringLiteral("\\+?[0-9]+")));
        return url.host().isEmpty() && number.match(url.path()).hasMatch();
    }
    return url.scheme() == QLatin1String("https") && url.host() == QLatin1String("wa.me") &&
           url.userInfo().isEmpty() && url.port() == -1;
}

bool openContactLink(const QUrl &url)
{
    // Neither warning includes the link, so the log carries no phone number.
    if (!isContactLink(url)) {
        qWarning() << "[help] a contact link was not opened: not a phone or chat link";
        return false;
    }
    if (!QDesktopServices::openUrl(url)) {
        qWarning() << "[help] the system could not open a contact link";
        return false;
    }
    return true;
}

SupportContactCard::SupportContactCard(SupportContact contact, Open open, QWidget *parent)
    : QWidget(parent), m_contact(std::move(contact)), m_open(std::move(open))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Hiding alone could still leave spacing or a size hint in the parent's layout. The ignored
    // policy and the zero fixed size keep it at no size even if something shows it later.
    if (!m_contact.hasPhone()) {
        hide();
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        setFixedSize(0, 0);
        return;
    }
    const MoreStrings s = MoreStrings::of(this);
    // Any source other than "AGENT" is shown as the platform's support.
    const bool agent = m_contact.source == QLatin1String("AGENT");

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    // An agent without a name still gets the label, with a dash in place of the name.
    BidiText *who = label(agent ? s(QStringLiteral("your_agent")) +
                                      m_contact.agentName.value_or(QStringLiteral("—"))
                                : s(QStringLiteral("platform_support")),
                          QmTextStyle::titleSmall, 700, Wrap::yes, content);
    who->setObjectName(QStringLiteral("help-agent"));
    column->addWidget(who);

    // The number has no letters to set its side: the kit's label puts it on the start side.
    BidiText *phone =
        label(ltrIsolate(*m_contact.phone), QmTextStyle::titleMedium, 0, Wrap::no, content);
    phone->setObjectName(QStringLiteral("support-phone"));
    phone->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(phone);

    if (agent) {
        BidiText *note =
            label(s(QStringLiteral("agent_note")), QmTextStyle::bodySmall, 0, Wrap::yes, content);
        note->setObjectName(QStringLiteral("support-note"));
        QmThemeContext::setColorRole(note, "muted");
        column->addWidget(note);
    }

    auto *buttons = new QWidget(content);
    auto *flow = new FlowLayout(buttons, 8);
    setGaps(flow, Gap::tight, Gap::none);
    const QmColors &colors = QmThemeContext::qm(this);
    // A number that gives no valid tel: link gets no button that would do nothing.
    if (const std::optional<QUrl> tel = m_contact.telUri()) {
        auto *call = new QPushButton(
            s(agent ? QStringLiteral("call_agent") : QStringLiteral("call_support")), buttons);
        call->setObjectName(QStringLiteral("support-call"));
        call->setIcon(materialIcon(QStringLiteral("call"), colors.onBrand, 20));
        call->setMinimumSize(48, 48);
        call->setCursor(Qt::PointingHandCursor);
        // The URI is copied into the lambda, so a click does not build the link again. The
        // callback may be empty, so it is checked before the call.
        connect(call, &QPushButton::clicked, this, [this, uri = *tel] {
            if (m_open)
                m_open(uri);
        });
        flow->addWidget(call);
    }
    if (m_contact.hasWhatsapp()) {
        auto *chat = new QPushButton(s(QStringLiteral("whatsapp")), buttons);
        chat->setObjectName(QStringLiteral("support-whatsapp"));
        chat->setProperty("qmVariant", QStringLiteral("outlined"));
        chat->setIcon(materialIcon(QStringLiteral("chat"), colors.brand, 20));
        chat->setMinimumSize(48, 48);
        chat->setCursor(Qt::PointingHandCursor);
        // Unlike the call button, the chat link is built at click time from the stored contact. If
        // no link can be built, the click does nothing.
        connect(chat, &QPushButton::clicked, this, [this] {
            if (const std::optional<QUrl> uri = m_contact.whatsappUri(); uri && m_open)
                m_open(*uri);
        });
        flow->addWidget(chat);
    }
    column->addWidget(buttons);

    // The card takes the content column as its child, and this widget's own layout holds only the
    // card.
    auto *card = new QmCard(content, QmCardOptions{}, this);
    card->setObjectName(QStringLiteral("support-card"));
    outer->addWidget(card);
}
