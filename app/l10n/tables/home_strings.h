#pragma once

#include "l10n/string_table.h"

#include <QString>

class QWidget;

// The signed-in shell's texts: navigation, banners and status lines.
class HomeStrings : public StringTable<HomeStrings>
{
public:
    static const TextTable &texts();

    QString productName() const;

    QString syncConnected() const;
    QString noConnection() const;
    // A load failed with the server's answer (an error, or a reply that does not read).
    QString loadFailed() const;
    // Secure storage could not keep the session: it ends with the program.
    QString sessionNotKept() const;
    // The member's rights on the property could not be read: nothing needing them is offered.
    QString rightsRefused() const;
    QString noDoubleBooking() const;

    QString newRequestWaiting(qsizetype count) const;
    QString stop() const;
    QString pinProperty() const;
    QString pinLocation() const;
    QString policyNotSet() const;
    QString setItNow() const;
    QString enableSoundAlerts() const;
    // The desktop notification's title for newly seen requests.
    QString newRequestsTitle(qsizetype count) const;

private:
    QString t(const char *key) const;
};
