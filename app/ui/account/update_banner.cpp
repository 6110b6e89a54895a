/*
 * Shows a navy bar offering an update from the UpdateController: a download glyph, a wrapping
 * message, and Later and Download buttons. The controller's changed signal and any locale or
 * language change all go to refresh. Refresh hides the bar when nothing is offered and otherwise
 * relabels it. The controller is held through a QPointer, so each use first checks that it still
 * exists.
 */
#include "ui/account/update_banner.h"

#include "data/start_step.h"
#include "l10n/language.h"
#include "l10n/tables/account_strings.h"
#include "state/update_controller.h"
#include "theme/qm_theme.h"
#include "ui/account/account_widgets.h"
#include "ui/kit/bidi_text.h"
#include "ui/kit/label.h"
#include "ui/kit/spacing.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

namespace {
// Text on the navy bar: white in both themes (the dark palette's surface is itself dark).
const QColor kOnNavy(0xFF, 0xFF, 0xFF);
} // namespace

UpdateBanner::UpdateBanner(UpdateController *updates, QWidget *parent)
    : QWidget(parent), m_updates(updates)
{
    setObjectName(QStringLiteral("update-banner"));
    auto *row = new QHBoxLayout(this);
    setPadding(row, Pad::banner);
    row->setSpacing(12);
    row->addWidget(accountGlyph(QStringLiteral("\u21E9"), 22, kOnNavy, this));
    m_text = label(QString(), QmTextStyle::bodyMedium, 700, Wrap::yes, this);
    m_text->setObjectName(QStringLiteral("update-text"));
    m_text->setStyleSheet(QStringLiteral("color: %1;").arg(kOnNavy.name()));
    row->addWidget(m_text, 1);
    m_later = accountButton(QStringLiteral("update-later"), "text", this);
    m_later->setMinimumHeight(40);
    // Both the widget minimum and the style sheet hold the 40 px height, and the sheet also makes
    // the text white on the navy.
    m_later->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; min-height: 40px; }").arg(kOnNavy.name()));
    // Later hands the controller's later() step to startStep; once the controller is gone, the
    // click does nothing.
    connect(m_later, &QPushButton::clicked, this, [this] {
        if (m_updates)
            startStep(m_updates->later());
    });
    row->addWidget(m_later);
    m_download = accountButton(QStringLiteral("update-download"), nullptr, this);
    m_download->setMinimumHeight(40);
    m_download->setStyleSheet(QStringLiteral("QPushButton { min-height: 40px; }"));
    connect(m_download, &QPushButton::clicked, this, &UpdateBanner::download);
    row->addWidget(m_download);
    if (m_updates)
        connect(m_updates, &UpdateController::changed, this, &UpdateBanner::refresh);
    refresh();
}

void UpdateBanner::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        refresh();
    QWidget::changeEvent(event);
}

void UpdateBanner::paintEvent(QPaintEvent *)
{
    // The widget paints its own background, taking the navy from the current theme at each paint,
    // so a theme switch shows on the next repaint.
    QPainter p(this);
    p.fillRect(rect(), QmThemeContext::qm(this).navy);
}

void UpdateBanner::refresh()
{
    const bool shown = m_updates && m_updates->show();
    // Hidden, it takes no space in its layout.
    setVisible(shown);
    // While the bar is hidden its texts are left as they were; the next refresh that shows it sets
    // them.
    if (!shown)
        return;
    const auto s = AccountStrings::forLanguage(uiLang(this));
    m_text->setBidiText(s.updateAvailable(m_updates->offeredVersion().value_or(QString())));
    m_later->setText(s(QStringLiteral("updateLater")));
    m_download->setText(s(QStringLiteral("updateDownload")));
}

void UpdateBanner::download()
{
    // Nothing happens when the controller is gone or holds no download address.
    if (!m_updates || !m_updates->downloadUrl())
        return;
    // The controller took only an https address from the manifest.
    const QUrl url(*m_updates->downloadUrl());
    // Only an https address is handed to the system's browser; any other scheme is ignored.
    if (url.scheme() == QLatin1String("https"))
        QDesktopServices::openUrl(url);
}
