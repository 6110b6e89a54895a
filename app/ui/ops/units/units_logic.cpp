/*
 * Widget-free helpers behind the unit form and the checklists, all taking and returning values.
 * UnitDraft::from turns a stored unit into form texts, and unitBody checks a draft and builds the
 * JSON body to send. withCover and withoutPhoto reorder the photo list. catalogGroups groups
 * catalogue items by category, and traitIcon picks an icon name for an item. toggledAmenity,
 * reportedRules and rulesOutsideCatalog compute the lists the checklists report.
 */
#include "ui/ops/units/units_logic.h"

#include "l10n/money.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

namespace {

// The lowest price, in minor units, that unitBody accepts.
constexpr qint64 kLeastPriceMinor = 100; // one dinar

// A whole number of at least 1 as typed (trimmed), else none.
std::optional<qint64> countOf(const QString &text)
{
    // The text is trimmed, then read in base 10. " 3 " gives 3; "0", "-2", "2.5" and "" give none.
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok, 10);
    if (!ok || n < 1)
        return std::nullopt;
    return n;
}

// The trimmed texts that are not empty, under their language codes.
QJsonObject namesOf(std::initializer_list<std::pair<const char *, QString>> texts)
{
    // Blank texts are dropped, so all-blank input gives an empty object.
    QJsonObject o;
    for (const auto &[code, text] : texts) {
        const QString trimmed = text.trimmed();
        if (!trimmed.isEmpty())
            o.insert(QLatin1String(code), trimmed);
    }
    return o;
}

} // namespace

UnitDraft UnitDraft::from(const std::optional<StayUnit> &unit)
{
    UnitDraft d;
    // No unit gives the default draft.
    if (!unit)
        return d;
    d.name = unit->name;
    // A language missing from the map reads as an empty text.
    d.nameFr = unit->nameI18n.value(QStringLiteral("fr"));
    d.nameEn = unit->nameI18n.value(QStringLiteral("en"));
    d.category = unit->category;
    d.desc = unit->description.value_or(QString());
    d.descAr = unit->descriptionI18n.value(QStringLiteral("ar"));
    d.descFr = unit->descriptionI18n.value(QStringLiteral("fr"));
    d.descEn = unit->descriptionI18n.value(QStringLiteral("en"));
    d.address = unit->address.value_or(QString());
    // The stored minor units become the dinar text the price field shows.
    d.price = dinarInputText(unit->priceMinor);
    d.minNights = QString::number(unit->minNights);
    d.guests = QString::number(unit->maxGuests);
    d.qty = QString::number(unit->quantity);
    d.mode = unit->bookingMode;
    d.photos = unit->photos;
    d.amenities = unit->amenities;
    d.rules = unit->rules;
    d.active = unit->active;
    d.cleaning = unit->housekeeping.cleaning;
    d.dirty = unit->housekeeping.dirty;
    return d;
}

// Gives none when the name is blank, the price does not parse or is under 100 minor units, or any
// count is not at least 1. The name is checked even when editing, though it is not sent then.
std::optional<QJsonObject> unitBody(const UnitDraft &d, bool editing)
{
    const std::optional<qint64> price = parseDinarToMinor(d.price);
    const std::optional<qint64> guests = countOf(d.guests);
    const std::optional<qint64> qty = countOf(d.qty);
    const std::optional<qint64> minNights = countOf(d.minNights);
    if (d.name.trimmed().isEmpty() || !price || *price < kLeastPriceMinor || !guests || !qty ||
        !minNights)
        return std::nullopt;

    QJsonObject body;
    // Name and category go only into a create's body.
    if (!editing)
        body.insert(QStringLiteral("name"), d.name.trimmed());
    // nameI18n is always sent, even as an empty object; descriptionI18n below is left out when
    // empty.
    body.insert(QStringLiteral("nameI18n"), namesOf({{"fr", d.nameFr}, {"en", d.nameEn}}));
    if (!editing)
        body.insert(QStringLiteral("category"), d.category);
    // A blank description is left out rather than sent empty.
    if (!d.desc.trimmed().isEmpty())
        body.insert(QStringLiteral("description"), d.desc.trimmed());
    const QJsonObject descriptions =
        namesOf({{"ar", d.descAr}, {"fr", d.descFr}, {"en", d.descEn}});
    if (!descriptions.isEmpty())
        body.insert(QStringLiteral("descriptionI18n"), descriptions);
    if (!editing && !d.address.trimmed().isEmpty())
        body.insert(QStringLiteral("address"), d.address.trimmed());
    // The counts are the validated numbers, not the typed texts.
    body.insert(QStringLiteral("maxGuests"), *guests);
    body.insert(QStringLiteral("quantity"), *qty);
    body.insert(QStringLiteral("priceMinor"), *price);
    body.insert(QStringLiteral("minNights"), *minNights);
    body.insert(QStringLiteral("bookingMode"), d.mode);
    body.insert(QStringLiteral("photos"), QJsonArray::fromStringList(d.photos));
    body.insert(QStringLiteral("amenities"), QJsonArray::fromStringList(d.amenities));
    QJsonArray rules;
    for (const RuleSel &r : d.rules)
        rules.append(r.toJson());
    body.insert(QStringLiteral("rules"), rules);
    // Bookable state and housekeeping counts go only into an edit's body.
    if (editing) {
        body.insert(QStringLiteral("active"), d.active);
        body.insert(QStringLiteral("housekeeping"),
                    QJsonObject{{QStringLiteral("cleaning"), d.cleaning},
                                {QStringLiteral("dirty"), d.dirty}});
    }
    return body;
}

// Moves the chosen photo to the front, keeping the others' order. Example: [a, b, c] with index 2
// gives [c, a, b]. Index 0 or out of range returns the list unchanged.
QStringList withCover(QStringList photos, int index)
{
    if (index > 0 && index < photos.size())
        photos.move(index, 0);
    return photos;
}

// An index out of range returns the list unchanged.
QStringList withoutPhoto(QStringList photos, int index)
{
    if (index >= 0 && index < photos.size())
        photos.removeAt(index);
    return photos;
}

// Groups appear in the order their category first appears, with items in catalogue order within
// each. Example: categories A, B, A give A holding the first and third items, then B.
QList<CatalogGroup> catalogGroups(const QList<CatalogItem> &items)
{
    QList<CatalogGroup> groups;
    QHash<QString, qsizetype> at;
    for (const CatalogItem &item : items) {
        auto found = at.constFind(item.category);
        if (found == at.cend()) {
            // The map holds each category's index in groups.
            found = at.insert(item.category, groups.size());
            groups.append(CatalogGroup{item.category, {}});
        }
        groups[*found].items.append(item);
    }
    return groups;
}

// Maps catalogue icon keys to icon names; several keys share a name, and an unknown key gets the
// default.
QString traitIcon(const QString &iconKey)
{
    static const QHash<QString, QString> icons{
        {QStringLiteral("ac"), QStringLiteral("ac_unit")},
        {QStringLiteral("heating"), QStringLiteral("local_fire_department")},
        {QStringLiteral("wifi"), QStringLiteral("wifi")},
        {QStringLiteral("tv"), QStringLiteral("tv")},
        {QStringLiteral("kitchen"), QStringLiteral("kitchen")},
        {QStringLiteral("fridge"), QStringLiteral("kitchen")},
        {QStringLiteral("washer"), QStringLiteral("local_laundry_service")},
        {QStringLiteral("balcony"), QStringLiteral("balcony")},
        {QStringLiteral("elevator"), QStringLiteral("elevator")},
        {QStringLiteral("parking"), QStringLiteral("local_parking")},
        {QStringLiteral("cleaning"), QStringLiteral("cleaning_services")},
        {QStringLiteral("linen"), QStringLiteral("bed")},
        {QStringLiteral("hairdryer"), QStringLiteral("air")},
        {QStringLiteral("hot_water"), QStringLiteral("hot_tub")},
        {QStringLiteral("generator"), QStringLiteral("bolt")},
        {QStringLiteral("pool"), QStringLiteral("pool")},
        {QStringLiteral("jacuzzi"), QStringLiteral("hot_tub")},
        {QStringLiteral("hammam"), QStringLiteral("spa")},
        {QStringLiteral("spa"), QStringLiteral("spa")},
        {QStringLiteral("gym"), QStringLiteral("fitness_center")},
        {QStringLiteral("garden"), QStringLiteral("park")},
        {QStringLiteral("city"), QStringLiteral("location_city")},
        {QStringLiteral("airport"), QStringLiteral("flight")},
        {QStringLiteral("station"), QStringLiteral("train")},
        {QStringLiteral("sea"), QStringLiteral("beach_access")},
        {QStringLiteral("markets"), QStringLiteral("storefront")},
        {QStringLiteral("hospital"), QStringLiteral("local_hospital")},
        {QStringLiteral("reception"), QStringLiteral("support_agent")},
        {QStringLiteral("breakfast"), QStringLiteral("free_breakfast")},
        {QStringLiteral("restaurant"), QStringLiteral("restaurant")},
        {QStringLiteral("shuttle"), QStringLiteral("airport_shuttle")},
        {QStringLiteral("meeting"), QStringLiteral("groups")},
        {QStringLiteral("late_checkin"), QStringLiteral("bedtime")},
        {QStringLiteral("security"), QStringLiteral("shield")},
        {QStringLiteral("room_service"), QStringLiteral("room_service")},
        {QStringLiteral("pets"), QStringLiteral("pets")},
        {QStringLiteral("baby"), QStringLiteral("child_friendly")},
        {QStringLiteral("accessible"), QStringLiteral("accessible")},
        {QStringLiteral("entrance"), QStringLiteral("door_front")},
        {QStringLiteral("family"), QStringLiteral("family_restroom")},
        {QStringLiteral("women"), QStringLiteral("woman")},
        {QStringLiteral("men"), QStringLiteral("man")},
        {QStringLiteral("age"), QStringLiteral("cake")},
        {QStringLiteral("no_pets"), QStringLiteral("block")},
        {QStringLiteral("no_children"), QStringLiteral("block")},
        {QStringLiteral("no_alcohol"), QStringLiteral("no_drinks")},
        {QStringLiteral("no_smoking"), QStringLiteral("smoke_free")},
        {QStringLiteral("no_parties"), QStringLiteral("volume_off")},
        {QStringLiteral("no_visitors"), QStringLiteral("person_off")},
        {QStringLiteral("clock"), QStringLiteral("schedule")},
        {QStringLiteral("id"), QStringLiteral("badge")},
    };
    return icons.value(iconKey, QStringLiteral("check_circle_outline"));
}

// A tick appends the code once; an untick removes every copy; other codes stay as they are.
QStringList toggledAmenity(QStringList chosen, const QString &code, bool ticked)
{
    if (ticked) {
        if (!chosen.contains(code))
            chosen.append(code);
    } else {
        chosen.removeAll(code);
    }
    return chosen;
}

// Result in catalogue order, not the order ticked, each code once even if listed twice. A valued
// rule gets its trimmed value, possibly empty. The kept rules follow at the end.
QList<RuleSel> reportedRules(const QList<CatalogItem> &catalogRules, const QStringList &chosen,
                             const std::function<QString(const QString &code)> &valueOf,
                             const QList<RuleSel> &kept)
{
    QList<RuleSel> out;
    QSet<QString> listed;
    for (const CatalogItem &item : catalogRules) {
        if (!chosen.contains(item.code) || listed.contains(item.code))
            continue;
        listed.insert(item.code);
        RuleSel rule{item.code, std::nullopt};
        if (item.valueKind != QLatin1String("NONE"))
            rule.value = valueOf(item.code).trimmed();
        out.append(rule);
    }
    out.append(kept);
    return out;
}

// Keeps the rules' own order, duplicates included.
QList<RuleSel> rulesOutsideCatalog(const QList<RuleSel> &rules,
                                   const QList<CatalogItem> &catalogRules)
{
    QSet<QString> known;
    for (const CatalogItem &item : catalogRules)
        known.insert(item.code);
    QList<RuleSel> out;
    for (const RuleSel &r : rules) {
        if (!known.contains(r.code))
            out.append(r);
    }
    return out;
}
