/*
 * Stores the alert memory as one JSON text in QSettings. Entries sit in first-recorded order in a
 * vector, with a hash from id to position. Loading parses the text, walks the top-level keys in
 * their written order with a small scanner, and drops entries older than kKeepFor. Saving rebuilds
 * the text by hand in vector order, and every change is written back at once.
 */
#include "platform/prefs_alert_memory.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>

#include <cmath>
#include <stdexcept>

namespace {

// Keys of the top-level object of a valid JSON text, in the order they are written (QJsonObject
// sorts them). A key written twice keeps its first place.
QStringList keysInOrder(const QByteArray &json)
{
    // Tracks how deeply objects and arrays nest; only a string at depth 1 that is followed by a
    // colon is a top-level key. Strings are skipped whole, so braces inside them leave the depth
    // alone.
    QStringList keys;
    int depth = 0;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json.at(i);
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == '"') {
            const qsizetype start = i;
            for (++i; i < json.size() && json.at(i) != '"'; ++i) {
                // A backslash skips the next character, so an escaped quote does not end the
                // string.
                if (json.at(i) == '\\')
                    ++i;
            }
            if (depth != 1)
                continue;
            qsizetype next = i + 1;
            while (next < json.size() && QChar::isSpace(uchar(json.at(next))))
                ++next;
            if (next < json.size() && json.at(next) == ':') {
                const QByteArray literal = json.mid(start, i - start + 1);
                const QString key =
                    QJsonDocument::fromJson("[" + literal + "]").array().at(0).toString();
                if (!keys.contains(key))
                    keys << key;
            }
        }
    }
    return keys;
}

QByteArray jsonString(const QString &text)
{
    // A one-element array is serialised and its brackets are stripped, leaving the quoted, escaped
    // literal: a"b becomes "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

PrefsAlertMemory::PrefsAlertMemory(std::unique_ptr<QSettings> store, Clock clock)
    : m_store(std::move(store)), m_clock(std::move(clock))
{
    // A null store falls back to the default QSettings, and a null clock to the system clock in
    // epoch milliseconds.
    if (!m_store)
        m_store = std::make_unique<QSettings>();
    if (!m_clock)
        m_clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

std::shared_ptr<PrefsAlertMemory> PrefsAlertMemory::open(std::unique_ptr<QSettings> store,
                                                         Clock clock)
{
    std::shared_ptr<PrefsAlertMemory> memory(
        new PrefsAlertMemory(std::move(store), std::move(clock)));
    memory->load();
    return memory;
}

void PrefsAlertMemory::load()
{
    const QVariant stored = m_store->value(QLatin1String(kKey));
    if (!stored.isValid())
        return;
    // With the clock at 100,000,000 ms the cutoff is 13,600,000, so an entry at 13,599,999 is
    // dropped and one at 13,600,000 is kept.
    const qint64 cutoff = m_clock() - kKeepFor;
    // A throw stops the loop but keeps the entries already added; the stored text is replaced only
    // at the next save.
    try {
        const QByteArray text = stored.toString().toUtf8();
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
        if (parseError.error != QJsonParseError::NoError)
            throw std::runtime_error(parseError.errorString().toStdString());
        if (!doc.isObject())
            throw std::runtime_error("not a JSON object");
        const QJsonObject object = doc.object();
        for (const QString &id : keysInOrder(text)) {
            const QJsonValue value = object.value(id);
            if (!value.isObject() || !value.toObject().value(QLatin1String("at")).isDouble())
                throw std::runtime_error("an entry has no time");
            const double at = std::trunc(value.toObject().value(QLatin1String("at")).toDouble());
            // The bound keeps the value below 2^53, where doubles hold integers exactly and well
            // inside qint64, so the casts below are defined.
            if (!std::isfinite(at) || std::abs(at) > 9.0e15)
                throw std::runtime_error("an entry has no time");
            if (qint64(at) < cutoff)
                continue;
            // A missing or non-boolean muted value reads as not muted.
            const QJsonValue muted = value.toObject().value(QLatin1String("muted"));
            // The index holds the vector position; entries are only ever appended, so positions
            // stay valid.
            m_index.insert(id, qsizetype(m_entries.size()));
            m_entries.push_back({id, Entry{qint64(at), muted.isBool() && muted.toBool()}});
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("[alert] ذاكرة التنبيهات تالفة وستُعاد: ") +
                                    QString::fromUtf8(e.what());
    }
}

void PrefsAlertMemory::save()
{
    // The text is built by hand because a QJsonObject would write the keys sorted, losing the
    // order that load restores.
    QByteArray text = "{";
    for (const auto &[id, entry] : m_entries) {
        if (text.size() > 1)
            text += ',';
        const QJsonObject value{{QStringLiteral("at"), double(entry.at)},
                                {QStringLiteral("muted"), entry.muted}};
        text += jsonString(id) + ':' + QJsonDocument(value).toJson(QJsonDocument::Compact);
    }
    text += '}';
    m_store->setValue(QLatin1String(kKey), QString::fromUtf8(text));
    m_store->sync(); // a failure is ignored: the request may ring again after a restart
}

const PrefsAlertMemory::Entry *PrefsAlertMemory::find(const QString &id) const
{
    const auto it = m_index.constFind(id);
    // The pointer points into m_entries and is invalidated by the next append, so callers use it
    // at once.
    return it == m_index.cend() ? nullptr : &m_entries[*it].second;
}

bool PrefsAlertMemory::isMuted(const QString &id) const
{
    const Entry *entry = find(id);
    return entry && entry->muted;
}

bool PrefsAlertMemory::wasNotified(const QString &id) const
{
    return find(id) != nullptr;
}

void PrefsAlertMemory::markNotified(const QString &id)
{
    // An id already present keeps its first time and its mute flag; the memory is saved either
    // way.
    if (!find(id)) {
        m_index.insert(id, qsizetype(m_entries.size()));
        m_entries.push_back({id, Entry{m_clock(), false}});
    }
    save();
}

void PrefsAlertMemory::mute(const QString &id)
{
    // Muting an unknown id also records it, so wasNotified becomes true for it.
    if (const auto it = m_index.constFind(id); it != m_index.cend()) {
        m_entries[*it].second.muted = true;
    } else {
        m_index.insert(id, qsizetype(m_entries.size()));
        m_entries.push_back({id, Entry{m_clock(), true}});
    }
    save();
}

std::vector<std::pair<QString, PrefsAlertMemory::Entry>> PrefsAlertMemory::entries() const
{
    return m_entries;
}
