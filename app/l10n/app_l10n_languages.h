/*
 * Declares the Arabic, French and English subclasses of AppL10n, each overriding the same seven
 * members. Only localeName is defined inline. The code it returns is the language the plural rules
 * are looked up with.
 */
#pragma once

#include "l10n/app_l10n.h"

// The three tables; only app_l10n.cpp and the tests name them.

class AppL10nAr : public AppL10n
{
public:
    // Besides naming the table, this code is passed to the ICU plural rules. If ICU rejects it,
    // plural choice falls back to the "other" phrase.
    QString localeName() const override { return QStringLiteral("ar"); }
    QString appTitle() const override;
    QString languageLabel() const override;
    QString pickMinNights(qint64 nights) const override;
    const StatusNames &bookingStatusNames() const override;
    const ErrorTable &errorMessages() const override;
    QString errorUnexpected() const override;
};

class AppL10nFr : public AppL10n
{
public:
    QString localeName() const override { return QStringLiteral("fr"); }
    QString appTitle() const override;
    QString languageLabel() const override;
    QString pickMinNights(qint64 nights) const override;
    const StatusNames &bookingStatusNames() const override;
    const ErrorTable &errorMessages() const override;
    QString errorUnexpected() const override;
};

class AppL10nEn : public AppL10n
{
public:
    QString localeName() const override { return QStringLiteral("en"); }
    QString appTitle() const override;
    QString languageLabel() const override;
    QString pickMinNights(qint64 nights) const override;
    const StatusNames &bookingStatusNames() const override;
    const ErrorTable &errorMessages() const override;
    QString errorUnexpected() const override;
};
