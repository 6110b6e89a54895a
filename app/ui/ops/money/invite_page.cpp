/*
 * Shows the selected property's invitation through an InviteController that the page swaps
 * whenever the StayController reports a different property. The LoadView never holds a controller
 * itself: its loader reads the shared holder m_current when each load starts, and follow() updates
 * that holder before loadAgain() hands the view a new key. build() reads what the controller ended
 * with, choosing the full invitation when info() is set and a failure body otherwise. Later
 * controller changes rebuild that body in place. Share and download run as coroutines that hold
 * the page by QPointer and fall back to copying the link or to a message.
 */
#include "ui/ops/money/invite_page.h"

#include "config/test_mode.h"
#include "data/start_step.h"
#include "l10n/language.h"
#include "l10n/tables/money_strings.h"
#include "l10n/text_format.h"
#include "platform/file_services.h"
#include "state/invite_controller.h"
#include "state/stay_controller.h"
#include "theme/message_bar.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "theme/stat_card.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/icons.h"
#include "ui/kit/label.h"
#include "ui/kit/load_view.h"
#include "ui/kit/qr_code_view.h"
#include "ui/kit/spacing.h"
#include "ui/ops/money/money_parts.h"

#include <QClipboard>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

// The code passes through safeFileNamePart before it is placed between the fixed prefix and the
// ".png" extension.
QString inviteFileName(const QString &code)
{
    return QStringLiteral("quelmar-stay-invite-") + safeFileNamePart(code) + QStringLiteral(".png");
}

// The capture key carries a fresh UUID, so each page's QrView and its captureQrPng call in
// download() share a key that no other page uses.
InvitePage::InvitePage(StayController *stay, QWidget *parent)
    : PageFrame(QString(), parent, {.maxWidth = 640}), m_stay(stay),
      m_current(std::make_shared<QPointer<InviteController>>()),
      m_captureKey(QStringLiteral("invite-qr-") + QUuid::createUuid().toString(QUuid::Id128))
{
    setObjectName(QStringLiteral("invite-page"));
    // PageFrame's title label, when found under its generic name, takes this page's own key.
    if (auto *title = findChild<QLabel *>(QStringLiteral("page-title")))
        title->setObjectName(QStringLiteral("invite-title"));
    setTitle(MoneyStrings::of(this)(QStringLiteral("inv_title")));
    QLabel *intro = label(MoneyStrings::of(this)(QStringLiteral("inv_intro")),
                          QmTextStyle::bodyMedium, 0, Wrap::yes);
    intro->setObjectName(QStringLiteral("invite-intro"));
    QmThemeContext::setColorRole(intro, "muted");
    addBody(intro);
    // The loader captures this shared holder rather than the page, so each load reads whichever
    // controller the holder names as it starts.
    const std::shared_ptr<QPointer<InviteController>> current = m_current;
    // The key names the property: the page follows the live state itself, so that the view
    // never loads through the controller of the property left.
    m_view = new LoadView<bool>(
        nullptr, [current] { return loadThrough(current, "[invite] the invitation did not read"); },
        [this](QWidget *, const bool &, const std::function<void()> &) { return build(); });
    m_view->setObjectName(QStringLiteral("invite-load"));
    addBody(m_view);
    // Later revisions go through follow(); this first call makes the first controller and starts
    // the first load.
    connect(stay, &StayController::revised, this, &InvitePage::follow);
    follow();
}

InvitePage::~InvitePage()
{
    // The controller is a child of the page and goes with it; dispose() is called on it first.
    if (m_controller)
        m_controller->dispose();
}

void InvitePage::follow()
{
    // With no property selected, any controller already made stays as it is.
    if (!m_stay || !m_stay->current())
        return;
    const QString org = m_stay->current()->id;
    // A revision that keeps the same property keeps the controller and what it has loaded.
    if (m_controller && m_controller->orgId() == org)
        return;
    if (m_controller) {
        m_controller->dispose();
        m_controller->deleteLater();
    }
    // The holder is set before loadAgain(), so the load that the new key starts reads this
    // controller and not the one being discarded.
    m_controller = new InviteController(m_stay->inviteApi(), org, this);
    *m_current = m_controller;
    // Loads land through the view; later changes show on the body it built.
    connect(m_controller, &InviteController::changed, m_view, &LoadViewBase::rebuild);
    loadAgain();
}

void InvitePage::loadAgain()
{
    // The attempt count makes every key new even for the same property, for example "p1|1" and
    // then "p1|2" after a retry.
    m_view->setKey(m_controller->orgId() + QLatin1Char('|') + QString::number(++m_attempt));
}

void InvitePage::changeEvent(QEvent *event)
{
    PageFrame::changeEvent(event);
    // m_controller is required because build() reads it without a check, and none exists until a
    // property has been selected.
    if (m_view && m_controller &&
        (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)) {
        setTitle(MoneyStrings::of(this)(QStringLiteral("inv_title")));
        m_view->rebuild();
    }
}

QWidget *InvitePage::build()
{
    // No info means the last load did not read; the error then chooses between the refusal text
    // and the general failure.
    if (m_controller->info())
        return buildInvite();
    const MoneyStrings t = MoneyStrings::of(this);
    auto *failure = new QWidget;
    auto *box = new QVBoxLayout(failure);
    setGaps(box, Gap::section, Gap::none);
    box->setSpacing(12);
    const bool forbidden = m_controller->error() == InviteError::forbidden;
    QLabel *error =
        label(t(forbidden ? QStringLiteral("inv_forbidden") : QStringLiteral("inv_failed")),
              QmTextStyle::bodyLarge, 0, Wrap::yes);
    error->setObjectName(QStringLiteral("invite-error"));
    error->setAlignment(Qt::AlignCenter);
    box->addWidget(error);
    // A refusal gets no retry button, since loading again would meet the same refusal; any other
    // failure offers loadAgain().
    if (!forbidden) {
        QPushButton *retry =
            moneyButton(t(QStringLiteral("inv_retry")), QStringLiteral("invite-reload"), true);
        connect(retry, &QPushButton::clicked, this, &InvitePage::loadAgain);
        box->addWidget(retry, 0, Qt::AlignHCenter);
    }
    return failure;
}

QWidget *InvitePage::buildInvite()
{
    const MoneyStrings t = MoneyStrings::of(this);
    const QmColors &qm = QmThemeContext::qm(this);
    const InviteInfo &info = *m_controller->info();
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("invite-body"));
    auto *box = new QVBoxLayout(body);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(14);

    // The code card.
    {
        auto *content = new QWidget;
        auto *col = new QVBoxLayout(content);
        col->setSpacing(12);
        QLabel *heading = label(t(QStringLiteral("inv_code")), QmTextStyle::titleMedium, 800);
        heading->setAlignment(Qt::AlignCenter);
        col->addWidget(heading, 0, Qt::AlignHCenter);
        auto *frame = new QFrame;
        frame->setObjectName(QStringLiteral("invite-qr-frame"));
        // The frame's border takes the theme's ink colour, written as #AARRGGBB so that its alpha
        // is kept.
        frame->setStyleSheet(QStringLiteral("#invite-qr-frame { border: 3px solid %1; }")
                                 .arg(qm.ink.name(QColor::HexArgb)));
        auto *frameBox = new QVBoxLayout(frame);
        setPadding(frameBox, Pad::ring);
        frameBox->addWidget(new QrView(info.url, m_captureKey));
        col->addWidget(frame, 0, Qt::AlignHCenter);

        auto *pill = new QPushButton;
        pill->setObjectName(QStringLiteral("invite-link"));
        pill->setProperty("qmVariant", QStringLiteral("outlined"));
        pill->setCursor(Qt::PointingHandCursor);
        // The URL reads left to right even in a right-to-left layout.
        pill->setLayoutDirection(Qt::LeftToRight);
        pill->setIcon(materialIcon(QStringLiteral("content_copy"), qm.ink));
        const QFontMetrics metrics(pill->font());
        // The shown text is cut to 320 pixels in the button's own font, while the accessible
        // description keeps the full display URL.
        pill->setText(ltrIsolate(metrics.elidedText(info.displayUrl, Qt::ElideRight, 320)));
        pill->setToolTip(t(QStringLiteral("inv_copy")));
        pill->setAccessibleName(t(QStringLiteral("inv_copy")));
        pill->setAccessibleDescription(info.displayUrl);
        connect(pill, &QPushButton::clicked, this, &InvitePage::copyLink);
        col->addWidget(pill, 0, Qt::AlignHCenter);

        auto *buttons = new QWidget;
        auto *flow = new FlowLayout(buttons, 8);
        flow->setContentsMargins(0, 0, 0, 0);
        QPushButton *shareButton =
            moneyButton(t(QStringLiteral("inv_share")), QStringLiteral("invite-share"), false);
        shareButton->setIcon(materialIcon(QStringLiteral("share"), qm.onBrand));
        connect(shareButton, &QPushButton::clicked, this,
                [this] { startStep(share(QPointer<InvitePage>(this))); });
        QPushButton *copy =
            moneyButton(t(QStringLiteral("inv_copy")), QStringLiteral("invite-copy"), true);
        copy->setIcon(materialIcon(QStringLiteral("content_copy"), qm.ink));
        connect(copy, &QPushButton::clicked, this, &InvitePage::copyLink);
        QPushButton *save =
            moneyButton(t(QStringLiteral("inv_download")), QStringLiteral("invite-download"), true);
        save->setIcon(materialIcon(QStringLiteral("download"), qm.ink));
        connect(save, &QPushButton::clicked, this,
                [this] { startStep(download(QPointer<InvitePage>(this))); });
        flow->addWidget(shareButton);
        flow->addWidget(copy);
        flow->addWidget(save);
        col->addWidget(buttons);
        box->addWidget(new QmCard(content));
    }

    // The counters.
    {
        // Until stats have read, both counters show 0.
        const std::optional<InviteStats> &stats = m_controller->stats();
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(
            new StatCard(QString::number(stats ? stats->registered : 0),
                         t(QStringLiteral("inv_registered")),
                         StatCardOptions{.figureKey = QStringLiteral("invite-registered")}),
            1);
        row->addWidget(new StatCard(QString::number(stats ? stats->scanned : 0),
                                    t(QStringLiteral("inv_scanned")),
                                    StatCardOptions{.figureKey = QStringLiteral("invite-scanned")}),
                       1);
        box->addLayout(row);
    }

    // The welcome message.
    {
        auto *content = new QWidget;
        auto *col = new QVBoxLayout(content);
        col->setSpacing(8);
        col->addWidget(label(t(QStringLiteral("inv_welcome")), QmTextStyle::titleMedium, 800));
        QLabel *welcome =
            label(info.welcomeFor(t.language()), QmTextStyle::bodyLarge, 0, Wrap::yes);
        welcome->setObjectName(QStringLiteral("invite-welcome"));
        col->addWidget(welcome);
        QLabel *note =
            label(t(QStringLiteral("inv_welcome_note")), QmTextStyle::bodySmall, 0, Wrap::yes);
        QmThemeContext::setColorRole(note, "muted");
        col->addWidget(note);
        box->addWidget(new QmCard(content));
    }

    QLabel *footer = label(t(QStringLiteral("inv_footer")), QmTextStyle::bodySmall, 0, Wrap::yes);
    footer->setObjectName(QStringLiteral("invite-footer"));
    QmThemeContext::setColorRole(footer, "muted");
    box->addWidget(footer);
    return body;
}

void InvitePage::copyLink()
{
    // Copying needs loaded info; until then the click does nothing.
    if (!m_controller || !m_controller->info())
        return;
    QGuiApplication::clipboard()->setText(m_controller->info()->url);
    // The confirmation is shown only while the page is visible, because share() can reach this
    // after the page has been hidden.
    if (isVisible())
        showMessage(this, MoneyStrings::of(this)(QStringLiteral("inv_copied")));
}

QCoro::Task<> InvitePage::share(QPointer<InvitePage> self)
{
    if (!self->m_controller || !self->m_controller->info())
        co_return;
    const MoneyStrings t = MoneyStrings::of(self);
    QString text = t(QStringLiteral("inv_share_text")) + self->m_controller->info()->url;
    // When a property is selected, its name in the current language goes on a line of its own
    // above the text and the link.
    if (self->m_stay && self->m_stay->current())
        text = self->m_stay->current()->nameFor(t.language()) + QLatin1Char('\n') + text;
    const bool shared = co_await shareLink(text);
    // The page may have gone while the share sheet was open; a share that did not happen falls
    // back to copying the link.
    if (!self || shared)
        co_return;
    self->copyLink();
}

QCoro::Task<> InvitePage::download(QPointer<InvitePage> self)
{
    if (!self->m_controller || !self->m_controller->info())
        co_return;
    const MoneyStrings t = MoneyStrings::of(self);
    // Where files cannot be exported, a message is shown instead of the PNG.
    if (!canExportFiles()) {
        showMessage(self, t(QStringLiteral("inv_download_web")));
        co_return;
    }
    const std::optional<QByteArray> png = captureQrPng(self->m_captureKey);
    SaveOutcome outcome = SaveOutcome::failed;
    // A capture that gives no image counts as a failed save and ends in the failure message.
    if (png)
        outcome = co_await downloadBytes(inviteFileName(self->m_controller->info()->code), *png);
    // A page that has gone meanwhile shows nothing, and a saved file needs no message.
    if (!self || outcome == SaveOutcome::saved)
        co_return;
    showMessage(self, t(QStringLiteral("inv_download_failed")));
}
