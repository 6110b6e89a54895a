/*
 * The staff page shows an organization's members as cards and lets the signed-in member add, edit
 * or remove those their role allows. A LoadView fetches the list for the current property under
 * the key "staff" and passes it to buildList, which reuses the widget on screen while the
 * signed-in role is unchanged and syncs rows by user id. Adding and editing go through formStep,
 * whose dialog submits through saveMember; removal goes through removeStep, which confirms,
 * writes, and keeps that member's buttons off until the list is read again. When the stay
 * controller reports a revision, followRole refreshes the add button and, if the role changed,
 * reloads the list so every card gets that role's buttons.
 */
#include "ui/ops/staff/staff_page.h"

#include "data/auth_v2_records.h"
#include "data/ops_api.h"
#include "data/start_step.h"
#include "data/write_once.h"
#include "l10n/tables/ops_strings.h"
#include "l10n/text_format.h"
#include "state/auth_controller.h"
#include "state/stay_controller.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/kit/busy_keys.h"
#include "ui/kit/confirm.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/dialog_wait.h"
#include "ui/kit/error_line.h"
#include "ui/kit/form_dialog.h"
#include "ui/kit/icons.h"
#include "ui/kit/label.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/load_view.h"
#include "ui/kit/run_write.h"
#include "ui/kit/spacing.h"
#include "ui/kit/text_field.h"
#include "ui/ops/staff/staff_rules.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The longest full name the server takes.
constexpr int kNameLength = 80;

// Looks up the string whose key is "role_" followed by the server's role name, so role "OWNER"
// reads the key "role_OWNER".
QString roleText(const OpsStrings &t, const QString &role)
{
    return t(u"role_"_s + role);
}

// The number as a person reads it: local form, kept left to right inside any text.
QString phoneText(const QString &phone)
{
    return ltrIsolate(localPhone(phone));
}

// The member's name, else the phone, else nothing.
QString displayName(const StaffMember &m)
{
    // A name of only spaces counts as absent and the phone shows instead; a name that is used is
    // returned as stored, not trimmed.
    if (m.fullName && !m.fullName->trimmed().isEmpty())
        return *m.fullName;
    if (m.phone && !m.phone->trimmed().isEmpty())
        return phoneText(*m.phone);
    return {};
}

// Unlike displayName, the phone is not direction-isolated, because this text feeds accessible
// names, the dialog title and the removal question. A phone of only spaces is still returned here.
QString plainDisplayName(const StaffMember &m)
{
    if (m.fullName && !m.fullName->trimmed().isEmpty())
        return *m.fullName;
    return m.phone ? localPhone(*m.phone) : QString();
}

// Wraps the add request as a task taking the key, so runWrite can make each send with the key it
// supplies.
QCoro::Task<> addNow(OpsApi *ops, QString org, QJsonObject body, QString key)
{
    co_await ops->addStaff(org, body, key);
}

// Whether the server holds a member with this number already; false when the list does not read.
QCoro::Task<bool> memberThere(OpsApi *ops, QString org, QString phone)
{
    // Any failure, of any type, reads as "not there", so an uncertain add is sent again rather
    // than taken as done.
    try {
        const QList<StaffMember> members = co_await ops->staff(org);
        co_return staffHasPhone(members, phone);
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<> updateNow(OpsApi *ops, QString org, QString userId, QJsonObject body)
{
    co_await ops->updateStaff(org, userId, body);
}

QCoro::Task<> removeNow(OpsApi *ops, QString org, QString userId)
{
    co_await ops->removeStaff(org, userId);
}

// Runs the form's checks, then the request. The PIN travels only in the body. A new member is
// sent with the dialog's one key; after an unknown outcome `reread` shows the list again, and
// a resend first looks there (a server may not know the key).
QCoro::Task<bool> saveMember(QPointer<QWidget> context, QPointer<ErrorLine> error, OpsApi *ops,
                             QString org, std::optional<QString> userId, StaffInput input,
                             std::shared_ptr<WriteOnce> write, std::function<void()> reread)
{
    // Invalid input stops before any request. The error line is checked because the dialog may
    // already be gone.
    if (!staffInputValid(input)) {
        if (error)
            error->setError(OpsStrings::of(error)(u"err_validation"_s));
        co_return false;
    }
    const QJsonObject body = staffBody(input);
    // An existing member is updated by user id alone: no key, no pre-check of the list.
    if (userId) {
        const QString id = *userId;
        const std::function<QCoro::Task<>()> action = [ops, org, id, body] {
            return updateNow(ops, org, id, body);
        };
        co_return co_await runWrite(context, action);
    }
    write->carry(body);
    bool there = false;
    // The list is read only when an earlier send's outcome is unknown. If the phone is already
    // listed, the write is settled and the save counts as done without a second add.
    if (write->unknown())
        there = co_await memberThere(ops, org, input.phone);
    if (there) {
        write->settle(nullptr);
        co_return true;
    }
    // runWrite passes the key; reread is what it calls after an unknown outcome.
    const std::function<QCoro::Task<>(QString)> add = [ops, org, body](QString key) {
        return addNow(ops, org, body, key);
    };
    co_return co_await runWrite(context, write, add, reread);
}

// Asks before a member is removed; true only for Confirm.
QCoro::Task<bool> confirmRemoval(QWidget *context, QString who)
{
    // The member's name goes in as the question's text, so the dialog says who would be removed.
    const OpsStrings t = OpsStrings::of(context);
    Question question{.area = u"staff-del"_s,
                      .title = t(u"sf_remove"_s),
                      .text = who,
                      .textKey = u"staff-del-who"_s};
    const bool yes = co_await confirm(context, std::move(question));
    co_return yes;
}

// A member row's icon button: its tip says what it does, and its name says to whom.
QToolButton *rowButton(const QString &key, const QIcon &icon, const QString &action,
                       const QString &who)
{
    // The icon is 22 pixels inside a button at least 44 by 44, which keeps a large target on a
    // dense row.
    auto *button = new QToolButton;
    button->setObjectName(key);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(icon);
    button->setIconSize(QSize(22, 22));
    button->setMinimumSize(44, 44);
    button->setToolTip(action);
    // Joins action and member, as in "Delete · who", so rows with the same buttons can be told
    // apart by assistive tools while the tooltip stays short.
    button->setAccessibleName(action + u" · "_s + who);
    return button;
}

} // namespace

// m_self holds the signed-in user's id; mayRemove receives it when each row is built.
StaffPage::StaffPage(StayController *stay, AuthController *auth, QWidget *parent)
    : PageFrame(QString(), parent), m_stay(stay), m_removing(new BusyKeys(this))
{
    if (auth && auth->user())
        m_self = auth->user()->id;
    setObjectName(u"staff-page"_s);
    m_add = new QPushButton;
    m_add->setObjectName(u"sf-new"_s);
    m_add->setMinimumHeight(44);
    m_add->setCursor(Qt::PointingHandCursor);
    connect(m_add, &QPushButton::clicked, this,
            [this] { startStep(formStep(this, std::nullopt)); });
    setActions({m_add});

    // Without a selected property the load throws instead of asking, so the LoadView gets a
    // failure rather than another property's staff.
    const auto load = [stay]() -> QCoro::Task<QList<StaffMember>> {
        if (!stay->current())
            throw std::runtime_error("no property selected");
        return stay->ops()->staff(stay->current()->id);
    };
    const auto build = [this](QWidget *current, const QList<StaffMember> &members,
                              const std::function<void()> &) {
        return buildList(current, members);
    };
    m_load = new LoadView<QList<StaffMember>>(stay, load, build);
    m_load->setObjectName(u"sf-load"_s);
    addBody(m_load);
    // The role the cards were built for. followRole and buildList compare the live role against
    // it.
    m_builtRole = stay->me().role;
    connect(stay, &StayController::revised, this, &StaffPage::followRole);
    retext();
    m_load->setKey(u"staff"_s);
}

void StaffPage::retext()
{
    const OpsStrings t = OpsStrings::of(this);
    setTitle(t(u"nav_staff"_s));
    m_add->setText(t(u"sf_add"_s));
    m_add->setAccessibleName(t(u"sf_add"_s));
    m_add->setIcon(materialIcon(u"person_add"_s, QmThemeContext::qm(this).onBrand));
    // The add button is on only when the signed-in role may grant at least one role, the same test
    // formStep uses before opening.
    m_add->setEnabled(!rolesOffered(m_stay->me().role).isEmpty());
}

void StaffPage::changeEvent(QEvent *event)
{
    PageFrame::changeEvent(event);
    const auto type = event->type();
    if (type == QEvent::LanguageChange || type == QEvent::LocaleChange ||
        type == QEvent::StyleChange)
        retext();
}

void StaffPage::reloadList()
{
    // Under the same key: the cards stay on screen until the new list is in, and the page stays
    // where it is.
    m_load->reload();
}

// The buttons on the cards follow the signed-in member's role when the server changes it.
void StaffPage::followRole()
{
    m_add->setEnabled(!rolesOffered(m_stay->me().role).isEmpty());
    // Only a changed role with a list already shown reloads. With no data yet, the next build will
    // use the new role anyway.
    if (m_stay->me().role != m_builtRole && m_load->hasData())
        reloadList();
}

QWidget *StaffPage::buildList(QWidget *current, const QList<StaffMember> &members)
{
    const OpsStrings t = OpsStrings::of(this);
    const QString myRole = m_stay->me().role;
    // Read again after a write, the list is updated in place: the other members' cards stay as
    // they are, where they are. Another role of one's own offers other buttons on every card.
    QWidget *body = myRole == m_builtRole ? current : nullptr;
    m_builtRole = myRole;
    auto *rows = body ? body->findChild<LazyRows *>(u"sf-rows"_s) : nullptr;
    QLabel *none = body ? body->findChild<QLabel *>(u"sf-none"_s) : nullptr;
    // A fresh list is also built when the current widget lacks the named rows or note, as on the
    // first load when there is no current widget yet.
    if (!body || !rows || !none) {
        body = new QWidget;
        body->setObjectName(u"sf-list"_s);
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        // Rows made as they scroll into view: a large hotel's staff runs to thousands.
        rows = new LazyRows;
        rows->setObjectName(u"sf-rows"_s);
        column->addWidget(rows);
        none = label(t(u"sf_none"_s), QmTextStyle::bodyMedium, 0, Wrap::yes);
        none->setObjectName(u"sf-none"_s);
        QmThemeContext::setColorRole(none, "muted");
        column->addWidget(none);
    }
    // The note shows when no member is anyone but an OWNER. A list holding only the owner shows
    // the owner's row and the note together. An empty list hides the rows and shows the note.
    const bool staffBesidesOwner = std::any_of(
        members.cbegin(), members.cend(), [](const StaffMember &m) { return m.role != u"OWNER"; });
    // Rows are matched by user id, and staffRow makes a card for a member with the role passed in.
    rows->sync<StaffMember>(
        members, [](const StaffMember &m) { return m.userId; },
        [this, myRole](const StaffMember &m) { return staffRow(m, myRole); });
    rows->setVisible(!members.isEmpty());
    none->setVisible(!staffBesidesOwner);
    return body;
}

QWidget *StaffPage::staffRow(const StaffMember &m, const QString &myRole)
{
    const OpsStrings t = OpsStrings::of(this);
    const QmColors &qm = QmThemeContext::qm(this);
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    QLabel *name = label(displayName(m), QmTextStyle::bodyLarge, 800, Wrap::yes);
    name->setObjectName(u"staff-name-"_s + m.userId);
    lines->addWidget(name);
    QStringList details{roleText(t, m.role)};
    if (m.phone && !m.phone->trimmed().isEmpty())
        details << phoneText(*m.phone);
    if (m.hasPin)
        details << t(u"sf_has_pin"_s);
    if (m.pinLocked)
        details << t(u"sf_locked"_s);
    QLabel *second = label(details.join(u" · "_s), QmTextStyle::bodySmall, 0, Wrap::yes);
    second->setObjectName(u"staff-line-"_s + m.userId);
    // A locked PIN colors the whole detail line as danger, not only its own part.
    QmThemeContext::setColorRole(second, m.pinLocked ? "danger" : "muted");
    lines->addWidget(second);
    row->addLayout(lines, 1);

    if (mayEdit(myRole, m)) {
        QToolButton *edit = rowButton(u"staff-edit-"_s + m.userId, materialIcon(u"edit"_s, qm.ink),
                                      t(u"bf_edit"_s), plainDisplayName(m));
        const StaffMember member = m;
        // Off with the delete: a member removed is not edited.
        m_removing->bind(edit, m.userId);
        connect(edit, &QToolButton::clicked, this,
                [this, member] { startStep(formStep(this, member)); });
        row->addWidget(edit, 0, Qt::AlignVCenter);
    }
    if (mayRemove(myRole, m, m_self)) {
        QToolButton *del =
            rowButton(u"staff-del-"_s + m.userId, materialIcon(u"delete_outline"_s, qm.danger),
                      t(u"delete"_s), plainDisplayName(m));
        const StaffMember member = m;
        // Both buttons share the member's key, so one removal turns off edit and delete together.
        m_removing->bind(del, m.userId);
        connect(del, &QToolButton::clicked, this, [this, member] {
            // The busy check also drops a click that arrives while the key is already held.
            if (!m_removing->busy(member.userId))
                startStep(removeStep(this, member));
        });
        row->addWidget(del, 0, Qt::AlignVCenter);
    }
    auto *card = new QmCard(content, QmCardOptions{.padding = padding(Pad::lineCard)});
    card->setObjectName(u"staff-"_s + m.userId);
    return card;
}

QCoro::Task<> StaffPage::formStep(QPointer<StaffPage> self, std::optional<StaffMember> member)
{
    // Nothing opens without the page or a selected property; the organization id comes from that
    // property.
    if (!self || !self->m_stay->current())
        co_return;
    const OpsStrings t = OpsStrings::of(self);
    const QStringList roles = rolesOffered(self->m_stay->me().role);
    // Only roles the signed-in role may grant are listed, so a form with nothing to choose never
    // opens.
    if (roles.isEmpty())
        co_return;
    const bool isNew = !member.has_value();
    QList<QWidget *> children;

    TextField *phone = nullptr;
    if (isNew) {
        phone = textField(u"sf-phone"_s, t(u"phone"_s), TextFieldOptions{.type = TextInput::phone});
        children << phone;
    }
    TextField *name = textField(
        u"sf-name"_s, t(u"name"_s),
        TextFieldOptions{.text = member ? member->fullName.value_or(QString()) : QString(),
                         .maxLength = kNameLength});
    children << name;

    auto *roleBox = new QWidget;
    auto *roleColumn = new QVBoxLayout(roleBox);
    setGaps(roleColumn, Gap::none, Gap::field);
    roleColumn->setSpacing(6);
    roleColumn->addWidget(label(t(u"sf_role"_s), QmTextStyle::labelLarge));
    auto *role = new QComboBox;
    role->setObjectName(u"sf-role"_s);
    role->setAccessibleName(t(u"sf_role"_s));
    role->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (const QString &r : roles)
        role->addItem(roleText(t, r), r);
    // indexOf gives -1 for a role not on offer, such as an OWNER being edited; clamping to 0
    // selects the first offered role instead.
    role->setCurrentIndex(member ? std::max<qsizetype>(0, roles.indexOf(member->role)) : 0);
    roleColumn->addWidget(role);
    children << roleBox;

    TextField *pin =
        textField(u"sf-pin"_s, t(u"sf_pin"_s), TextFieldOptions{.type = TextInput::number});
    if (auto *pinEdit = qobject_cast<QLineEdit *>(pin->editor())) {
        // A secret: masked, never offered to input-method prediction or the clipboard.
        pinEdit->setEchoMode(QLineEdit::Password);
        pinEdit->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData |
                                     Qt::ImhNoPredictiveText | Qt::ImhHiddenText);
        pinEdit->setAccessibleName(t(u"sf_pin"_s));
    }
    auto *pinBox = new QWidget;
    auto *pinColumn = new QVBoxLayout(pinBox);
    setGaps(pinColumn, Gap::field, Gap::none);
    pinColumn->setSpacing(0);
    pinColumn->addWidget(pin);
    QLabel *hint = label(t(u"sf_pin_hint"_s), QmTextStyle::bodySmall, 0, Wrap::yes);
    QmThemeContext::setColorRole(hint, "muted");
    pinColumn->addWidget(hint);
    children << pinBox;

    auto *error = new ErrorLine(u"sf-error"_s);
    setGaps(error, Gap::field, Gap::none);
    children << error;

    OpsApi *ops = self->m_stay->ops();
    const QString org = self->m_stay->current()->id;
    const std::optional<QString> userId =
        member ? std::optional<QString>(member->userId) : std::nullopt;
    // The submit may run after the dialog's widgets are deleted; these pointers go null then, and
    // each read falls back to an empty string.
    QPointer<TextField> phoneField(phone);
    QPointer<TextField> nameField(name);
    QPointer<QComboBox> roleField(role);
    QPointer<TextField> pinField(pin);
    QPointer<ErrorLine> errorLine(error);
    // One key for the dialog's add, and the list read again after an unknown outcome.
    const auto write = std::make_shared<WriteOnce>();
    // Holds the page weakly, so a reread after the page is closed does nothing.
    const std::function<void()> reread = [page = QPointer<StaffPage>(self)] {
        if (page)
            page->reloadList();
    };
    const std::function<QCoro::Task<bool>()> submit =
        [ops, org, userId, phoneField, nameField, roleField, pinField, errorLine, write, reread] {
            StaffInput input;
            input.isNew = !userId;
            input.phone = phoneField ? phoneField->text() : QString();
            input.name = nameField ? nameField->text() : QString();
            input.role = roleField ? roleField->currentData().toString() : QString();
            input.pin = pinField ? pinField->text() : QString();
            // Failures show over the dialog, which keeps what was typed.
            return saveMember(QPointer<QWidget>(nameField.data()), errorLine, ops, org, userId,
                              input, write, reread);
        };
    // A new member's dialog is titled with the add text; an edit is titled with the member's plain
    // name.
    QString title = t(u"sf_add"_s);
    if (member)
        title = plainDisplayName(*member);
    // Any successful save, add or edit, reloads the list under the same key, keeping the other
    // cards in place.
    const bool saved = co_await formDialog(self, children, submit, title);
    if (saved && self)
        self->reloadList();
}

QCoro::Task<> StaffPage::removeStep(QPointer<StaffPage> self, StaffMember member)
{
    if (!self || !self->m_stay->current())
        co_return;
    // One press removes once: the button is off from the question to the list loaded again.
    auto busy = std::make_unique<BusyKeys::Scope>(*self->m_removing, member.userId);
    const bool yes = co_await confirmRemoval(self, plainDisplayName(member));
    // Checked again after the question, since the page or the selected property may have gone
    // while it was open.
    if (!yes || !self || !self->m_stay->current())
        co_return;
    OpsApi *ops = self->m_stay->ops();
    const QString org = self->m_stay->current()->id;
    const QString userId = member.userId;
    const std::function<QCoro::Task<>()> action = [ops, org, userId] {
        return removeNow(ops, org, userId);
    };
    // runWrite reports whether the removal succeeded; on failure the scope ends here and the
    // buttons come back on.
    const bool removed = co_await runWrite(self, action);
    if (!self || !removed)
        co_return;
    // The busy scope moves into the load view, so the member's buttons stay off until the reread
    // is in, not just until this step returns.
    self->m_load->holdUntilRead(std::move(busy));
    self->reloadList();
}
