#pragma once

#include "domain/setup_records.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

struct Me;
class ErrorLine;
class QComboBox;
class QLabel;
class QWidget;
class StayController;
class WriteOnce;

// What the three tabs of the rooms hub share: the housekeeping moves, the bodies of the task and
// issue requests, the unit choice of the forms and the permission marks of their buttons.

// The counts the housekeeping change sends (absolute, never a difference).
struct RoomCounts
{
    qint64 cleaning = 0;
    qint64 dirty = 0;
    bool operator==(const RoomCounts &) const = default;
};

enum class RoomMove {
    markDirty,     // one clean room becomes dirty
    startCleaning, // one dirty room is being cleaned
    finish,        // one room is clean again: a room being cleaned first, else a dirty one
};

// The counts after the move, computed from the counts shown; none when the move is not possible
// from them.
std::optional<RoomCounts> roomMove(const Room &room, RoomMove move);

// The create-task body: the kind, the trimmed title and the unit only when one was chosen; none
// when the trimmed title is empty.
std::optional<QJsonObject> newTaskBody(const QString &kind, const QString &title,
                                       const std::optional<QString> &unitId);

// The report-issue body: the trimmed title, the trimmed description only when not empty, the
// priority, the unit only when chosen and the photos only when there are some; none when the
// trimmed title is shorter than two characters.
std::optional<QJsonObject> issueBody(const QString &title, const QString &description,
                                     const QString &priority, const std::optional<QString> &unitId,
                                     const QStringList &photos);

// The change-issue body: the status, and the trimmed note only when it is not empty.
QJsonObject issueChangeBody(const QString &status, const QString &note);

// The most photos one report carries.
inline constexpr qsizetype kMostIssuePhotos = 5;

// A room's unit name in `lang`: the live state's name of the unit with the room's id, the name the
// rooms list gives (the Arabic one) when the live state has no such unit.
QString roomName(const StayController *stay, const Room &room, const QString &lang);

// The unit drop-down of the forms (named `caption` for assistive tools): "—" (no unit, the first
// and chosen entry), then the units by their name in `lang` (roomName) in list order; each
// entry's data is the unit's id (empty for none).
QComboBox *unitChoice(const QString &key, const QList<Room> &units, const QString &caption,
                      const StayController *stay, const QString &lang);
std::optional<QString> chosenUnit(const QComboBox *choice);

// A form's drop-down under its caption, set like the forms' text fields; gives the caption too.
QWidget *captioned(const QString &caption, QWidget *field, QLabel **captionLabel = nullptr);

// The property's units for a form; on failure the window's message bar tells why and none is
// given.
QCoro::Task<std::optional<QList<Room>>> unitsForForm(QPointer<QWidget> context,
                                                     QPointer<StayController> stay);

// How a form finds its record on the server: the list's records as (id, title).
struct FindRecord
{
    std::function<QCoro::Task<QList<std::pair<QString, QString>>>()> list;
};

// Sends a form's body through runWrite with the form's one key (`write`) and gives whether it was
// taken; after a failure `reread` shows the list again (the server may hold the record). After an
// unknown outcome (see sendOrFind), a record with the body's title that was not there just before
// the first sending is the one sent. Without a body (what was typed does not make one) the form's
// error line says so and nothing is sent.
QCoro::Task<bool> sendForm(QPointer<QWidget> context, QPointer<ErrorLine> error,
                           std::optional<QJsonObject> body, std::shared_ptr<WriteOnce> write,
                           std::function<QCoro::Task<>(QJsonObject, QString key)> send,
                           std::function<void()> reread, FindRecord find);

// Marks a control as offered only to members who hold `permission`; showRights() shows or hides
// the marked controls under `root` for the member.
void needs(QWidget *control, const QString &permission);
void showRights(QWidget *root, const Me &me);
