#pragma once

#include "domain/setup_records.h"
#include "l10n/tables/ops_strings.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the calendar synchronisation views compute apart from their widgets: the texts of a
// feed, a run and a link, the export addresses, and the checks made before anything is sent.

// The platform codes and the fetch intervals (minutes), in the order the pickers list them.
const QStringList &feedPlatforms();
const QList<qint64> &feedIntervals();
// The platform code's label ("ic_pf_" + code; an unknown code shows that key).
QString platformText(const OpsStrings &t, const QString &code);

// A feed's status text key and its palette colour: failed (active, last run "ERROR"), working
// (active otherwise) or paused (whatever its last run).
struct FeedStatus
{
    QString key;
    const char *colour;
};
FeedStatus feedStatus(const IcalFeed &feed);

// "Every {n} h" from 60 minutes on (whole hours, the rest dropped), else "Every {n} min".
QString everyText(const OpsStrings &t, qint64 minutes);
// How long ago an ISO 8601 instant was, in whole minutes to `now`: "just now" under one minute
// (the future included), then minutes, hours and days, the rest dropped; "never" for no text or
// one that does not read.
QString agoText(const OpsStrings &t, const QString &instant, const QDateTime &now);
// A feed's second line: "Every 1 h · Last sync: 5 min ago".
QString feedTimingText(const OpsStrings &t, const IcalFeed &feed, const QDateTime &now);
// One run of a feed's log: "2 h ago · +3 −1 · 2 conflict(s)" or "2 h ago · Failed: <error>".
QString runText(const OpsStrings &t, const IcalSyncLog &run, const QDateTime &now);
// An export link's fetch statistics.
QString fetchedText(const OpsStrings &t, const IcalExport &link, const QDateTime &now);

// The origin of the server address: scheme, "://", host and the port only when it is not the
// scheme's default; no path. Empty when the address has no scheme or host.
QString icalOrigin(const QString &apiUrl);
// The full address of an export path: the origin followed by the path. None when the path does
// not begin with a single "/" (anything else could name another host, and the address is a
// secret that people paste into other platforms) or the server address has no origin.
std::optional<QString> icalAddress(const QString &apiUrl, const QString &path);

// The feed address as typed passes when, trimmed, it begins with "https://" (exactly).
bool isHttpsFeedAddress(const QString &typed);
// A paste import needs a name that is not blank and at least 20 characters of iCal text once
// trimmed.
bool importAccepted(const QString &name, const QString &ics);

// The feeds with an address, in the server's order (the others are one-off imports).
QList<IcalFeed> subscribedFeeds(const QList<IcalFeed> &feeds);
