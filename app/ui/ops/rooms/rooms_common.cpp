/*
 * Shared helpers for the rooms tabs. roomMove works out the housekeeping counts after a move. The
 * body builders trim and check form input and turn it into JSON for new tasks, new issues and
 * status changes. The unit chooser and caption helpers build form widgets. sendForm runs a form's
 * write with a key held for the whole opening and, after an unknown outcome, looks the record up
 * by its title. needs tags a control with a permission; showRights later shows or hides every
 * tagged descendant by it.
 */
#include "ui/ops/rooms/rooms_common.h"

#include "data/ops_api.h"
#include "data/write_once.h"
#include "domain/ops_records.h"
#include "l10n/tables/ops_strings.h"
#include "state/stay_controller.h"
#include "theme/message_bar.h"
#include "ui/kit/error_line.h"
#include "ui/kit/label.h"
#include "ui/kit/run_write.h"
#include "ui/kit/spacing.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <exception>

namespace {
// The name of the dynamic property that needs sets and showRights reads.
const char kNeeds[] = "roomsNeeds";
}

// Example: markDirty on a room with clean 3, cleaning 1, dirty 2 returns {1, 3}; with clean 0 it
// returns none. Finish takes from cleaning first, so cleaning 0 and dirty 2 give {0, 1}.
std::optional<RoomCounts> roomMove(const Room &room, RoomMove move)
{
    switch (move) {
    case RoomMove::markDirty:
        if (room.clean <= 0)
            return std::nullopt;
        return RoomCounts{room.cleaning, room.dirty + 1};
    case RoomMove::startCleaning:
        if (room.dirty <= 0)
            return std::nullopt;
        return RoomCounts{room.cleaning + 1, room.dirty - 1};
    case RoomMove::finish:
        if (room.cleaning > 0)
            return RoomCounts{room.cleaning - 1, room.dirty};
        if (room.dirty > 0)
            return RoomCounts{room.cleaning, room.dirty - 1};
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QJsonObject> newTaskBody(const QString &kind, const QString &title,
                                       const std::optional<QString> &unitId)
{
    // A blank title yields none, so nothing is sent.
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QJsonObject body{{QStringLiteral("kind"), kind}, {QStringLiteral("title"), trimmed}};
    if (unitId)
        body.insert(QStringLiteral("unitId"), *unitId);
    return body;
}

std::optional<QJsonObject> issueBody(const QString &title, const QString &description,
                                     const QString &priority, const std::optional<QString> &unitId,
                                     const QStringList &photos)
{
    // Example: a title of " a " trims to "a", which is one character long, so no body is built.
    const QString trimmed = title.trimmed();
    if (trimmed.size() < 2)
        return std::nullopt;
    QJsonObject body{{QStringLiteral("title"), trimmed}, {QStringLiteral("priority"), priority}};
    // A blank description, and an empty photo list, are left out of the body.
    if (const QString details = description.trimmed(); !details.isEmpty())
        body.insert(QStringLiteral("description"), details);
    if (unitId)
        body.insert(QStringLiteral("unitId"), *unitId);
    if (!photos.isEmpty())
        body.insert(QStringLiteral("photos"), QJsonArray::fromStringList(photos));
    return body;
}

QJsonObject issueChangeBody(const QString &status, const QString &note)
{
    QJsonObject body{{QStringLiteral("status"), status}};
    if (const QString trimmed = note.trimmed(); !trimmed.isEmpty())
        body.insert(QStringLiteral("resolutionNote"), trimmed);
    return body;
}

QString roomName(const StayController *stay, const Room &room, const QString &lang)
{
    return stay ? stay->unitName(room.id, room.name, lang) : room.name;
}

QComboBox *unitChoice(const QString &key, const QList<Room> &units, const QString &caption,
                      const StayController *stay, const QString &lang)
{
    auto *choice = new QComboBox;
    choice->setObjectName(key);
    // The first entry, "—", carries empty data, which chosenUnit turns into no unit.
    choice->addItem(QStringLiteral("—"), QString());
    for (const Room &u : units)
        choice->addItem(roomName(stay, u, lang), u.id);
    choice->setCurrentIndex(0);
    choice->setAccessibleName(caption);
    choice->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    choice->setMinimumHeight(44);
    return choice;
}

std::optional<QString> chosenUnit(const QComboBox *choice)
{
    // A null combo box counts as no unit chosen.
    const QString id = choice ? choice->currentData().toString() : QString();
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

QWidget *captioned(const QString &caption, QWidget *field, QLabel **captionLabel)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    setGaps(column, Gap::none, Gap::field);
    column->setSpacing(6);
    QLabel *text = label(caption, QmTextStyle::labelLarge, 0, Wrap::yes);
    column->addWidget(text);
    column->addWidget(field);
    // `captionLabel` is optional; when it is given, it receives the caption's label.
    if (captionLabel)
        *captionLabel = text;
    return box;
}

QCoro::Task<std::optional<QList<Room>>> unitsForForm(QPointer<QWidget> context,
                                                     QPointer<StayController> stay)
{
    // Taken before the request: the message still reaches the window when the tab has gone.
    const OpsStrings t = OpsStrings::of(context);
    QPointer<QWidget> window = context ? context->window() : nullptr;
    std::exception_ptr failure;
    try {
        // Every failure, including no property being selected, ends with a message on the window
        // and none.
        if (!stay || !stay->current())
            throw std::runtime_error("no property selected");
        const QString org = stay->current()->id;
        QList<Room> units = co_await stay->ops()->rooms(org);
        co_return units;
    } catch (...) {
        failure = std::current_exception();
    }
    if (window)
        showMessage(window, opsErrorText(t, failure));
    co_return std::nullopt;
}

namespace {

// The ids of the list's records titled `title`.
QCoro::Task<QSet<QString>> recordsTitled(FindRecord find, QString title)
{
    const QList<std::pair<QString, QString>> records = co_await find.list();
    QSet<QString> ids;
    for (const auto &r : records) {
        // Compared after trimming, because sendForm passes an already trimmed title.
        if (r.second.trimmed() == title)
            ids.insert(r.first);
    }
    co_return ids;
}

// After an unknown outcome a record with the title that was not there before the first sending
// is the one sent.
QCoro::Task<> sendOrFindRecord(std::shared_ptr<WriteOnce> write,
                               std::function<QCoro::Task<>(QJsonObject, QString key)> send,
                               QJsonObject sent, QString key, FindRecord find, QString title)
{
    // Both the send and the title lookup are wrapped as plain tasks for sendOrFind.
    const std::function<QCoro::Task<>()> once = [send, sent, key] { return send(sent, key); };
    const std::function<QCoro::Task<QSet<QString>>()> like = [find, title] {
        return recordsTitled(find, title);
    };
    co_await sendOrFind(write, once, like);
}

} // namespace

QCoro::Task<bool> sendForm(QPointer<QWidget> context, QPointer<ErrorLine> error,
                           std::optional<QJsonObject> body, std::shared_ptr<WriteOnce> write,
                           std::function<QCoro::Task<>(QJsonObject, QString key)> send,
                           std::function<void()> reread, FindRecord find)
{
    // Without a body, the validation error is shown and false keeps the form open.
    if (!body) {
        if (error)
            error->setError(OpsStrings::of(error)(QStringLiteral("err_validation")));
        co_return false;
    }
    if (error)
        error->clearError();
    const QJsonObject sent = *body;
    write->carry(sent);
    // The trimmed title from the body is what the lookup looks for after an unknown outcome.
    const QString title = sent.value(QLatin1String("title")).toString().trimmed();
    const std::function<QCoro::Task<>(QString)> action = [send, sent, find, title,
                                                          write](QString key) {
        return sendOrFindRecord(write, send, sent, key, find, title);
    };
    co_return co_await runWrite(context, write, action, reread);
}

void needs(QWidget *control, const QString &permission)
{
    control->setProperty(kNeeds, permission);
}

void showRights(QWidget *root, const Me &me)
{
    if (!root)
        return;
    // findChildren searches all descendants, but the root itself is never checked; widgets that
    // carry no permission keep their visibility as it was.
    for (QWidget *w : root->findChildren<QWidget *>()) {
        const QVariant permission = w->property(kNeeds);
        if (permission.isValid())
            w->setVisible(me.can(permission.toString()));
    }
}
