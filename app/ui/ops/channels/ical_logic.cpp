/*
 * Computes the calendar sync texts and checks that need no widget: a feed's status key and colour,
 * interval and elapsed-time phrases, run and fetch lines, and export addresses built from the
 * server's origin. Every text comes from the OpsStrings table `t`, with `{n}` and `{ago}` filled
 * in by name. agoText is shared by the feed timing, the run lines and the fetch statistics, so all
 * three phrase time the same way. icalAddress builds on icalOrigin and then parses its own result
 * again before returning it.
 */
#include "ui/ops/channels/ical_logic.h"

#include "l10n/text_format.h"

#include <QUrl>

namespace {

// Decimal text of a count, used to fill the `{n}` placeholder.
QString n(qint64 value)
{
    return QString::number(value);
}

// Returns -1, which is the value QUrl::port() gives when no port is set, for any scheme other than
// http and https. As a result, icalOrigin keeps every explicit port of those other schemes.
int defaultPort(const QString &scheme)
{
    if (scheme == QLatin1String("https"))
        return 443;
    if (scheme == QLatin1String("http"))
        return 80;
    return -1;
}

} // namespace

// A function-local static, built once on first call. The section stores these codes as item data
// and selects BOOKING, at index 0, by default.
const QStringList &feedPlatforms()
{
    static const QStringList codes{QStringLiteral("BOOKING"), QStringLiteral("AIRBNB"),
                                   QStringLiteral("EXPEDIA"), QStringLiteral("VRBO"),
                                   QStringLiteral("GOOGLE"),  QStringLiteral("OTHER")};
    return codes;
}

const QList<qint64> &feedIntervals()
{
    // The section's default of 60 sits at index 2.
    static const QList<qint64> minutes{15, 30, 60, 180, 720, 1440};
    return minutes;
}

QString platformText(const OpsStrings &t, const QString &code)
{
    // For example, "AIRBNB" looks up the key "ic_pf_AIRBNB".
    return t(QStringLiteral("ic_pf_") + code);
}

FeedStatus feedStatus(const IcalFeed &feed)
{
    // The active check comes first, so a paused feed whose last run failed still reads as paused.
    if (!feed.active)
        return {QStringLiteral("ic_paused"), "muted"};
    if (feed.failing())
        return {QStringLiteral("ic_failed"), "danger"};
    return {QStringLiteral("ic_ok"), "success"};
}

QString everyText(const OpsStrings &t, qint64 minutes)
{
    // Integer division, so 90 gives "1" hour and 1440 gives "24".
    if (minutes >= 60)
        return t(QStringLiteral("ic_every_hour"), {{QStringLiteral("n"), n(minutes / 60)}});
    return t(QStringLiteral("ic_every_min"), {{QStringLiteral("n"), n(minutes)}});
}

QString agoText(const OpsStrings &t, const QString &instant, const QDateTime &now)
{
    // Empty text skips parsing and yields an invalid QDateTime, which lands on "never" just like
    // unreadable text.
    const QDateTime at =
        instant.isEmpty() ? QDateTime() : QDateTime::fromString(instant, Qt::ISODateWithMs);
    if (!at.isValid())
        return t(QStringLiteral("ic_never"));
    // For example, 119 seconds ago gives 1 minute. An instant 2 minutes in the future gives -2,
    // which is under 1 and so reads "just now".
    const qint64 minutes = at.msecsTo(now) / 60000; // truncated toward zero
    if (minutes < 1)
        return t(QStringLiteral("ic_now"));
    if (minutes < 60)
        return t(QStringLiteral("ic_min_ago"), {{QStringLiteral("n"), n(minutes)}});
    // For example, 1439 minutes gives 23 h, and 3000 minutes reaches the day branch as 2 days.
    if (minutes < 1440)
        return t(QStringLiteral("ic_hour_ago"), {{QStringLiteral("n"), n(minutes / 60)}});
    return t(QStringLiteral("ic_day_ago"), {{QStringLiteral("n"), n(minutes / 1440)}});
}

QString feedTimingText(const OpsStrings &t, const IcalFeed &feed, const QDateTime &now)
{
    // A feed with no lastSyncAt passes empty text, so its line ends in "never".
    return everyText(t, feed.intervalMinutes) + QStringLiteral(" · ") +
           t(QStringLiteral("ic_last")) + QStringLiteral(": ") +
           agoText(t, feed.lastSyncAt.value_or(QString()), now);
}

QString runText(const OpsStrings &t, const IcalSyncLog &run, const QDateTime &now)
{
    const QString ago = agoText(t, run.at, now);
    // A failed run shows only its error, with no counts. When no error text is present, nothing
    // follows the colon.
    if (run.status == QLatin1String("ERROR"))
        return ago + QStringLiteral(" · ") + t(QStringLiteral("ic_failed")) + QStringLiteral(": ") +
               run.error.value_or(QString());
    // The counts keep their signs in front of them in right-to-left text too.
    QString text =
        ago + QStringLiteral(" · ") +
        ltrIsolate(QLatin1Char('+') + n(run.added) + QStringLiteral(" \u2212") + n(run.removed));
    // The conflicts part appears only from 1 upward; zero adds nothing.
    if (run.conflicts >= 1)
        text += QStringLiteral(" · ") +
                t(QStringLiteral("ic_conflicts_n"), {{QStringLiteral("n"), n(run.conflicts)}});
    return text;
}

QString fetchedText(const OpsStrings &t, const IcalExport &link, const QDateTime &now)
{
    // Zero fetches gives "never fetched" whatever lastFetchedAt holds.
    if (link.fetchCount == 0)
        return t(QStringLiteral("ic_never_fetched"));
    return t(QStringLiteral("ic_fetched"),
             {{QStringLiteral("n"), n(link.fetchCount)},
              {QStringLiteral("ago"), agoText(t, link.lastFetchedAt.value_or(QString()), now)}});
}

QString icalOrigin(const QString &apiUrl)
{
    // Trimmed first, so surrounding whitespace in the configured address does not make it
    // unreadable.
    const QUrl url(apiUrl.trimmed());
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return {};
    QUrl origin;
    origin.setScheme(url.scheme());
    origin.setHost(url.host());
    // For example, https on 443 drops the port, while https on 8443 keeps ":8443".
    if (url.port() != -1 && url.port() != defaultPort(url.scheme()))
        origin.setPort(url.port());
    return origin.toString(QUrl::FullyEncoded);
}

std::optional<QString> icalAddress(const QString &apiUrl, const QString &path)
{
    // For example, "/ical/a.ics" passes, while "ical/a.ics" and "//other/a.ics" are both refused.
    if (!path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1String("//")))
        return std::nullopt;
    const QString origin = icalOrigin(apiUrl);
    if (origin.isEmpty())
        return std::nullopt;
    const QUrl base(origin);
    // The full address is built by joining texts and then parsed back, so the comparison below
    // checks what a reader of the text would actually reach.
    const QUrl full(origin + path);
    // The path cannot reach the authority after a single "/"; checked all the same, as the
    // address is a secret handed to other platforms.
    if (!full.isValid() || full.scheme() != base.scheme() || full.host() != base.host() ||
        full.port() != base.port() || !full.userInfo().isEmpty())
        return std::nullopt;
    return full.toString(QUrl::FullyEncoded);
}

bool isHttpsFeedAddress(const QString &typed)
{
    return typed.trimmed().startsWith(QLatin1String("https://"));
}

bool importAccepted(const QString &name, const QString &ics)
{
    // size() counts UTF-16 code units of the trimmed text.
    return !name.trimmed().isEmpty() && ics.trimmed().size() >= 20;
}

QList<IcalFeed> subscribedFeeds(const QList<IcalFeed> &feeds)
{
    QList<IcalFeed> shown;
    for (const IcalFeed &f : feeds) {
        // `url` is an optional that is set only on subscribed feeds.
        if (f.url)
            shown.append(f);
    }
    return shown;
}
