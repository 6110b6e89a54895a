#pragma once

#include "domain/settings_records.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class BusyButton;
class BusyKeys;
class KV;
class QLabel;
class QmCard;
class StayController;
class WriteOnce;
template <typename T> class LoadView;

// The card of the property's French and English names: the ones in force, the request under
// the administration's review (with a way to withdraw it) or the reason the last one was
// rejected, and a dialog that asks for new names. It takes no room until the names have loaded,
// and none after a failed first load; in the kit's loading view, a read after a request or a
// withdrawal that fails keeps the card under the failure with Retry, its buttons off until a read
// lands.
class NameTranslationsCard : public QWidget
{
    Q_OBJECT
public:
    explicit NameTranslationsCard(StayController *stay, QWidget *parent = nullptr);

    bool loaded() const { return m_data.has_value(); }
    bool failed() const { return m_failed; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void load();
    void render();
    void followProperty();
    static QCoro::Task<> requestStep(QPointer<NameTranslationsCard> self);
    static QCoro::Task<> withdrawStep(QPointer<NameTranslationsCard> self);

    StayController *m_stay;
    std::optional<NameRequests> m_data;
    bool m_failed = false;
    QString m_org; // the property the names are of
    // The request's one key while its outcome is unknown.
    std::shared_ptr<WriteOnce> m_namesWrite;
    // Held after a request or withdrawal until a read lands: the card may no longer be the
    // server's.
    BusyKeys *m_asked;
    LoadView<NameRequests> *m_view;
    QmCard *m_card;
    QLabel *m_heading;
    KV *m_fr;
    KV *m_en;
    QLabel *m_rejected;
    QLabel *m_pending;
    QLabel *m_pendingFr;
    QLabel *m_pendingEn;
    BusyButton *m_edit;
    BusyButton *m_cancel;
};
