/*
 * Builds and runs the unit dialog. The constructor fills every field once from UnitDraft::from and
 * keeps photos, amenities, rules and housekeeping counts in members that the checklists, photo
 * strip and steppers update. draft() reads everything back into a UnitDraft, which unitBody
 * validates and turns into the JSON that save sends through the controller. addPhoto and save are
 * static coroutines holding a QPointer and checking it after each co_await, since the dialog may
 * be closed and deleted meanwhile. They meet through m_uploading and the SharedFuture m_upload, so
 * a save waits for a running upload. A create keeps one WriteOnce for the form's life and compares
 * against the unit ids seen at opening, so it can recognise a create whose reply was lost.
 */
#include "ui/ops/units/unit_form.h"

#include "data/api_client.h"
#include "data/start_step.h"
#include "data/write_once.h"
#include "l10n/app_l10n.h"
#include "l10n/language.h"
#include "l10n/tables/more_strings.h"
#include "l10n/tables/ops_strings.h"
#include "l10n/tables/units_texts.h"
#include "state/stay_controller.h"
#include "theme/qm_theme.h"
#include "ui/kit/click_guard.h"
#include "ui/kit/dialog_wait.h"
#include "ui/kit/error_line.h"
#include "ui/kit/icons.h"
#include "ui/kit/label.h"
#include "ui/kit/photo_strip.h"
#include "ui/kit/spacing.h"
#include "ui/kit/text_field.h"
#include "ui/ops/units/trait_checklists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Longest text accepted in each of the three name fields.
constexpr int kNameLength = 120;
// Limit for the main description and for each translated one, enforced by limitLines.
constexpr int kTextLength = 1000;

// Null when the field's editor is not a QLineEdit, as for the multi-line fields.
QLineEdit *lineOf(const TextField *field)
{
    return qobject_cast<QLineEdit *>(field->editor());
}

// A text that reads the same way in every interface language.
void setDirection(TextField *field, Qt::LayoutDirection direction)
{
    // Only single-line editors also get an absolute alignment; multi-line ones rely on the layout
    // direction alone.
    field->editor()->setLayoutDirection(direction);
    if (auto *line = lineOf(field))
        line->setAlignment((direction == Qt::LeftToRight ? Qt::AlignLeft : Qt::AlignRight) |
                           Qt::AlignAbsolute);
}

// Keeps a multi-line field within `most` characters; with a counter, shows how many it holds.
void limitLines(TextField *field, int most, QLabel *counter = nullptr)
{
    // Meant for multi-line fields only: `lines` is used without a null check.
    auto *lines = qobject_cast<QPlainTextEdit *>(field->editor());
    const auto apply = [lines, most, counter] {
        const QString text = lines->toPlainText();
        // Example: with most 1000 and a paste leaving the cursor at 1005, the text is cut to 1000
        // characters and the cursor placed at 1000.
        if (text.size() > most) {
            QTextCursor cursor = lines->textCursor();
            const int at = std::min<int>(cursor.position(), most);
            // setPlainText emits textChanged again and re-enters apply. That pass finds the text
            // within the limit and only updates the counter.
            lines->setPlainText(text.left(most));
            cursor = lines->textCursor();
            cursor.setPosition(at);
            lines->setTextCursor(cursor);
        }
        if (counter)
            counter->setText(QString::number(lines->toPlainText().size()) + QLatin1Char('/') +
                             QString::number(most));
    };
    QObject::connect(lines, &QPlainTextEdit::textChanged, lines, apply);
    // Run once now, so the counter shows the loaded length (such as "0/1000") and an over-long
    // stored text is cut at once.
    apply();
}

QLabel *heading(const QString &text)
{
    QLabel *title = label(text, QmTextStyle::titleSmall, 700, Wrap::yes);
    setGaps(title, Gap::small, Gap::small);
    return title;
}

QComboBox *choice(const QString &key, const QString &caption,
                  const QList<std::pair<QString, QString>> &items, const QString &current)
{
    auto *box = new QComboBox;
    box->setObjectName(key);
    box->setAccessibleName(caption);
    for (const auto &[value, text] : items)
        box->addItem(text, value);
    // A current value missing from the items, such as an empty one, falls back to the first item.
    const int at = box->findData(current);
    box->setCurrentIndex(at >= 0 ? at : 0);
    box->setMinimumHeight(40);
    return box;
}

// A drop-down with its caption above, 12 below.
QWidget *captioned(const QString &caption, QWidget *field)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    setGaps(column, Gap::none, Gap::field);
    column->setSpacing(6);
    QLabel *title = label(caption, QmTextStyle::labelLarge, 0, Wrap::yes);
    // The buddy links the caption to its drop-down for the caption's keyboard shortcut.
    title->setBuddy(field);
    column->addWidget(title);
    column->addWidget(field);
    return box;
}

// The default picker: the platform's image dialog through pickImage.
QCoro::Task<std::optional<PickedImage>> systemPicker()
{
    co_return co_await pickImage();
}
} // namespace

UnitForm::UnitForm(QWidget *context, StayController *stay, std::optional<StayUnit> unit,
                   UnitImagePicker picker)
    : FormDialog(context,
                 unitsText(uiLang(context),
                           unit ? QStringLiteral("edit_unit") : QStringLiteral("add_unit")),
                 {.dialog = QStringLiteral("unit-form"),
                  .save = QStringLiteral("unit-save"),
                  .error = QStringLiteral("unit-error")},
                 {}, unitsText(uiLang(context), QStringLiteral("save"))),
      m_stay(stay), m_unit(std::move(unit)), m_picker(std::move(picker))
{
    if (!m_picker)
        m_picker = systemPicker;
    m_upload.set(true); // no upload running
    // One WriteOnce for the form's life, so every retried create hands over the same object.
    m_create = std::make_shared<WriteOnce>();
    // Snapshot of the unit ids at opening; createLanded counts any later id as newly arrived.
    for (const StayUnit &u : m_stay->units())
        m_unitsBefore.insert(u.id);
    const QString lang = uiLang(context);
    const auto t = [&lang](const char *key) { return unitsText(lang, QString::fromLatin1(key)); };
    // With no unit this is a default draft.
    const UnitDraft d = UnitDraft::from(m_unit);
    m_photos = d.photos;
    m_amenities = d.amenities;
    m_rules = d.rules;
    m_cleaning = d.cleaning;
    m_dirty = d.dirty;
    QVBoxLayout *box = fields();

    m_name = textField(QStringLiteral("unit-name"), t("name"), {.text = d.name});
    // The name is locked when editing, and unitBody leaves it out of the body then.
    m_name->setEnabled(!editing());
    lineOf(m_name)->setMaxLength(kNameLength);
    box->addWidget(m_name);
    m_nameFr =
        textField(QStringLiteral("unit-name-fr"), t("name") + t("in_fr"), {.text = d.nameFr});
    m_nameEn =
        textField(QStringLiteral("unit-name-en"), t("name") + t("in_en"), {.text = d.nameEn});
    // Both translations are French and English, so they read left to right in any interface
    // language.
    for (TextField *f : {m_nameFr, m_nameEn}) {
        lineOf(f)->setMaxLength(kNameLength);
        setDirection(f, Qt::LeftToRight);
    }
    box->addWidget(pair(m_nameFr, m_nameEn));

    m_category =
        choice(QStringLiteral("unit-category"), t("type"),
               {{QStringLiteral("HOTEL"), unitCategoryLabel(lang, QStringLiteral("HOTEL"))},
                {QStringLiteral("APARTMENT"), unitCategoryLabel(lang, QStringLiteral("APARTMENT"))},
                {QStringLiteral("TOURIST"), unitCategoryLabel(lang, QStringLiteral("TOURIST"))}},
               d.category);
    m_category->setEnabled(!editing());
    box->addWidget(captioned(t("type"), m_category));

    m_desc =
        textField(QStringLiteral("unit-desc"), t("description"), {.maxLines = 3, .text = d.desc});
    auto *counter = label(QString(), QmTextStyle::bodySmall);
    counter->setObjectName(QStringLiteral("unit-desc-count"));
    QmThemeContext::setColorRole(counter, "muted");
    limitLines(m_desc, kTextLength, counter);
    box->addWidget(m_desc);
    // AlignTrailing puts the counter at the end side in either direction.
    counter->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    box->addWidget(counter);

    box->addWidget(heading(OpsStrings::forLanguage(lang)(QStringLiteral("st_desc_i18n"))));
    m_descAr =
        textField(QStringLiteral("unit-desc-ar"), t("lang_ar"), {.maxLines = 2, .text = d.descAr});
    // The Arabic description reads right to left even in a left-to-right interface.
    setDirection(m_descAr, Qt::RightToLeft);
    m_descFr =
        textField(QStringLiteral("unit-desc-fr"), t("lang_fr"), {.maxLines = 2, .text = d.descFr});
    m_descEn =
        textField(QStringLiteral("unit-desc-en"), t("lang_en"), {.maxLines = 2, .text = d.descEn});
    for (TextField *f : {m_descFr, m_descEn})
        setDirection(f, Qt::LeftToRight);
    for (TextField *f : {m_descAr, m_descFr, m_descEn}) {
        limitLines(f, kTextLength);
        box->addWidget(f);
    }

    // Only a new unit gets an address field. Editing leaves m_address null, so draft gives an
    // empty address, which unitBody ignores when editing.
    if (!editing()) {
        m_address = textField(QStringLiteral("unit-address"), t("address"), {.text = d.address});
        box->addWidget(m_address);
    }

    m_price = textField(QStringLiteral("unit-price"), t("price"),
                        {.type = TextInput::number, .text = d.price});
    setDirection(m_price, Qt::LeftToRight);
    m_minNights = textField(QStringLiteral("unit-minNights"), t("min_nights"),
                            {.type = TextInput::number, .text = d.minNights});
    box->addWidget(pair(m_price, m_minNights));
    m_guests = textField(QStringLiteral("unit-guests"), t("max_guests"),
                         {.type = TextInput::number, .text = d.guests});
    m_qty = textField(QStringLiteral("unit-qty"), t("quantity"),
                      {.type = TextInput::number, .text = d.qty});
    box->addWidget(pair(m_guests, m_qty));

    m_mode =
        choice(QStringLiteral("unit-mode"), t("mode"),
               {{QStringLiteral("INSTANT"), bookingModeLabel(lang, QStringLiteral("INSTANT"))},
                {QStringLiteral("REQUEST"), bookingModeLabel(lang, QStringLiteral("REQUEST"))}},
               d.mode);
    box->addWidget(captioned(t("mode"), m_mode));

    box->addWidget(heading(t("photos")));
    m_stripHolder = new QWidget;
    auto *stripBox = new QVBoxLayout(m_stripHolder);
    setGaps(stripBox, Gap::none, Gap::tight);
    box->addWidget(m_stripHolder);
    m_photoError = new ErrorLine(QStringLiteral("photo-error"));
    box->addWidget(m_photoError);
    // First strip: m_strip is still null, so there is no old one to replace.
    refreshStrip();

    // Without a controller the catalogue is empty and the checklists list no items.
    const StayCatalog catalog = stay ? stay->catalog() : StayCatalog();
    box->addWidget(heading(t("amenities")));
    // Each report is copied into the form's members, which draft() reads at save time.
    box->addWidget(new AmenityChecklist(
        catalog.amenities, m_amenities, [this](const QStringList &chosen) { m_amenities = chosen; },
        this));
    box->addWidget(heading(t("unit_rules")));
    box->addWidget(new RuleChecklist(
        catalog.rules, m_rules, [this](const QList<RuleSel> &rules) { m_rules = rules; }, this));

    // Bookable and housekeeping exist only when editing, matching unitBody, which sends them only
    // then.
    if (editing()) {
        m_active = new QCheckBox(t("bookable"));
        m_active->setObjectName(QStringLiteral("unit-active"));
        m_active->setChecked(d.active);
        m_active->setMinimumHeight(40);
        box->addSpacing(8);
        box->addWidget(m_active);
        box->addWidget(heading(t("housekeeping")));
        // The steppers edit m_cleaning and m_dirty in place; both members live as long as the
        // form.
        box->addWidget(stepper(QStringLiteral("hk-cleaning"), t("being_cleaned"), &m_cleaning));
        box->addWidget(stepper(QStringLiteral("hk-dirty"), t("dirty"), &m_dirty));
    }
    box->addStretch(1);
    // Long names show from their beginning.
    for (QLineEdit *line : findChildren<QLineEdit *>())
        line->setCursorPosition(0);

    // The save runs as a detached step. Its QPointer lets it notice the form being deleted while
    // it waits.
    connect(this, &FormDialog::saveClicked, this,
            [this] { startStep(save(QPointer<UnitForm>(this))); });
}

QWidget *UnitForm::pair(QWidget *start, QWidget *end)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    // Equal stretch for both halves; top alignment keeps fields of different heights level at
    // their tops.
    line->addWidget(start, 1, Qt::AlignTop);
    line->addWidget(end, 1, Qt::AlignTop);
    return row;
}

// Changes *value in place and never takes it below zero. Example: at 1, minus gives 0 and disables
// minus; plus then gives 1 and enables it again.
QWidget *UnitForm::stepper(const QString &key, const QString &caption, qint64 *value)
{
    const QString lang = uiLang(this);
    const QmColors &qm = QmThemeContext::qm(this);
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    setGaps(line, Gap::hair, Gap::hair);
    line->setSpacing(8);
    line->addWidget(label(caption, QmTextStyle::bodyLarge), 1);
    auto *minus = new QToolButton;
    minus->setObjectName(key + QStringLiteral("-minus"));
    minus->setIcon(materialIcon(QStringLiteral("remove_circle_outline"), qm.violet));
    minus->setIconSize(QSize(24, 24));
    minus->setAutoRaise(true);
    minus->setMinimumSize(40, 40);
    minus->setAccessibleName(unitsText(lang, QStringLiteral("decrease")) + QStringLiteral(" · ") +
                             caption);
    auto *shown = label(QString::number(*value), QmTextStyle::titleMedium, 700);
    shown->setObjectName(key);
    shown->setMinimumWidth(28);
    shown->setAlignment(Qt::AlignCenter);
    shown->setAccessibleName(caption);
    auto *plus = new QToolButton;
    plus->setObjectName(key + QStringLiteral("-plus"));
    plus->setIcon(materialIcon(QStringLiteral("add_circle_outline"), qm.violet));
    plus->setIconSize(QSize(24, 24));
    plus->setAutoRaise(true);
    plus->setMinimumSize(40, 40);
    plus->setAccessibleName(unitsText(lang, QStringLiteral("increase")) + QStringLiteral(" · ") +
                            caption);
    line->addWidget(minus);
    line->addWidget(shown);
    line->addWidget(plus);
    const auto show = [value, shown, minus] {
        shown->setText(QString::number(*value));
        minus->setEnabled(*value > 0);
    };
    // The row is the context, so the connection ends with the row.
    connect(minus, &QToolButton::clicked, row, [value, show] {
        if (*value > 0)
            --*value;
        show();
    });
    connect(plus, &QToolButton::clicked, row, [value, show] {
        ++*value;
        show();
    });
    // Shows the starting value and whether minus is enabled.
    show();
    return row;
}

// The new strip is built and shown before the old one goes, so the holder is never empty.
void UnitForm::refreshStrip()
{
    // The strip keeps nothing: it is made again from the list after every change.
    QPointer<UnitForm> self(this);
    PhotoStrip::Actions actions;
    actions.add = [self] {
        if (self)
            startStep(addPhoto(self));
    };
    actions.remove = [self](int index) {
        if (!self)
            return;
        self->m_photos = withoutPhoto(self->m_photos, index);
        self->refreshStrip();
    };
    actions.makeCover = [self](int index) {
        if (!self)
            return;
        self->m_photos = withCover(self->m_photos, index);
        self->refreshStrip();
    };
    // Passing m_uploading lets the strip show an upload in progress.
    auto *strip = new PhotoStrip(m_photos, actions, m_uploading, m_stripHolder);
    m_stripHolder->layout()->addWidget(strip);
    strip->show(); // now, not at the next turn of the event loop: no frame without the strip
    if (m_strip) {
        // A photo removed or made the cover moves the others under the pointer: the second
        // press of a double click would remove the next one too.
        if (clickGuard::moves(m_strip->photos(), m_photos))
            clickGuard::hold(m_stripHolder);
        m_strip->hide();
        // deleteLater rather than delete: this can run from inside one of the old strip's own
        // actions.
        m_strip->deleteLater();
    }
    m_strip = strip;
}

void UnitForm::setPhotoError(const std::optional<QString> &text)
{
    // An empty text clears the photo error line.
    m_photoError->setError(text.value_or(QString()));
}

UnitDraft UnitForm::draft() const
{
    UnitDraft d;
    d.name = m_name->text();
    d.nameFr = m_nameFr->text();
    d.nameEn = m_nameEn->text();
    d.category = m_category->currentData().toString();
    d.desc = m_desc->text();
    d.descAr = m_descAr->text();
    d.descFr = m_descFr->text();
    d.descEn = m_descEn->text();
    d.address = m_address ? m_address->text() : QString();
    d.price = m_price->text();
    d.minNights = m_minNights->text();
    d.guests = m_guests->text();
    d.qty = m_qty->text();
    d.mode = m_mode->currentData().toString();
    d.photos = m_photos;
    d.amenities = m_amenities;
    d.rules = m_rules;
    // A new unit counts as bookable, though unitBody sends this only when editing.
    d.active = m_active ? m_active->isChecked() : true;
    d.cleaning = m_cleaning;
    d.dirty = m_dirty;
    return d;
}

// One upload at a time: a pick while one runs is ignored, both before and after the picker.
QCoro::Task<> UnitForm::addPhoto(QPointer<UnitForm> self)
{
    if (!self || self->m_uploading)
        co_return;
    // Copied before the co_await, because the form may be destroyed while the picker is open.
    const UnitImagePicker picker = self->m_picker;
    const std::optional<PickedImage> picked = co_await picker();
    // Checked again after the picker: the form may have closed, or another upload begun,
    // meanwhile.
    if (!self || !picked || !self->isVisible() || self->m_uploading)
        co_return;
    QPointer<StayController> stay = self->m_stay;
    if (!stay)
        co_return;
    self->m_uploading = true;
    // A fresh future for each upload; a save copies it from m_upload and waits on that copy.
    SharedFuture<bool> done;
    self->m_upload = done;
    self->setPhotoError(std::nullopt);
    self->refreshStrip();
    const QByteArray content = picked->bytes;
    // Keyed by the file's bytes, so the same file picked again after a failure reuses its key.
    const QString key = self->m_photoKeys.take(content);
    const ActionResult<QString> result =
        co_await stay->uploadPhoto(picked->name, picked->bytes, key);
    // A save waiting on this upload goes on (or stops) whatever became of the dialog.
    const bool added = result.value.has_value() && !result.value->isEmpty();
    if (self) {
        self->m_uploading = false;
        // Kept until the upload of this file has gone through.
        self->m_photoKeys.settle(content, key, !added);
        if (added) {
            // A repeat the server answered with an earlier upload's address is not added twice.
            if (!self->m_photos.contains(*result.value))
                self->m_photos.append(*result.value);
        } else
            self->setPhotoError(photoErrorText(MoreStrings::of(self),
                                               result.error.value_or(QStringLiteral("UPLOAD"))));
        self->refreshStrip();
    }
    // Set even when the form is gone, so a save already waiting on it always resumes.
    done.set(added);
}

// Fields are checked before any wait, so bad input shows its error at once.
QCoro::Task<> UnitForm::save(QPointer<UnitForm> self)
{
    if (!self || self->saving())
        co_return;
    const QString checkFields = unitsText(self, "check_fields");
    if (!unitBody(self->draft(), self->editing())) {
        self->setError(checkFields);
        co_return;
    }
    self->setSaving(true);
    self->setError(std::nullopt);
    // Waits only while an upload is running; otherwise it goes straight on.
    if (self->m_uploading) {
        const SharedFuture<bool> upload = self->m_upload;
        const bool added = co_await upload;
        if (!self)
            co_return;
        if (!added) {
            // The photo's error is shown; the unit is not saved without it behind the user's back.
            self->setSaving(false);
            co_return;
        }
    }
    // Read again: the photo list has the upload's photo now.
    const std::optional<QJsonObject> body = unitBody(self->draft(), self->editing());
    QPointer<StayController> stay = self->m_stay;
    // Checked again because the draft was read again after the wait.
    if (!body || !stay) {
        self->setSaving(false);
        self->setError(checkFields);
        co_return;
    }
    const std::optional<QString> id =
        self->m_unit ? std::optional<QString>(self->m_unit->id) : std::nullopt;
    // Only a create hands its body to m_create; an edit has an id.
    if (!id)
        self->m_create->carry(*body);
    // The create is taken as done only when m_create reports its earlier outcome unknown and a
    // unit with this name has appeared since opening.
    if (!id && self->m_create->unknown() && self->createLanded(body->value(u"name").toString())) {
        // The last save was carried out though its reply was lost: the unit is there.
        self->accept();
        co_return;
    }
    // Named before the co_await: a temporary made there may be destroyed twice (GCC 12).
    std::shared_ptr<WriteOnce> once;
    // Edits send no WriteOnce.
    if (!id)
        once = self->m_create;
    const ActionCode code = co_await stay->saveUnit(id, *body, once);
    // A dialog closed during the save gets no result shown.
    if (!self || !self->isVisible())
        co_return;
    // An empty code means the save succeeded.
    if (!code) {
        self->accept();
        co_return;
    }
    self->setSaving(false);
    self->setError(errorText(AppL10n::of(self), *code));
}

// Example: opened with ids {a, b}, the controller now lists c named " Suite ", and the body name
// is "Suite": this returns true.
bool UnitForm::createLanded(const QString &name) const
{
    for (const StayUnit &u : m_stay->units()) {
        if (!m_unitsBefore.contains(u.id) && u.name.trimmed() == name.trimmed())
            return true;
    }
    return false;
}

QCoro::Task<> showUnitForm(QWidget *context, StayController *stay, std::optional<StayUnit> unit,
                           UnitImagePicker picker)
{
    // Without a context or a controller no dialog is opened.
    if (!context || !stay)
        co_return;
    auto *form = new UnitForm(context, stay, std::move(unit), std::move(picker));
    QPointer<UnitForm> guard(form);
    // The form is scheduled for deletion after closing, if it still exists.
    co_await waitForDialog(form);
    if (guard)
        guard->deleteLater();
}
