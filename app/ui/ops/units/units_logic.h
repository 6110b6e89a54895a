#pragma once

#include "domain/property_records.h"
#include "domain/settings_records.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the unit form holds, as typed: the texts of its fields and the lists it edits.
struct UnitDraft
{
    QString name;
    QString nameFr;
    QString nameEn;
    QString category = QStringLiteral("HOTEL");
    QString desc;
    QString descAr;
    QString descFr;
    QString descEn;
    QString address;
    QString price;
    QString minNights = QStringLiteral("1");
    QString guests = QStringLiteral("2");
    QString qty = QStringLiteral("1");
    QString mode = QStringLiteral("INSTANT");
    QStringList photos;
    QStringList amenities;
    QList<RuleSel> rules;
    bool active = true;
    qint64 cleaning = 0;
    qint64 dirty = 0;

    // The defaults of a new unit, or what an existing one holds.
    static UnitDraft from(const std::optional<StayUnit> &unit);
};

// The request body of a save (a new unit when not `editing`), or none when a field does not
// pass: a blank name, a price under one dinar or not an amount, a count under 1 or not a whole
// number.
std::optional<QJsonObject> unitBody(const UnitDraft &draft, bool editing);

// The photo at `index` first, the others in their order.
QStringList withCover(QStringList photos, int index);
// The photos without the one at `index`.
QStringList withoutPhoto(QStringList photos, int index);

// The catalogue's items of one category, in catalogue order.
struct CatalogGroup
{
    QString category;
    QList<CatalogItem> items;
};
// Groups in the order their categories first appear; nothing is sorted.
QList<CatalogGroup> catalogGroups(const QList<CatalogItem> &items);

// The Material icon that shows a catalogue icon key; a check mark in a circle for any other.
QString traitIcon(const QString &iconKey);

// The chosen amenity codes after ticking (added at the end) or unticking one.
QStringList toggledAmenity(QStringList chosen, const QString &code, bool ticked);

// The rules a checklist reports: the chosen catalogue rules in catalogue order, each with the
// trimmed text of its value field unless its kind is "NONE"; then the `kept` rules (those whose
// code the catalogue does not list), unchanged, so that a save never drops them.
QList<RuleSel> reportedRules(const QList<CatalogItem> &catalogRules, const QStringList &chosen,
                             const std::function<QString(const QString &code)> &valueOf,
                             const QList<RuleSel> &kept);
// The rules of `rules` whose code the catalogue does not list, in their order.
QList<RuleSel> rulesOutsideCatalog(const QList<RuleSel> &rules,
                                   const QList<CatalogItem> &catalogRules);
