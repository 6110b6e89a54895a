#pragma once

#include <QString>
#include <QWidget>

class AccountListEntry;

// The address of the marketplace's public web pages, fixed at build time (QUELMAR_LEGAL_BASE_URL).
QString legalBaseUrl();

// The base without its trailing "/", then "/", the page, "?lang=" and the language code.
QString legalUrl(const QString &base, const QString &page, const QString &language);

// The privacy policy and terms of use, opened in the system browser.
class LegalLinksTiles : public QWidget
{
    Q_OBJECT
public:
    explicit LegalLinksTiles(QWidget *parent = nullptr);
    // Another base address than the built-in one (tests).
    LegalLinksTiles(QString base, QWidget *parent);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void open(const QString &page);

    QString m_base;
    AccountListEntry *m_privacy;
    AccountListEntry *m_terms;
};
