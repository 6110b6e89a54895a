#include "packages/partner_pay/partner_account_page.h"

#include "l10n/language.h"
#include "packages/partner_pay/partner_pay_strings.h"
#include "theme/qm_theme.h"
#include "ui/kit/navigator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PartnerAccountPage::PartnerAccountPage(PartnerPayApi *api, QString orgId, MoneyFormat money,
                                       PartnerPayColors colors, ReceiptPicker pickReceipt,
                                       bool option, PartnerStatementApi *statement, QWidget *parent)
    : QWidget(parent), m_api(api), m_orgId(std::move(orgId)), m_money(std::move(money)),
      m_colors(colors), m_pickReceipt(std::move(pickReceipt)), m_option(option),
      m_statement(statement)
{
    setObjectName(QStringLiteral("partner-account-page"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 16, 8);
    auto *bar = new QHBoxLayout;
    m_back = new QPushButton(this);
    m_back->setObjectName(QStringLiteral("page-back"));
    m_back->setProperty("qmVariant", QStringLiteral("text"));
    m_back->setCursor(Qt::PointingHandCursor);
    connect(m_back, &QPushButton::clicked, this, [this] { popPage(this); });
    bar->addWidget(m_back);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("partner-account-title"));
    m_title->setTextFormat(Qt::PlainText);
    QmThemeContext::setTextStyle(m_title, QmTextStyle::titleLarge, 800);
    bar->addWidget(m_title, 1);
    column->addLayout(bar);
    column->addStretch(1);
    retranslate();
}

void PartnerAccountPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LayoutDirectionChange)
        retranslate();
    QWidget::changeEvent(event);
}

void PartnerAccountPage::retranslate()
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // An arrow pointing to the start side; no icon set is guaranteed.
    m_back->setText(rtl ? QStringLiteral("→") : QStringLiteral("←"));
    m_title->setText(PartnerPayStrings::forLanguage(uiLang(this))(QStringLiteral("title")));
}
