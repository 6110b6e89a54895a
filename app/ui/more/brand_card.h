#pragma once

#include "data/ruvo_rado_api.h"
#include "data/write_once.h"
#include "platform/file_services.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;
class StayController;

// The property settings' card of the two brand images guests see on the marketplace, the logo
// and the cover: shows them, uploads a picked image in place of one, removes one. Each outcome
// is told in the window's message bar.
class PropertyBrandCard : public QWidget
{
    Q_OBJECT
public:
    using ImagePicker = std::function<QCoro::Task<std::optional<PickedImage>>()>;

    // Without `picker` the system's image picker is used, and there are no upload buttons in
    // test mode.
    explicit PropertyBrandCard(StayController *stay, QWidget *parent = nullptr,
                               ImagePicker picker = {});

    bool loaded() const { return m_loaded; }
    std::optional<BrandKind> busyKind() const { return m_busy; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    enum class Change { upload, removal };

    QCoro::Task<> load();
    QCoro::Task<> upload(BrandKind kind);
    QCoro::Task<> run(BrandKind kind, Change change, std::function<QCoro::Task<>()> action);
    void rebuild();
    QWidget *row(BrandKind kind, QWidget *parent);
    std::optional<QString> propertyId() const;

    StayController *m_stay;
    ImagePicker m_picker;
    bool m_canUpload;
    bool m_started = false;
    std::optional<QString> m_logo;
    std::optional<QString> m_cover;
    bool m_loaded = false;
    std::optional<BrandKind> m_busy;
    // The kind just changed: its buttons stay off until a read tells what the server holds.
    std::optional<BrandKind> m_held;
    bool m_reading = false;
    // A read again with the rows shown failed: the failure shows above them with Retry.
    bool m_failed = false;
    // The same image picked again after an unknown outcome is the same upload for the server.
    std::shared_ptr<UploadKeys> m_uploadKeys = std::make_shared<UploadKeys>();
    QWidget *m_header;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_column;
};
