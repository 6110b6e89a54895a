#pragma once

#include "domain/setup_records.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class BidiText;
class BusyButton;
class BusyKeys;
class LazyRows;
class OpsApi;
class TextField;
class QComboBox;
class QLabel;
class StayController;
class WriteOnce;
template <typename T> class LoadView;

// One unit's calendar synchronisation: the other platforms' feeds that the server fetches (status,
// last run, error, sync now, pause or resume, log, remove) with the form that adds one, and the
// unit's named export links (fetch statistics, copy, remove) with the field that adds one. Loads
// when created and after each change it makes, in the kit's loading view; it does not poll.
class IcalSyncSection : public QWidget
{
    Q_OBJECT
public:
    IcalSyncSection(StayController *stay, const QString &unitId, QWidget *parent = nullptr);

    // Fetches the feeds, then the export links; a failure keeps what is shown and shows the
    // failure with Retry above it.
    void reload();
    // True once the first load has ended, with data or without.
    bool isSettled() const { return m_settled; }

    // One feed as its card shows it (with the log when it is the open one).
    struct FeedItem
    {
        IcalFeed feed;
        bool logOpen = false;
        QList<IcalSyncLog> log;
        bool operator==(const FeedItem &) const = default;
    };

Q_SIGNALS:
    // The first load has ended: the section has the size it keeps until the user acts.
    void settled();

protected:
    void changeEvent(QEvent *event) override;

private:
    // The feeds and links as read together.
    struct Lists
    {
        QList<IcalFeed> feeds;
        QList<IcalExport> exports;
    };

    void retext();
    void settleOnce();
    void showLists(bool remake = false);
    QWidget *makeFeedCard(const FeedItem &item);
    QWidget *makeExportRow(const IcalExport &link);

    void addFeed();
    void addExport();
    void toggleLog(const QString &feedId);
    void copyExport(const QString &address);

    static QCoro::Task<Lists> fetch(OpsApi *ops, QString org, QString unitId);
    static QCoro::Task<> addFeedStep(QPointer<IcalSyncSection> self, QJsonObject body);
    static QCoro::Task<> addExportStep(QPointer<IcalSyncSection> self, QString name);
    // Whether the row of a change stays once it is done (a sync, a pause) or goes (a delete).
    enum class Outcome { rowStays, rowGoes };
    // Runs one change of the feed or link whose row has the key (every control of the row off
    // meanwhile, on a row made again too; when the row goes, until a read of the section has
    // dropped it); on success reloads the section, and refreshes the live state when `refresh`
    // is set.
    static QCoro::Task<> changeStep(QPointer<IcalSyncSection> self,
                                    std::function<QCoro::Task<>()> action, QString row,
                                    bool refresh, Outcome outcome = Outcome::rowStays);
    static QCoro::Task<> logStep(QPointer<IcalSyncSection> self, QString feedId);

    QPointer<StayController> m_stay;
    OpsApi *m_ops;
    QString m_org;
    QString m_unitId;
    QList<IcalFeed> m_feeds;
    QList<IcalExport> m_exports;
    std::optional<QString> m_openLog;
    QList<IcalSyncLog> m_log;
    bool m_settled = false;
    // The feed being added: its one key while the outcome is unknown.
    std::shared_ptr<WriteOnce> m_feedWrite;
    // The export form's one key.
    std::shared_ptr<WriteOnce> m_exportWrite;
    // The rows whose change is on its way (or that are held after it), by key, and the log
    // buttons whose read is on its way.
    BusyKeys *m_changing;

    LoadView<Lists> *m_view;
    BidiText *m_feedsTitle;
    BidiText *m_feedsHint;
    LazyRows *m_feedRows;
    TextField *m_feedName;
    TextField *m_feedUrl;
    QComboBox *m_platform;
    QComboBox *m_interval;
    BusyButton *m_addFeed;
    BidiText *m_exportsTitle;
    BidiText *m_exportsHint;
    LazyRows *m_exportRows;
    TextField *m_exportName;
    BusyButton *m_addExport;
};
