#pragma once

#include "domain/setup_records.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

// Who may give which role on the staff page, and what the member form sends.

// The roles a member of `role` may give, in the order the form offers them: never "OWNER", and
// never one above the giver's own ("HOUSEKEEPING" gives only "HOUSEKEEPING"; a role the client
// does not know gives none). The first is the form's default.
QStringList rolesOffered(const QString &role);

// Whether a member of `role` may edit `member`: not an owner, and a role they may give.
bool mayEdit(const QString &role, const StaffMember &member);
// Whether they may remove `member`: as mayEdit, and never themselves (`selfId`).
bool mayRemove(const QString &role, const StaffMember &member, const QString &selfId);

// What the member form holds when Save is pressed (texts as typed).
struct StaffInput
{
    bool isNew = true;
    QString phone;
    QString name;
    QString role;
    QString pin;
};

// The form's checks in order (name, then phone for a new member, then the PIN): true when the
// input may be sent.
bool staffInputValid(const StaffInput &input);

// Whether the staff list holds a member with this number, however either is written (the
// server keeps "+213…", the form takes "0…").
bool staffHasPhone(const QList<StaffMember> &members, const QString &phone);

// The body of the add or update request: {phone (new only), fullName, role} trimmed, plus
// `pin` only when one was typed. An update never carries the phone.
QJsonObject staffBody(const StaffInput &input);
