/*
 * Decides which roles a signed-in member may give and which members they may edit or remove, then
 * checks the member form's input and turns it into a request body. mayRemove builds on mayEdit,
 * which builds on rolesOffered, so a change to the role table moves all three. Phone matching
 * compares only the trailing nine digits of each number, so two spellings of one number match.
 */
#include "ui/ops/staff/staff_rules.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

QStringList rolesOffered(const QString &role)
{
    if (role == u"OWNER")
        return {u"MANAGER"_s, u"RECEPTION"_s, u"HOUSEKEEPING"_s};
    if (role == u"MANAGER" || role == u"RECEPTION")
        return {u"RECEPTION"_s, u"HOUSEKEEPING"_s};
    if (role == u"HOUSEKEEPING")
        return {u"HOUSEKEEPING"_s};
    return {};
}

bool mayEdit(const QString &role, const StaffMember &member)
{
    // Owners stay out of reach even for an owner, since "OWNER" is never among the roles offered.
    return member.role != u"OWNER" && rolesOffered(role).contains(member.role);
}

bool mayRemove(const QString &role, const StaffMember &member, const QString &selfId)
{
    return mayEdit(role, member) && member.userId != selfId;
}

bool staffInputValid(const StaffInput &input)
{
    // ASCII digits only: \d would also take Arabic-Indic digits.
    static const QRegularExpression pinPattern(u"^[0-9]{4,6}$"_s);
    // The name is measured after trimming, so " A " counts as one character and fails.
    if (input.name.trimmed().size() < 2)
        return false;
    // The phone is checked only for a new member, because an update sends no phone.
    if (input.isNew && input.phone.trimmed().size() < 8)
        return false;
    const QString pin = input.pin.trimmed();
    // An empty PIN passes and is then left out of the body; "12345" passes, while "123" and
    // "1234567" fail.
    return pin.isEmpty() || pinPattern.match(pin).hasMatch();
}

QJsonObject staffBody(const StaffInput &input)
{
    QJsonObject body{{u"fullName"_s, input.name.trimmed()}, {u"role"_s, input.role}};
    if (input.isNew)
        body.insert(u"phone"_s, input.phone.trimmed());
    const QString pin = input.pin.trimmed();
    if (!pin.isEmpty())
        body.insert(u"pin"_s, pin);
    return body;
}

namespace {
// The subscriber's nine digits, the same whether written "+213…" or "0…".
QString lastNineDigits(const QString &phone)
{
    QString digits;
    for (const QChar c : phone) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    // Fewer than nine digits gives an empty result, which staffHasPhone treats as no match.
    return digits.size() >= 9 ? digits.right(9) : QString();
}
} // namespace

bool staffHasPhone(const QList<StaffMember> &members, const QString &phone)
{
    const QString wanted = lastNineDigits(phone);
    if (wanted.isEmpty())
        return false;
    for (const StaffMember &m : members) {
        // Members with no phone are skipped.
        if (m.phone && lastNineDigits(*m.phone) == wanted)
            return true;
    }
    return false;
}
