/*
 * Shows a property's logo and cover as two rows, each with a thumbnail and its buttons, and keeps
 * them in step with what the server holds. The first show starts load(), which reads both images
 * into the members and then calls rebuild(). Every visible change goes through rebuild(), which
 * recreates the header and rows from member state instead of editing widgets in place. A press
 * starts run(), which marks the kind busy, performs the write through runWrite and then reads
 * again whatever the outcome. Uploads go through uploadOnce, which reuses the key kept for the
 * same image bytes, so a repeat after an unknown outcome counts as one upload.
 */
#include "ui/more/brand_card.h"

#include "data/api_exception.h"
#include "data/start_step.h"
#include "l10n/tables/more_strings.h"
#include "l10n/tables/ops_strings.h"
#include "state/stay_controller.h"
#include "theme/message_bar.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/kit/error_line.h"
#include "ui/kit/label.h"
#include "ui/kit/net_photo.h"
#include "ui/kit/run_write.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Side in pixels of every thumbnail, whether it is the fetched image or the painted placeholder.
constexpr int kThumb = 72;

// Suffix of a row's object names, giving for example "brand-LOGO-upload" or "brand-COVER-remove";
// any kind other than logo counts as the cover.
QString kindKey(BrandKind kind)
{
    return kind == BrandKind::logo ? QStringLiteral("LOGO") : QStringLiteral("COVER");
}

// What a failed change tells: a refused removal is told as a removal, not as a failed upload.
QString failureText(const OpsStrings &ops, const MoreStrings &more, bool removal,
                    const std::exception_ptr &failure)
{
    // The stored failure is rethrown only so that its type can be told apart.
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &e) {
        // An upload, or a removal that failed for lack of network, gets the photo error text for
        // its code; any other code on a removal is told as a refused removal.
        if (!removal || e.code == QLatin1String("NETWORK"))
            return photoErrorText(more, e.code);
        return more(QStringLiteral("brand_remove_failed"));
    } catch (...) {
    }
    // Reached only by failures that are not ApiException, which the catch-all lets through.
    return removal ? more(QStringLiteral("brand_remove_failed"))
                   : ops(QStringLiteral("brand_failed"));
}

// The thumbnail of a kind without an image: a subtle rounded square with a short text.
class EmptyThumb : public QWidget
{
public:
    EmptyThumb(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
    {
        // The fixed size keeps a row the same height whether or not it has an image.
        setFixedSize(kThumb, kThumb);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QmColors &colors = QmThemeContext::qm(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colors.tint);
        p.drawRoundedRect(QRectF(rect()), 10, 10);
        p.setPen(colors.muted);
        QFont f = font();
        f.setPixelSize(12);
        p.setFont(f);
        // The 4 px inset and word wrap let a long placeholder text break over lines inside the
        // square instead of spilling out.
        p.drawText(rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, m_text);
    }

private:
    QString m_text;
};
// Uploads with the image's kept key, freed once the server has answered.
QCoro::Task<> uploadOnce(RuvoRadoApi *api, QString orgId, BrandKind kind, PickedImage image,
                         std::shared_ptr<UploadKeys> keys)
{
    // The key is taken before the call and handed back afterwards with the outcome.
    const QString key = keys->take(image.bytes);
    std::exception_ptr failure;
    try {
        co_await api->uploadBrand(orgId, kind, image.bytes, image.name, key);
    } catch (...) {
        failure = std::current_exception();
    }
    // Settled on success and failure alike, with the failure if any, before it is rethrown so that
    // runWrite sees and describes it.
    keys->settle(image.bytes, key, failure);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

// m_canUpload is worked out from the caller's picker before the default picker is filled in, so
// the default alone does not enable the upload buttons; only canPickImages() does.
PropertyBrandCard::PropertyBrandCard(StayController *stay, QWidget *parent, ImagePicker picker)
    : QWidget(parent), m_stay(stay), m_picker(std::move(picker)),
      m_canUpload(m_picker || canPickImages())
{
    if (!m_picker)
        m_picker = [] { return pickImage(); };
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The header comes first in the column; once the first read ends, the rows are appended after
    // it.
    auto *content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_header = new QWidget(content);
    m_column->addWidget(m_header);
    auto *card = new QmCard(content, QmCardOptions{}, this);
    card->setObjectName(QStringLiteral("settings-brand"));
    outer->addWidget(card);
    // m_loaded is still false here, so this first build shows only the title and hint.
    rebuild();
}

std::optional<QString> PropertyBrandCard::propertyId() const
{
    // Without a controller or a current property there is no id; load then reads nothing and the
    // buttons do nothing.
    if (!m_stay || !m_stay->current())
        return std::nullopt;
    return m_stay->current()->id;
}

void PropertyBrandCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Reading starts on the first show, not at construction, and later show events never start
    // another; all later reads come from run() and Retry.
    if (!m_started) {
        m_started = true;
        startStep(load());
    }
}

void PropertyBrandCard::changeEvent(QEvent *event)
{
    // Strings and direction are read while building, so a locale or direction change rebuilds
    // everything.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LayoutDirectionChange)
        rebuild();
    QWidget::changeEvent(event);
}

QCoro::Task<> PropertyBrandCard::load()
{
    const std::optional<QString> orgId = propertyId();
    // Guards against the card being deleted while the read is suspended; no member is touched
    // after the await until it has been checked.
    QPointer<PropertyBrandCard> self(this);
    std::optional<BrandImages> images;
    m_reading = true;
    // With the failure shown, this rebuild draws Retry disabled, because m_reading is already set.
    if (m_failed)
        rebuild(); // Retry off while the read runs
    if (orgId) {
        try {
            images = co_await m_stay->api()->gaps()->brand(*orgId);
        } catch (...) {
            // A first reading shows the rows with what is known; a read again shows its failure.
        }
    }
    if (!self)
        co_return;
    m_reading = false;
    // Cases: a first read that fails leaves m_failed false and shows the rows with whatever is
    // known, placeholders if nothing is known. A later failure sets m_failed and keeps the last
    // images. A success clears the failure and m_held, which enables the changed row again.
    if (images) {
        m_logo = images->logo;
        m_cover = images->cover;
        m_held.reset();
        m_failed = false;
    } else if (m_loaded) {
        m_failed = true;
    }
    m_loaded = true;
    rebuild();
}

QCoro::Task<> PropertyBrandCard::upload(BrandKind kind)
{
    QPointer<PropertyBrandCard> self(this);
    std::optional<PickedImage> picked;
    try {
        // A picker that throws is treated like a cancelled pick.
        picked = co_await m_picker();
    } catch (...) {
        picked.reset();
    }
    const std::optional<QString> orgId = propertyId();
    // Checked only after the picker returns, since the dialog can stay open a long time. By then
    // the card may be gone, the property unset, or another change running.
    if (!self || !picked || !orgId || m_busy)
        co_return;
    RuvoRadoApi *api = m_stay->api()->gaps();
    const QString id = *orgId;
    const PickedImage image = *picked;
    const std::shared_ptr<UploadKeys> keys = m_uploadKeys;
    // Kept in a local: GCC 12 mishandles temporaries inside a co_await expression.
    std::function<QCoro::Task<>()> action = [api, id, kind, image, keys]() -> QCoro::Task<> {
        return uploadOnce(api, id, kind, image, keys);
    };
    co_await run(kind, Change::upload, std::move(action));
}

QCoro::Task<> PropertyBrandCard::run(BrandKind kind, Change change,
                                     std::function<QCoro::Task<>()> action)
{
    QPointer<PropertyBrandCard> self(this);
    // Held apart from self so that the outcome message can still show in the window after the card
    // is gone.
    QPointer<QWidget> window = this->window();
    const OpsStrings ops = OpsStrings::of(this);
    // The string tables are copied before any await, so describe() does not need the card to be
    // alive.
    const MoreStrings more = MoreStrings::of(this);
    const bool removal = change == Change::removal;
    m_busy = kind;
    // Setting m_busy before the write makes this rebuild put a spinner on the pressed row's upload
    // button and disable every button on both rows.
    rebuild();
    const std::function<QString(const std::exception_ptr &)> describe =
        [ops, more, removal](const std::exception_ptr &failure) {
            return failureText(ops, more, removal, failure);
        };
    const bool done = co_await runWrite(this, std::move(action), std::nullopt, describe);
    if (done) {
        // The new image is in place when the message shows; until a read has told what the
        // server holds, the row changed takes no press.
        if (self) {
            // Set before the follow-up read; load() clears it only when that read succeeds, so
            // after a failed read the changed row stays disabled.
            m_held = kind;
            co_await load();
        }
        if (window)
            showMessage(window, removal ? more(QStringLiteral("brand_removed"))
                                        : ops(QStringLiteral("brand_saved")));
    } else if (self) {
        // The server may have made the change though its reply was lost: the card shows what
        // it holds.
        co_await load();
    }
    if (!self)
        co_return;
    // m_busy is cleared only after the follow-up read, so the spinner covers both the write and
    // the read.
    m_busy.reset();
    rebuild();
}

QWidget *PropertyBrandCard::row(BrandKind kind, QWidget *parent)
{
    const OpsStrings ops = OpsStrings::of(this);
    const QString key = QStringLiteral("brand-") + kindKey(kind);
    // A reference to the member chosen by kind, so a row always shows the current image state.
    const std::optional<QString> &image = kind == BrandKind::logo ? m_logo : m_cover;
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    setGaps(line, Gap::field, Gap::none);
    line->setSpacing(12);
    if (image) {
        auto *photo = new NetPhoto(*image, kThumb, row);
        photo->setObjectName(key + QStringLiteral("-img"));
        line->addWidget(photo, 0, Qt::AlignTop);
    } else {
        auto *none = new EmptyThumb(ops(QStringLiteral("brand_none")), row);
        none->setObjectName(key + QStringLiteral("-none"));
        line->addWidget(none, 0, Qt::AlignTop);
    }
    auto *side = new QWidget(row);
    auto *column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(label(
        ops(kind == BrandKind::logo ? QStringLiteral("brand_logo") : QStringLiteral("brand_cover")),
        QmTextStyle::titleSmall, 700, Wrap::yes, side));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    if (m_canUpload) {
        auto *upload = new QPushButton(side);
        upload->setObjectName(key + QStringLiteral("-upload"));
        upload->setProperty("qmVariant", QStringLiteral("outlined"));
        upload->setCursor(Qt::PointingHandCursor);
        // While busy, the button has no text and only a centred spinner; its minimum width is the
        // label's width plus 32 px, so it keeps about its usual size.
        if (m_busy == kind) {
            auto *spinner = new Spinner(18, upload);
            spinner->setObjectName(key + QStringLiteral("-busy"));
            auto *inside = new QHBoxLayout(upload);
            inside->setContentsMargins(0, 0, 0, 0);
            inside->addWidget(spinner, 0, Qt::AlignCenter);
            upload->setMinimumWidth(
                upload->fontMetrics().horizontalAdvance(ops(QStringLiteral("brand_upload"))) + 32);
        } else {
            upload->setText(ops(QStringLiteral("brand_upload")));
        }
        // Off while any change runs on either row, and on the held row until a read succeeds.
        upload->setEnabled(!m_busy && m_held != kind);
        connect(upload, &QPushButton::clicked, this, [this, kind] {
            // m_busy is checked again when the press is handled, not only when the button was
            // built.
            if (!m_busy)
                startStep(this->upload(kind));
        });
        buttons->addWidget(upload);
    }
    // Remove appears whenever the kind has an image, even where no upload button is shown.
    if (image) {
        auto *remove = new QPushButton(ops(QStringLiteral("brand_remove")), side);
        remove->setObjectName(key + QStringLiteral("-remove"));
        remove->setProperty("qmVariant", QStringLiteral("text"));
        remove->setCursor(Qt::PointingHandCursor);
        remove->setEnabled(!m_busy && m_held != kind);
        connect(remove, &QPushButton::clicked, this, [this, kind] {
            const std::optional<QString> orgId = propertyId();
            if (m_busy || !orgId)
                return;
            RuvoRadoApi *api = m_stay->api()->gaps();
            const QString id = *orgId;
            // A removal takes no key, but run() handles it like an upload: busy state, follow-up
            // read and message.
            startStep(run(kind, Change::removal, [api, id, kind]() -> QCoro::Task<> {
                return api->removeBrand(id, kind);
            }));
        });
        buttons->addWidget(remove);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    line->addWidget(side, 1);
    return row;
}

void PropertyBrandCard::rebuild()
{
    const OpsStrings ops = OpsStrings::of(this);
    // The header: title and hint.
    delete m_header->layout();
    // The header holds no buttons, so its widgets can be deleted at once, unlike the rows below.
    qDeleteAll(m_header->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    auto *head = new QVBoxLayout(m_header);
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(4);
    head->addWidget(label(ops(QStringLiteral("brand_title")), QmTextStyle::titleLarge, 800,
                          Wrap::yes, m_header));
    auto *hint =
        label(ops(QStringLiteral("brand_hint")), QmTextStyle::bodySmall, 0, Wrap::yes, m_header);
    QmThemeContext::setColorRole(hint, "muted");
    head->addWidget(hint);

    // The rows, once the first reading has ended. Not deleted at once: a button of theirs may be
    // the sender of this rebuild.
    if (m_rows) {
        m_rows->hide();
        m_column->removeWidget(m_rows);
        m_rows->deleteLater();
        m_rows = nullptr;
    }
    // Until the first read ends, only the title and hint are shown.
    if (!m_loaded)
        return;
    // Parented to the column's widget and appended after the header, so the rows always sit below
    // it.
    m_rows = new QWidget(m_header->parentWidget());
    auto *rows = new QVBoxLayout(m_rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    if (m_failed) {
        // The rows stay as last read, under the failure and its Retry.
        auto *failure = new QWidget(m_rows);
        auto *line = new QHBoxLayout(failure);
        setGaps(line, Gap::field, Gap::none);
        auto *text = new ErrorLine(QStringLiteral("brand-load-error"), failure);
        text->setError(ops(QStringLiteral("load_error")));
        line->addWidget(text, 1);
        auto *retry = new QPushButton(ops(QStringLiteral("retry")), failure);
        retry->setObjectName(QStringLiteral("brand-retry"));
        retry->setProperty("qmVariant", QStringLiteral("outlined"));
        retry->setCursor(Qt::PointingHandCursor);
        // m_reading is set before load()'s own rebuild, so Retry is disabled for as long as the
        // read runs.
        retry->setEnabled(!m_reading);
        connect(retry, &QPushButton::clicked, this, [this] {
            if (!m_reading)
                startStep(load());
        });
        line->addWidget(retry);
        rows->addWidget(failure);
    }
    rows->addWidget(row(BrandKind::logo, m_rows));
    rows->addWidget(row(BrandKind::cover, m_rows));
    m_column->addWidget(m_rows);
    m_rows->show();
}
