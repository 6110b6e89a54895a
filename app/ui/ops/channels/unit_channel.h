#pragma once

#include "domain/setup_records.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class BidiText;
class BusyButton;
class BusyKeys;
class IcalSyncSection;
class KeyedRows;
class OpsApi;
class TextField;
class QAbstractButton;
class QLabel;
class QToolButton;
class StayController;
class WriteOnce;
template <typename T> class LoadView;

// One unit's card on the channels page: its secret export address (copy, rotate after a
// confirmation), its calendar synchronisation section, a one-off import of pasted iCal text and
// the unit's imported calendars. Loads when created and after each import or removal; the import
// form and the imports in the kit's loading view.
class UnitChannel : public QWidget
{
    Q_OBJECT
public:
    UnitChannel(StayController *stay, const QString &unitId, const QString &unitName,
                QWidget *parent = nullptr);

    void setUnitName(const QString &name);
    // Fetches the export path and the imports together; a failure keeps what is shown, the
    // imports' failure shown with Retry above them.
    void reload();
    // The export address shown and copied; none until the path has come (or when it could
    // lead elsewhere).
    std::optional<QString> exportAddress() const;
    // True once the card's first loads (its own and its section's) have ended.
    bool isSettled() const;

Q_SIGNALS:
    // The first loads have ended: the card has the size it keeps until the user acts.
    void settled();

protected:
    void changeEvent(QEvent *event) override;

private:
    // The export path (none: not read) and the imports, read together.
    struct Read
    {
        std::optional<QString> path;
        QList<IcalImport> imports;
    };

    void retext();
    void showState(bool remake = false);
    QWidget *makeImportRow(const IcalImport &import);
    void runImport();
    void settleOnce();

    static QCoro::Task<Read> fetch(OpsApi *ops, QString org, QString unitId);
    static QCoro::Task<> rotateStep(QPointer<UnitChannel> self);
    static QCoro::Task<> importStep(QPointer<UnitChannel> self, QString name, QString ics);
    static QCoro::Task<> removeStep(QPointer<UnitChannel> self, QString importId);

    QPointer<StayController> m_stay;
    OpsApi *m_ops;
    QString m_org;
    QString m_unitId;
    std::optional<QString> m_path;
    // The rotation's one key while its outcome is unknown, and the path before it.
    std::shared_ptr<WriteOnce> m_rotateWrite;
    // The import form's one key: the same import sent again after an unknown outcome is the same
    // write for the server.
    std::shared_ptr<WriteOnce> m_importWrite;
    std::optional<QString> m_rotateFrom;
    QList<IcalImport> m_imports;
    std::optional<QString> m_lastResult;
    bool m_loaded = false; // the first load of the path and imports has ended
    bool m_settledSent = false;
    // Imports being removed: their buttons stay off, on rows made again too.
    BusyKeys *m_removing;
    LoadView<Read> *m_view;

    BidiText *m_name;
    BidiText *m_exportTitle;
    QWidget *m_addressRow;
    BidiText *m_address;
    QToolButton *m_copy;
    QToolButton *m_rotate;
    BidiText *m_exportHint;
    IcalSyncSection *m_section;
    BidiText *m_importTitle;
    BidiText *m_importHint;
    TextField *m_importName;
    TextField *m_ics;
    BusyButton *m_run;
    BidiText *m_result;
    QWidget *m_importsBox;
    BidiText *m_importsTitle;
    KeyedRows *m_importRows;
};
