#pragma once

#include "data/shared_future.h"
#include "data/write_once.h"
#include "domain/property_records.h"
#include "platform/file_services.h"
#include "ui/kit/form_dialog.h"
#include "ui/ops/units/units_logic.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class AmenityChecklist;
class ErrorLine;
class TextField;
class PhotoStrip;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QToolButton;
class RuleChecklist;
class StayController;

// Gives the image the user picked, or none when the picking was cancelled or failed.
using UnitImagePicker = std::function<QCoro::Task<std::optional<PickedImage>>()>;

// The form of one unit (key "unit-form"): a new one without `unit`, else the given one, whose
// name and category then stay as they are. Photos are uploaded the moment they are picked; Save
// sends the form through the controller and closes the dialog once it is saved. Save waits for
// a photo still uploading, so the unit carries every photo that was added; when that upload
// fails the save stops there, with the photo's error shown. The form is filled once, from the
// unit given: polls of the controller do not touch what is being edited.
class UnitForm : public FormDialog
{
    Q_OBJECT
public:
    UnitForm(QWidget *context, StayController *stay, std::optional<StayUnit> unit,
             UnitImagePicker picker = {});

    bool editing() const { return m_unit.has_value(); }
    bool uploading() const { return m_uploading; }
    const QStringList &photos() const { return m_photos; }

private:
    QWidget *pair(QWidget *start, QWidget *end);
    QWidget *stepper(const QString &key, const QString &caption, qint64 *value);
    void refreshStrip();
    void setPhotoError(const std::optional<QString> &text);
    UnitDraft draft() const;
    static QCoro::Task<> addPhoto(QPointer<UnitForm> self);
    static QCoro::Task<> save(QPointer<UnitForm> self);

    QPointer<StayController> m_stay;
    std::optional<StayUnit> m_unit;
    UnitImagePicker m_picker;

    TextField *m_name;
    TextField *m_nameFr;
    TextField *m_nameEn;
    QComboBox *m_category;
    TextField *m_desc;
    TextField *m_descAr;
    TextField *m_descFr;
    TextField *m_descEn;
    TextField *m_address = nullptr;
    TextField *m_price;
    TextField *m_minNights;
    TextField *m_guests;
    TextField *m_qty;
    QComboBox *m_mode;
    QWidget *m_stripHolder;
    PhotoStrip *m_strip = nullptr;
    ErrorLine *m_photoError;
    QCheckBox *m_active = nullptr;

    QStringList m_photos;
    QStringList m_amenities;
    QList<RuleSel> m_rules;
    qint64 m_cleaning = 0;
    qint64 m_dirty = 0;
    bool m_uploading = false;
    // Set when the running upload ends: true when its photo was added.
    SharedFuture<bool> m_upload;
    // A unit came since the form opened with this name (the form's create, its reply lost).
    bool createLanded(const QString &name) const;
    // The create's one key for the life of the form, and the units there were when it opened:
    // a unit that came since with the form's name is the form's own.
    std::shared_ptr<WriteOnce> m_create;
    QSet<QString> m_unitsBefore;
    // The key of each picked file (by its content) whose upload has not yet been seen through:
    // the same file picked again after a failure is the same upload for the server.
    UploadKeys m_photoKeys;
};

// Opens the unit form, for a new unit without `unit`; ends when the dialog closes. Without
// `picker` the system's image dialog is used (none in test mode).
QCoro::Task<> showUnitForm(QWidget *context, StayController *stay,
                           std::optional<StayUnit> unit = std::nullopt,
                           UnitImagePicker picker = {});
