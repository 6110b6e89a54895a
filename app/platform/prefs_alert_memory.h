#pragma once

#include "domain/alert_memory.h"

#include <QHash>
#include <QSettings>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// The alert memory kept in the preferences under "alert_memory_v1": one JSON object from request
// id to {"at": epoch milliseconds, "muted": bool}, in the order the requests were first recorded.
// Entries older than a day are dropped when it is opened.
class PrefsAlertMemory : public AlertMemory
{
public:
    static constexpr char kKey[] = "alert_memory_v1";
    static constexpr qint64 kKeepFor = 86400 * 1000; // milliseconds

    // Current time in epoch milliseconds.
    using Clock = std::function<qint64()>;

    struct Entry
    {
        qint64 at = 0;
        bool muted = false;
        bool operator==(const Entry &) const = default;
    };

    // Reads the stored memory from `store` (the user's preferences when none is given). A damaged
    // text is logged and replaced by what could be read before the damage. Never fails.
    static std::shared_ptr<PrefsAlertMemory> open(std::unique_ptr<QSettings> store = {},
                                                  Clock clock = {});

    bool isMuted(const QString &id) const override;
    bool wasNotified(const QString &id) const override;
    void markNotified(const QString &id) override;
    void mute(const QString &id) override;

    // The entries in their order.
    std::vector<std::pair<QString, Entry>> entries() const;

private:
    PrefsAlertMemory(std::unique_ptr<QSettings> store, Clock clock);
    void load();
    void save();
    const Entry *find(const QString &id) const;

    std::unique_ptr<QSettings> m_store;
    Clock m_clock;
    std::vector<std::pair<QString, Entry>> m_entries;
    QHash<QString, qsizetype> m_index;
};
