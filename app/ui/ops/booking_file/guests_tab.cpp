/*
 * Shows and edits the guest register of one booking. A LoadView reads the list from OpsApi, masked
 * or in full according to the shared m_reveal flag, and the flag's state is the view's key. build
 * creates the RegisterView once, reuses it on later reads, and syncs one card per guest into
 * KeyedRows keyed by list position. add collects an entry through a form dialog checked by
 * guestFromForm, sends it under m_addWrite's key and reloads. remove deletes by server id and
 * keeps that guest busy until a reload. Add is enabled only while not busy and while fewer guests
 * are listed than booked.
 */
#include "ui/ops/booking_file/guests_tab.h"

#include "data/ops_api.h"
#include "data/start_step.h"
#include "data/write_once.h"
#include "l10n/tables/ops_strings.h"
#include "l10n/text_format.h"
#include "state/stay_controller.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/error_line.h"
#include "ui/kit/form_dialog.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/label.h"
#include "ui/kit/run_write.h"
#include "ui/kit/spacing.h"
#include "ui/kit/text_field.h"
#include "ui/ops/booking_file/booking_file_rules.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Each value is both a combo item's data and, after the "id_" prefix, the string key used by the
// dialog and by the row label.
const QStringList kIdTypes{u"NATIONAL_ID"_s, u"PASSPORT"_s, u"DRIVING_LICENSE"_s,
                           u"RESIDENCE_PERMIT"_s};

// What one register row shows; rows are kept by their position in the list.
struct GuestRow
{
    int position = 0;
    QString id; // empty for an entry the server gave without one
    QString fullName;
    QString birthDate;
    QString nationality;
    QString idType;
    QString idNumber;

    // The defaulted equality compares all seven fields.
    bool operator==(const GuestRow &) const = default;
};

// The key comes from runWrite on each call, not from the captured entry.
QCoro::Task<> addGuestRequest(OpsApi *ops, QString org, QString bookingId, GuestEntry entry,
                              QString key)
{
    co_await ops->addGuest(org, bookingId, entry, key);
}

QCoro::Task<> removeGuestRequest(OpsApi *ops, QString org, QString bookingId, QString guestId)
{
    co_await ops->removeGuest(org, bookingId, guestId);
}

// Runs when the form is submitted. If any field is gone it returns false. A failed check shows
// err_validation and returns false. The checked entry is left in `out` for guestDialog to return.
QCoro::Task<bool> checkGuest(QPointer<TextField> name, QPointer<TextField> birth,
                             QPointer<TextField> nationality, QPointer<QComboBox> type,
                             QPointer<TextField> idNumber, QPointer<ErrorLine> error,
                             std::shared_ptr<std::optional<GuestEntry>> out)
{
    if (!name || !birth || !nationality || !type || !idNumber || !error)
        co_return false;
    *out = guestFromForm(name->text(), birth->text(), nationality->text(),
                         type->currentData().toString(), idNumber->text());
    if (!*out) {
        error->setError(OpsStrings::of(name)(u"err_validation"_s));
        co_return false;
    }
    co_return true;
}

class RegisterView : public QWidget
{
public:
    // Without the reveal permission no reveal button is made, and `reveal` stays nullptr; build
    // tests it.
    explicit RegisterView(bool mayReveal)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        privacy = label({}, QmTextStyle::bodySmall, 0, Wrap::yes);
        privacy->setObjectName(u"gu-privacy"_s);
        QmThemeContext::setColorRole(privacy, "muted");
        column->addWidget(privacy);
        column->addSpacing(8);
        expected = label({}, QmTextStyle::titleMedium, 800, Wrap::yes);
        expected->setObjectName(u"gu-expected"_s);
        column->addWidget(expected);
        column->addSpacing(12);
        rows = new KeyedRows(nullptr, 8);
        column->addWidget(rows);
        column->addSpacing(12);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        add = new QPushButton;
        add->setObjectName(u"gu-add"_s);
        buttons->addWidget(add);
        if (mayReveal) {
            reveal = new QPushButton;
            reveal->setObjectName(u"gu-reveal"_s);
            reveal->setProperty("qmVariant", u"outlined"_s);
            buttons->addWidget(reveal);
        }
        buttons->addStretch();
        column->addLayout(buttons);
    }

    KeyedRows *rows;
    QLabel *privacy;
    QLabel *expected;
    QPushButton *add;
    QPushButton *reveal = nullptr;
};

} // namespace

GuestsTab::GuestsTab(StayController *stay, Booking booking, QWidget *parent)
    : QWidget(parent), m_stay(stay), m_booking(std::move(booking)),
      m_reveal(std::make_shared<bool>(false)), m_addWrite(std::make_shared<WriteOnce>())
{
    setObjectName(u"bf-guests"_s);
    // Each busy change of m_adding re-evaluates the Add button.
    connect(m_adding, &BusyKeys::changed, this, &GuestsTab::updateAdd);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    OpsApi *ops = stay->ops();
    const QString bookingId = m_booking.id;
    QPointer<StayController> live(stay);
    const auto reveal = m_reveal;
    m_view = new LoadView<QList<GuestEntry>>(
        stay,
        [ops, live, bookingId, reveal]() -> QCoro::Task<QList<GuestEntry>> {
            // The organisation is taken at read time. It is empty when the controller is gone or
            // has no current property.
            const QString org = live && live->current() ? live->current()->id : QString();
            co_return co_await ops->guests(org, bookingId, *reveal);
        },
        [this](QWidget *current, const QList<GuestEntry> &guests, const std::function<void()> &) {
            return build(current, guests);
        });
    // Setting the first key, "masked", starts the first read.
    rekey();
    column->addWidget(m_view);
}

void GuestsTab::rekey()
{
    // A new key reads the list again, with or without the full numbers.
    m_view->setKey(*m_reveal ? u"reveal"_s : u"masked"_s);
}

QWidget *GuestsTab::build(QWidget *current, const QList<GuestEntry> &guests)
{
    // `current` is either null or a RegisterView this builder returned before.
    auto *view = static_cast<RegisterView *>(current);
    if (!view) {
        view = new RegisterView(m_stay->me().can(u"guests.reveal"_s));
        connect(view->add, &QPushButton::clicked, this,
                [this] { startStep(add(QPointer<GuestsTab>(this))); });
        if (view->reveal) {
            // The shared flag flips and rekey changes the key, so the list is read again with the
            // other form of the numbers.
            connect(view->reveal, &QPushButton::clicked, this, [this] {
                *m_reveal = !*m_reveal;
                rekey();
            });
        }
    }
    const OpsStrings text = OpsStrings::of(this);
    view->privacy->setText(text(u"gu_privacy"_s));
    // For example, 2 guests listed on a booking for 3 reads "2" for n and "3" for m.
    view->expected->setText(text(u"gu_expected"_s, {{u"n"_s, QString::number(guests.size())},
                                                    {u"m"_s, QString::number(m_booking.guests)}}));
    view->add->setText(text(u"gu_add"_s));
    view->add->setAccessibleName(text(u"gu_add"_s));
    if (view->reveal) {
        view->reveal->setText(text(u"gu_reveal"_s));
        view->reveal->setAccessibleName(text(u"gu_reveal"_s));
    }

    QList<GuestRow> rows;
    // Positions run from 0 to size minus 1 and serve as the row keys and the object-name suffixes.
    for (int i = 0; i < guests.size(); ++i) {
        const GuestEntry &g = guests.at(i);
        rows.append({i, g.id.value_or(QString()), g.fullName, g.birthDate, g.nationality, g.idType,
                     g.idNumber});
    }
    QPointer<GuestsTab> self(this);
    const QString language = text.language();
    view->rows->sync<GuestRow>(
        rows, [](const GuestRow &r) { return QString::number(r.position); },
        [self, language](const GuestRow &r) -> QWidget * {
            const OpsStrings t = OpsStrings::forLanguage(language);
            const QString at = QString::number(r.position);
            auto *content = new QWidget;
            auto *row = new QHBoxLayout(content);
            row->setContentsMargins(0, 0, 0, 0);
            auto *lines = new QVBoxLayout;
            lines->setSpacing(2);
            auto *name = label(r.fullName, QmTextStyle::titleSmall, 800, Wrap::yes);
            name->setObjectName(u"guest-name-"_s + at);
            auto *id = label(t(u"id_"_s + r.idType) + u" · "_s + ltrIsolate(r.idNumber),
                             QmTextStyle::bodyMedium, 0, Wrap::yes);
            id->setObjectName(u"guest-id-"_s + at);
            auto *born = label(ltrIsolate(r.birthDate) + u" · "_s + r.nationality,
                               QmTextStyle::bodySmall, 0, Wrap::yes);
            born->setObjectName(u"guest-born-"_s + at);
            QmThemeContext::setColorRole(born, "muted");
            lines->addWidget(name);
            lines->addWidget(id);
            lines->addWidget(born);
            row->addLayout(lines, 1);
            // An entry without a server id gets no delete button, since nothing could name it to
            // the server.
            if (!r.id.isEmpty()) {
                auto *del = new QToolButton;
                del->setObjectName(u"guest-del-"_s + at);
                del->setAutoRaise(true);
                del->setCursor(Qt::PointingHandCursor);
                del->setIcon(materialIcon(u"delete_outline"_s, QmThemeContext::qm(self).danger));
                del->setIconSize(QSize(22, 22));
                del->setToolTip(t(u"delete"_s));
                del->setAccessibleName(t(u"delete"_s));
                const QString guestId = r.id;
                // Binds the button to the guest's id in m_removing.
                if (self)
                    self->m_removing->bind(del, guestId);
                QObject::connect(del, &QToolButton::clicked, del,
                                 [self, guestId] { startStep(remove(self, guestId)); });
                row->addWidget(del, 0, Qt::AlignTop);
            }
            auto *card = new QmCard(content, QmCardOptions{.padding = padding(Pad::lineCard)});
            card->setObjectName(u"guest-"_s + at);
            return card;
        });
    // A new view is not yet inside the tab: keep its button rather than look for it.
    m_add = view->add;
    // m_listed is what updateAdd compares with the booked number of guests.
    m_listed = guests.size();
    updateAdd();
    return view;
}

void GuestsTab::updateAdd()
{
    if (m_add)
        m_add->setEnabled(!busy() && m_listed < m_booking.guests);
}

QCoro::Task<> GuestsTab::add(QPointer<GuestsTab> self)
{
    if (!self || self->busy() || !self->m_stay->current())
        co_return;
    // The scope keeps kAdding busy for the whole coroutine, dialog included. It ends on every
    // return, and the changed signal re-evaluates Add each time.
    BusyKeys::Scope adding(*self->m_adding, kAdding);
    const std::optional<GuestEntry> entry = co_await guestDialog(self);
    if (!self || !entry)
        co_return;
    OpsApi *ops = self->m_stay->ops();
    const QString org = self->m_stay->current()->id;
    const QString bookingId = self->m_booking.id;
    const GuestEntry e = *entry;
    const std::function<QCoro::Task<>(QString)> action = [ops, org, bookingId, e](QString key) {
        return addGuestRequest(ops, org, bookingId, e, key);
    };
    std::shared_ptr<WriteOnce> write = self->m_addWrite;
    // The entry's JSON goes with the add key.
    write->carry(e.toJson());
    // The register is read again below, whatever the outcome.
    co_await runWrite(self, write, action, {}, u"saved"_s);
    if (!self)
        co_return;
    // Under the same key: the register stays on screen until the new one is in, and the file
    // stays where it is.
    self->m_view->reload();
}

QCoro::Task<> GuestsTab::remove(QPointer<GuestsTab> self, QString guestId)
{
    // A second press for the same guest is ignored while the first is running.
    if (!self || !self->m_stay->current() || self->m_removing->busy(guestId))
        co_return;
    // Off from the press until the list read again no longer holds the guest.
    auto busy = std::make_unique<BusyKeys::Scope>(*self->m_removing, guestId);
    OpsApi *ops = self->m_stay->ops();
    const QString org = self->m_stay->current()->id;
    const QString bookingId = self->m_booking.id;
    const std::function<QCoro::Task<>()> action = [ops, org, bookingId, guestId] {
        return removeGuestRequest(ops, org, bookingId, guestId);
    };
    const bool ok = co_await runWrite(self, action);
    if (!self || !ok)
        co_return;
    // The view keeps the scope until its next read finishes.
    self->m_view->holdUntilRead(std::move(busy));
    self->m_view->reload();
}

QCoro::Task<std::optional<GuestEntry>> GuestsTab::guestDialog(QWidget *context)
{
    const OpsStrings text = OpsStrings::of(context);
    auto *name = textField(u"gu-name"_s, text(u"gu_full_name"_s));
    auto *birth = textField(u"gu-birth"_s, text(u"gu_birth"_s),
                            TextFieldOptions{.hint = text(u"gu_birth_hint"_s)});
    auto *nationality =
        textField(u"gu-nat"_s, text(u"gu_nationality"_s), TextFieldOptions{.text = u"DZ"_s});
    auto *typeBox = new QWidget;
    auto *typeColumn = new QVBoxLayout(typeBox);
    setGaps(typeColumn, Gap::none, Gap::field);
    auto *type = new QComboBox;
    type->setObjectName(u"gu-type"_s);
    type->setAccessibleName(text(u"gu_id_type"_s));
    for (const QString &t : kIdTypes)
        type->addItem(text(u"id_"_s + t), t);
    addField(typeColumn, text(u"gu_id_type"_s), type);
    auto *idNumber = textField(u"gu-idno"_s, text(u"gu_id_number"_s));
    auto *error = new ErrorLine(u"gu-error"_s);

    // Shared between the submit check and this coroutine: after a saved dialog it holds the entry
    // that passed the last check.
    const auto entry = std::make_shared<std::optional<GuestEntry>>();
    QPointer<TextField> nameField(name), birthField(birth), nationalityField(nationality),
        idField(idNumber);
    QPointer<QComboBox> typeField(type);
    QPointer<ErrorLine> errorLine(error);
    // [=] copies the QPointers and the shared pointer, so the check never reaches a destroyed
    // field.
    const std::function<QCoro::Task<bool>()> submit = [=] {
        return checkGuest(nameField, birthField, nationalityField, typeField, idField, errorLine,
                          entry);
    };
    const QList<QWidget *> children{name, birth, nationality, typeBox, idNumber, error};
    const bool saved = co_await formDialog(context, children, submit, text(u"gu_add"_s));
    if (!saved)
        co_return std::nullopt;
    co_return *entry;
}

void GuestsTab::changeEvent(QEvent *event)
{
    // Only a view that already has data is reloaded. The reload makes build set every text again
    // in the new language.
    if ((event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange) &&
        m_view->hasData())
        m_view->reload();
    QWidget::changeEvent(event);
}
