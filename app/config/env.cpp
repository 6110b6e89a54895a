/*
 * Holds the process-wide configuration in file-scope variables: the API base address, an optional
 * update address and the last refused API address. load reads config.json through readLocalConfig
 * and hands its text to apply, which replaces only values that pass their checks. A refused apiUrl
 * leaves the current address in place and is kept for refusedApiUrl. updateUrl prefers an https
 * updateUrl from the file and otherwise derives one from the API host. resetToDefaults restores
 * the starting state.
 */
#include "config/env.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QUrl>

namespace {
// Starts as the built-in address, so apiUrl has an answer before load runs or when no file exists.
QString g_apiUrl = QString::fromLatin1(Env::kDefaultApiUrl);
std::optional<QString> g_updateUrl;
std::optional<QString> g_refusedApiUrl;

QString trimTrailingSlashes(QString s)
{
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}
} // namespace

bool Env::isAcceptableApiUrl(const QString &url)
{
    if (url.startsWith(QLatin1String("https://")))
        return true;
    if (!url.startsWith(QLatin1String("http://")))
        return false;
    // Tokens and codes never cross a network in clear text: plain http only to this machine.
    const QUrl parsed(url, QUrl::StrictMode);
    return parsed.isValid() && isLoopbackHost(parsed.host());
}

std::optional<QString> Env::readLocalConfig(const QString &folder)
{
    const QString dir = folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
    if (dir.isEmpty())
        return std::nullopt;
    QFile file(QDir(dir).filePath(QStringLiteral("config.json")));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // A stateless decoder makes hasError reflect only these bytes, so invalid UTF-8 yields nothing
    // rather than text with replacement characters.
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

void Env::load(const QString &folder)
{
    if (auto text = readLocalConfig(folder))
        apply(*text);
}

void Env::apply(QString text)
{
    // Removes only the first U+FEFF, so a byte-order mark at the start does not break JSON
    // parsing.
    const int bom = text.indexOf(QChar(0xFEFF));
    if (bom >= 0)
        text.remove(bom, 1);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return;
    const QJsonObject obj = doc.object();
    const QJsonValue api = obj.value(QLatin1String("apiUrl"));
    if (api.isString()) {
        const QString url = trimTrailingSlashes(api.toString());
        if (isAcceptableApiUrl(url)) {
            g_apiUrl = url;
            g_refusedApiUrl.reset();
        } else {
            g_refusedApiUrl = url;
            qWarning().noquote() << "[config] apiUrl refused (https, or http to this computer "
                                    "only); the built-in address is used";
        }
    }
    const QJsonValue update = obj.value(QLatin1String("updateUrl"));
    // An updateUrl that is not https is ignored without a warning, and any earlier value stays.
    if (update.isString() && update.toString().startsWith(QLatin1String("https://")))
        g_updateUrl = update.toString();
}

std::optional<QString> Env::refusedApiUrl()
{
    return g_refusedApiUrl;
}

QString Env::apiUrl()
{
    return g_apiUrl;
}

std::optional<QString> Env::updateUrl()
{
    if (g_updateUrl)
        return g_updateUrl;
    return deriveUpdateUrl(g_apiUrl);
}

std::optional<QString> Env::deriveUpdateUrl(const QString &baseUrl)
{
    const QUrl url(baseUrl, QUrl::StrictMode);
    // Plain http, including the built-in address, derives nothing.
    if (!url.isValid() || url.scheme() != QLatin1String("https"))
        return std::nullopt;
    const QString host = url.host();
    const QString tail = QStringLiteral("/download/stay-latest.json");
    if (host.startsWith(QLatin1String("test-api.")))
        return QStringLiteral("https://test.") + host.mid(9) + tail;
    if (host.startsWith(QLatin1String("api.")))
        return QStringLiteral("https://") + host.mid(4) + tail;
    return std::nullopt;
}

void Env::resetToDefaults()
{
    g_apiUrl = QString::fromLatin1(kDefaultApiUrl);
    g_updateUrl.reset();
    g_refusedApiUrl.reset();
}
