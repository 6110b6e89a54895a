// The property's members: the owner and the staff, added by phone, changed and removed under
// the role policy. PINs are kept only as "has one"; no reply or console line carries one.
#include "dev_server/dev_server.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>

namespace devserver {

namespace {

// No role's giveable list contains OWNER, so these routes can never add, edit or remove the owner,
// and the owner stays first in members.
const QString kOwner = QStringLiteral("OWNER");
// The demo owner when the signed-in member is someone else.
const QString kDemoOwnerId = QStringLiteral("user-owner");

Refusal refused(int status, const char *code, const QString &message)
{
    return Refusal{status, QString::fromLatin1(code), message};
}

// The roles a member of `role` may give (and so manage): never the owner's, never one above
// their own.
QStringList giveable(const QString &role)
{
    if (role == kOwner)
        return {QStringLiteral("MANAGER"), QStringLiteral("RECEPTION"),
                QStringLiteral("HOUSEKEEPING")};
    // MANAGER and RECEPTION share one list, so a MANAGER cannot add, edit or remove another
    // MANAGER.
    if (role == QLatin1String("MANAGER") || role == QLatin1String("RECEPTION"))
        return {QStringLiteral("RECEPTION"), QStringLiteral("HOUSEKEEPING")};
    if (role == QLatin1String("HOUSEKEEPING"))
        return {QStringLiteral("HOUSEKEEPING")};
    // Any other role gets an empty list, which refuses every add, edit and removal.
    return {};
}

// Four to six digits, none of the codes anyone would guess: one digit repeated, or a run up or
// down (1234, 987654).
void checkPin(const QJsonValue &pin)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{4,6}$"));
    // A missing or non-text pin, or one with anything but 4 to 6 digits, fails here before the
    // strength test.
    if (!pin.isString() || !digits.match(pin.toString()).hasMatch())
        throw refused(400, "INVALID_PIN", QString::fromUtf8("الرمز السري من 4 إلى 6 أرقام."));
    const QString p = pin.toString();
    bool same = true, up = true, down = true;
    // Compares each digit with the one before it. All steps 0 means one digit repeated, all +1 a
    // run up, all -1 a run down. "1234" has steps 1,1,1 and is refused; "1357" has steps 2,2,2 and
    // passes; "1243" mixes steps and passes.
    for (qsizetype i = 1; i < p.size(); ++i) {
        const int step = p.at(i).unicode() - p.at(i - 1).unicode();
        same = same && step == 0;
        up = up && step == 1;
        down = down && step == -1;
    }
    if (same || up || down)
        throw refused(400, "WEAK_PIN",
                      QString::fromUtf8("الرمز السري سهل التخمين. اختر رمزاً آخر."));
}

QString mobileOrRefuse(const QString &typed)
{
    static const QRegularExpression mobile(QStringLiteral("^\\+213[567][0-9]{8}$"));
    // Whatever SignIn::internationalForm makes of the trimmed text must then be +213, one of 5, 6
    // or 7, and eight more digits, thirteen characters in all (for example +213661234501). That
    // form is what gets returned and stored.
    const QString international = SignIn::internationalForm(typed.trimmed());
    if (!mobile.match(international).hasMatch())
        throw refused(400, "INVALID_PHONE", QString::fromUtf8("رقم الهاتف غير صحيح."));
    return international;
}

QString nameOrRefuse(const QJsonValue &value)
{
    const QString name = value.toString().trimmed();
    // Length is counted after trimming. A non-string value gives empty text and fails too.
    if (!value.isString() || name.size() < 2 || name.size() > 80)
        throw refused(400, "VALIDATION", QStringLiteral("fullName: 2 to 80 characters"));
    return name;
}

} // namespace

// Shared by the staff routes through m_staff. placeSignedIn changes it on every route call.
struct DevServer::StaffState
{
    struct Member
    {
        QString userId;
        QString phone;
        std::optional<QString> fullName;
        QString role;
        // Only whether a PIN was set is kept; the digits are checked and then dropped.
        bool hasPin = false;
        bool pinLocked = false;
    };
    QList<Member> members; // the owner first
    // staff-1 to staff-4 are seeded, so new users who have no sign-in get staff-5 onward.
    int next = 5;

    static QJsonObject json(const Member &m)
    {
        QJsonObject o{{QStringLiteral("userId"), m.userId},
                      {QStringLiteral("phone"), m.phone},
                      {QStringLiteral("role"), m.role},
                      {QStringLiteral("hasPin"), m.hasPin},
                      {QStringLiteral("pinLocked"), m.pinLocked}};
        if (m.fullName)
            o.insert(QStringLiteral("fullName"), *m.fullName);
        return o;
    }

    // Returns a pointer into members, which is valid only until the list next changes.
    Member *find(const QString &userId)
    {
        const auto it = std::find_if(members.begin(), members.end(),
                                     [&](const Member &m) { return m.userId == userId; });
        return it == members.end() ? nullptr : &*it;
    }

    // The signed-in user is on the list with the role "stay/me" gives them: the owner's place
    // when they own the property, else a member of their own after the owner.
    void placeSignedIn(const QString &userId, const QString &phone, const QString &role)
    {
        // The caller owns the property: any non-owner entry for them is dropped so they appear
        // once, then they take over the first entry. This relies on the owner always being first.
        if (role == kOwner) {
            members.removeIf(
                [&](const Member &m) { return m.userId == userId && m.role != kOwner; });
            Member &owner = members.first();
            owner.userId = userId;
            owner.phone = phone;
            return;
        }
        Member &owner = members.first();
        // A user placed as owner on an earlier call who now holds another role gives the first
        // place back to the demo owner.
        if (owner.userId == userId) {
            owner.userId = kDemoOwnerId;
            owner.phone = QStringLiteral("+213555000111");
        }
        if (Member *self = find(userId)) {
            self->role = role;
            return;
        }
        // Inserted right after the owner, with a fixed demo name and the PIN flag set.
        members.insert(1, Member{userId, phone, QStringLiteral("Amine Haddad"), role, true, false});
    }
};

void DevServer::addStaffRoutes()
{
    m_staff = std::make_shared<StaffState>();
    StaffState &st = *m_staff;
    using M = StaffState::Member;
    st.members = {
        M{kDemoOwnerId, QStringLiteral("+213555000111"), QStringLiteral("Karim Benali"), kOwner,
          false, false},
        M{QStringLiteral("staff-1"), QStringLiteral("+213661234501"),
          QStringLiteral("Samira Bouzid"), QStringLiteral("MANAGER"), true, false},
        M{QStringLiteral("staff-2"), QStringLiteral("+213770112233"),
          QStringLiteral("Yacine Amrani"), QStringLiteral("RECEPTION"), true, false},
        M{QStringLiteral("staff-3"), QStringLiteral("+213550998877"),
          QString::fromUtf8("نادية شريف"), QStringLiteral("HOUSEKEEPING"), true, true},
        M{QStringLiteral("staff-4"), QStringLiteral("+213699887766"), std::nullopt,
          QStringLiteral("RECEPTION"), false, false},
    };

    // Every staff route: the member must hold staff.manage, and sees the list as it stands
    // with themselves on it. Gives the member's role.
    const auto enter = [this, &st](const Call &c) {
        // A caller without the permission is refused here, before the list is touched.
        requirePermission(QStringLiteral("staff.manage"));
        const QString role = member().value(QLatin1String("role")).toString();
        // This runs before each route's own checks, so even a refused add or edit leaves the
        // caller placed on the list.
        st.placeSignedIn(c.userId, m_signIn.phoneOf(c.userId), role);
        return role;
    };

    route("GET", "organizations/{}/stay/staff", [&st, enter](const Call &c) {
        enter(c);
        QJsonArray out;
        for (const StaffState::Member &m : std::as_const(st.members))
            out.append(StaffState::json(m));
        return out;
    });

    route("POST", "organizations/{}/stay/staff", [this, &st, enter](const Call &c) {
        const QString role = enter(c);
        // The role is checked first, so a role the caller may not give is refused before the name,
        // phone or PIN is looked at.
        const QString given = c.body.value(QLatin1String("role")).toString();
        if (!giveable(role).contains(given))
            throw refused(403, "CANNOT_MANAGE_ROLE", QStringLiteral("a role you may not give"));
        const QString name = nameOrRefuse(c.body.value(QLatin1String("fullName")));
        const QString phone = mobileOrRefuse(c.body.value(QLatin1String("phone")).toString());
        // Duplicates are compared in international form, so two spellings of one number count as
        // the same number.
        if (std::any_of(st.members.cbegin(), st.members.cend(),
                        [&](const StaffState::Member &m) { return m.phone == phone; }))
            throw refused(409, "ALREADY_STAFF", QString::fromUtf8("هذا الرقم مسجّل ضمن الموظفين."));
        // The PIN is optional. When one is sent it must pass checkPin, and only hasPin records it.
        const bool hasPin = c.body.contains(QLatin1String("pin"));
        if (hasPin)
            checkPin(c.body.value(QLatin1String("pin")));
        // A number already signed in somewhere keeps its user; a new one gets a fresh id.
        QString userId = m_signIn.userWithPhone(phone);
        if (userId.isEmpty())
            userId = QStringLiteral("staff-%1").arg(st.next++);
        st.members.append(StaffState::Member{userId, phone, name, given, hasPin, false});
        m_options.say(QStringLiteral("[dev] staff %1 added as %2").arg(userId, given));
        return StaffState::json(st.members.last());
    });

    route("PUT", "organizations/{}/stay/staff/{}", [&st, enter](const Call &c) {
        const QString role = enter(c);
        StaffState::Member *target = st.find(c.args.at(1));
        if (!target)
            throw refused(404, "NOT_FOUND", QStringLiteral("no such member"));
        const QString given = c.body.value(QLatin1String("role")).toString();
        // Both the member's present role and the new one must be giveable. A RECEPTION caller may
        // turn a HOUSEKEEPING member into RECEPTION, but may not edit a MANAGER or make anyone
        // MANAGER.
        if (!giveable(role).contains(target->role) || !giveable(role).contains(given))
            throw refused(403, "CANNOT_MANAGE_ROLE", QStringLiteral("a role you may not manage"));
        // fullName is required on every edit; the previous name is not kept.
        const QString name = nameOrRefuse(c.body.value(QLatin1String("fullName")));
        const bool newPin = c.body.contains(QLatin1String("pin"));
        if (newPin)
            checkPin(c.body.value(QLatin1String("pin")));
        // The phone is the member's sign-in: it never changes here.
        target->fullName = name;
        target->role = given;
        // A new PIN also clears the lock. Without one, both flags stay as they were.
        if (newPin) {
            target->hasPin = true;
            target->pinLocked = false;
        }
        return StaffState::json(*target);
    });

    route("DELETE", "organizations/{}/stay/staff/{}", [&st, enter](const Call &c) {
        const QString role = enter(c);
        const StaffState::Member *target = st.find(c.args.at(1));
        if (!target)
            throw refused(404, "NOT_FOUND", QStringLiteral("no such member"));
        // This is checked before the role test, so self-removal gets its own message even when the
        // caller's role could manage their own.
        if (target->userId == c.userId)
            throw refused(403, "CANNOT_MANAGE_ROLE", QStringLiteral("you cannot remove yourself"));
        if (!giveable(role).contains(target->role))
            throw refused(403, "CANNOT_MANAGE_ROLE", QStringLiteral("a role you may not manage"));
        // Removes by id; find has already shown that the id is present.
        st.members.removeIf([&](const StaffState::Member &m) { return m.userId == c.args.at(1); });
        return QJsonValue(QJsonValue::Undefined);
    });
}

} // namespace devserver
