/*
 * Builds the addresses of the marketplace's legal pages and a widget of two list entries that open
 * them in the system browser. A click on an entry calls open, which joins the base address, the
 * page name and the current interface language into one address. refresh labels both entries in
 * the current language, and it runs on construction and again on each locale or direction change.
 */
#include "ui/account/legal_links.h"

#include "data/url_helpers.h"
#include "l10n/language.h"
#include "l10n/tables/deletion_strings.h"
#include "ui/account/account_widgets.h"

#include <QDesktopServices>
#include <QEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

QString legalBaseUrl()
{
    // Set by the build (app/CMakeLists.txt).
    return QStringLiteral(QUELMAR_LEGAL_BASE_URL);
}

QString legalUrl(const QString &base, const QString &page, const QString &language)
{
    QString root = base;
    // Every trailing slash is dropped, so exactly one separates base and page: a base ending in
    // "//" gives the same address as one ending in none.
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root + QLatin1Char('/') + pathSegment(page) + QLatin1Char('?') +
           encodeQuery({{QStringLiteral("lang"), language}});
}

LegalLinksTiles::LegalLinksTiles(QWidget *parent) : LegalLinksTiles(legalBaseUrl(), parent) {}

LegalLinksTiles::LegalLinksTiles(QString base, QWidget *parent)
    : QWidget(parent), m_base(std::move(base))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const auto entry = [&](const char *key, const QString &glyph, const QString &page) {
        auto *button = new AccountListEntry(QString::fromLatin1(key), glyph, this);
        // A small arrow: the page opens outside the program.
        button->setTrailing(QStringLiteral("\u2197"));
        // The page is copied into the slot, so it outlives the call of entry that made the button.
        connect(button, &QPushButton::clicked, this, [this, page] { open(page); });
        column->addWidget(button);
        return button;
    };
    m_privacy = entry("legal-privacy", QStringLiteral("\U0001F6E1"), QStringLiteral("privacy"));
    m_terms = entry("legal-terms", QStringLiteral("\U0001F5CE"), QStringLiteral("terms"));
    // The entries get their labels only from refresh, so it runs once here.
    refresh();
}

void LegalLinksTiles::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LayoutDirectionChange)
        refresh();
    QWidget::changeEvent(event);
}

void LegalLinksTiles::refresh()
{
    const DeletionStrings s = DeletionStrings::forLanguage(uiLang(this));
    m_privacy->setContent(s.privacy(), QString());
    m_terms->setContent(s.terms(), QString());
}

void LegalLinksTiles::open(const QString &page)
{
    // The language is read at click time, so the opened page follows the interface language of
    // that moment.
    QDesktopServices::openUrl(QUrl(legalUrl(m_base, page, uiLang(this))));
}
