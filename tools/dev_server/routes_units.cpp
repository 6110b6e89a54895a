/*
 * Wraps the core unit routes so that units carry extras edited by the form: descriptions,
 * translations, address, amenities and rules, kept in memory beside the marketplace.
 * addUnitsRoutes seeds demo extras and serves the static catalogue. It replaces the list and edit
 * handlers with ones that call the previous handler and overlay each unit's stored extras through
 * UnitsState::decorated. Create and edit bodies pass through checkedForm before any write, and
 * stored extras change only through merge. Creation reuses the wrapped edit handler to store
 * photos, so the core routes must already be registered when addUnitsRoutes runs.
 */
#include "dev_server/dev_server.h"

#include <QHash>
#include <QJsonArray>

#include <algorithm>

// The units page's side of the development server: the catalogue of amenities and rules (served
// without a token), new units, and the parts of a unit that the unit form edits besides the
// marketplace's core fields: descriptions, address, amenities and rules. The core routes for
// units (and the More area's photo handling) stay in place underneath: the routes here wrap them.
namespace devserver {

namespace {
// Upper bound on photo addresses in one create or edit body, enforced in checkedForm.
constexpr int kMaxPhotos = 10;
// Most characters (UTF-16 units, as QString::size counts them) in a description or in one
// translation.
constexpr int kMaxText = 1000;
// Most characters in a rule's value, checked before the value is trimmed.
constexpr int kMaxValue = 60;

// Builds a name object keyed by language and leaves out any language whose text is empty:
// NEAR_HOSPITAL's empty French gives only ar and en keys.
QJsonObject names(const char *ar, const char *fr, const char *en)
{
    QJsonObject o;
    if (*ar)
        o.insert(QStringLiteral("ar"), QString::fromUtf8(ar));
    if (*fr)
        o.insert(QStringLiteral("fr"), QString::fromUtf8(fr));
    if (*en)
        o.insert(QStringLiteral("en"), QString::fromUtf8(en));
    return o;
}

// One catalogue row held as C strings; an empty valueKind means the item takes no value.
struct Item
{
    const char *code, *category, *icon, *ar, *fr, *en, *valueKind;
};

// Turns rows into JSON objects in the given order; code, category, icon and valueKind are read as
// Latin-1, and the names as UTF-8 through names().
QJsonArray itemsJson(std::initializer_list<Item> items)
{
    QJsonArray out;
    for (const Item &i : items) {
        QJsonObject o{{QStringLiteral("code"), QString::fromLatin1(i.code)},
                      {QStringLiteral("name"), names(i.ar, i.fr, i.en)},
                      {QStringLiteral("category"), QString::fromLatin1(i.category)},
                      {QStringLiteral("icon"), QString::fromLatin1(i.icon)}};
        // The valueKind key is added only when it is non-empty, so WIFI has no such key while
        // MIN_AGE carries NUMBER.
        if (*i.valueKind)
            o.insert(QStringLiteral("valueKind"), QString::fromLatin1(i.valueKind));
        out.append(o);
    }
    return out;
}

// The marketplace's catalogue, the same for every property. One item has no French name (the
// client falls back to Arabic), and the value kinds are left out where they are "NONE".
QJsonObject catalogue()
{
    // Built once, on the first call, and returned from then on; changes to these rows take effect
    // only when the process restarts.
    static const QJsonObject c{
        {QStringLiteral("amenities"),
         itemsJson({
             {"WIFI", "COMFORT", "wifi", "واي فاي", "Wi-Fi", "Wi-Fi", ""},
             {"AIR_CONDITIONING", "COMFORT", "ac", "تكييف", "Climatisation", "Air conditioning",
              ""},
             {"HEATING", "COMFORT", "heating", "تدفئة", "Chauffage", "Heating", ""},
             {"TV", "COMFORT", "tv", "تلفاز", "Télévision", "TV", ""},
             {"KITCHEN", "COMFORT", "kitchen", "مطبخ مجهز", "Cuisine équipée", "Equipped kitchen",
              ""},
             {"FRIDGE", "COMFORT", "fridge", "ثلاجة", "Réfrigérateur", "Fridge", ""},
             {"WASHER", "COMFORT", "washer", "غسالة", "Lave-linge", "Washing machine", ""},
             {"BALCONY", "COMFORT", "balcony", "شرفة", "Balcon", "Balcony", ""},
             {"ELEVATOR", "COMFORT", "elevator", "مصعد", "Ascenseur", "Lift", ""},
             {"PARKING", "COMFORT", "parking", "موقف سيارات", "Parking", "Parking", ""},
             {"HOT_WATER", "COMFORT", "hot_water", "ماء ساخن دائم", "Eau chaude permanente",
              "Hot water at all hours", ""},
             {"GENERATOR", "COMFORT", "generator", "مولد كهرباء", "Groupe électrogène",
              "Power generator", ""},
             {"LINEN", "COMFORT", "linen", "أغطية ومناشف", "Draps et serviettes",
              "Bed linen and towels", ""},
             {"HAIRDRYER", "COMFORT", "hairdryer", "مجفف شعر", "Sèche-cheveux", "Hair dryer", ""},
             {"POOL", "WELLNESS", "pool", "مسبح", "Piscine", "Swimming pool", ""},
             {"JACUZZI", "WELLNESS", "jacuzzi", "جاكوزي", "Jacuzzi", "Hot tub", ""},
             {"HAMMAM", "WELLNESS", "hammam", "حمام تقليدي", "Hammam", "Hammam", ""},
             {"SPA", "WELLNESS", "spa", "سبا", "Spa", "Spa", ""},
             {"GYM", "WELLNESS", "gym", "قاعة رياضة", "Salle de sport", "Gym", ""},
             {"GARDEN", "WELLNESS", "garden", "حديقة", "Jardin", "Garden", ""},
             {"CITY_CENTRE", "LOCATION", "city", "وسط المدينة", "Centre-ville", "City centre", ""},
             {"NEAR_AIRPORT", "LOCATION", "airport", "قرب المطار", "Près de l'aéroport",
              "Near the airport", ""},
             {"NEAR_STATION", "LOCATION", "station", "قرب محطة القطار", "Près de la gare",
              "Near the station", ""},
             {"NEAR_SEA", "LOCATION", "sea", "قرب البحر", "Près de la mer", "Near the sea", ""},
             {"NEAR_MARKETS", "LOCATION", "markets", "قرب المحلات", "Près des commerces",
              "Near the shops", ""},
             {"NEAR_HOSPITAL", "LOCATION", "hospital", "قرب المستشفى", "", "Near a hospital", ""},
             {"RECEPTION_24H", "SERVICES", "reception", "استقبال 24/24", "Réception 24h/24",
              "Reception around the clock", ""},
             {"BREAKFAST", "SERVICES", "breakfast", "فطور الصباح", "Petit-déjeuner", "Breakfast",
              ""},
             {"RESTAURANT", "SERVICES", "restaurant", "مطعم", "Restaurant", "Restaurant", ""},
             {"AIRPORT_SHUTTLE", "SERVICES", "shuttle", "نقل من وإلى المطار", "Navette aéroport",
              "Airport shuttle", ""},
             {"MEETING_ROOM", "SERVICES", "meeting", "قاعة اجتماعات", "Salle de réunion",
              "Meeting room", ""},
             {"LATE_CHECKIN", "SERVICES", "late_checkin", "وصول متأخر", "Arrivée tardive",
              "Late check-in", ""},
             {"SECURITY", "SERVICES", "security", "حراسة", "Gardiennage", "Security guard", ""},
             {"ROOM_SERVICE", "SERVICES", "room_service", "خدمة الغرف", "Service en chambre",
              "Room service", ""},
             {"CLEANING", "SERVICES", "cleaning", "تنظيف يومي", "Ménage quotidien",
              "Daily cleaning", ""},
             {"PETS_ALLOWED", "SUITABILITY", "pets", "الحيوانات مقبولة", "Animaux acceptés",
              "Pets welcome", ""},
             {"BABY_FRIENDLY", "SUITABILITY", "baby", "مناسب للرضع", "Adapté aux bébés",
              "Baby friendly", ""},
             {"ACCESSIBLE", "SUITABILITY", "accessible", "مهيأ لذوي الاحتياجات الخاصة",
              "Accessible PMR", "Wheelchair accessible", ""},
             {"PRIVATE_ENTRANCE", "SUITABILITY", "entrance", "مدخل خاص", "Entrée privée",
              "Private entrance", ""},
         })},
        {QStringLiteral("rules"),
         itemsJson({
             {"FAMILIES_ONLY", "GUESTS", "family", "للعائلات فقط", "Familles uniquement",
              "Families only", ""},
             {"WOMEN_ONLY", "GUESTS", "women", "للنساء فقط", "Femmes uniquement", "Women only", ""},
             {"MEN_ONLY", "GUESTS", "men", "للرجال فقط", "Hommes uniquement", "Men only", ""},
             {"MIN_AGE", "GUESTS", "age", "السن الأدنى", "Âge minimum", "Minimum age", "NUMBER"},
             {"NO_PETS", "PROHIBITED", "no_pets", "ممنوع الحيوانات", "Animaux interdits", "No pets",
              ""},
             {"NO_CHILDREN", "PROHIBITED", "no_children", "ممنوع الأطفال", "Enfants non admis",
              "No children", ""},
             {"NO_ALCOHOL", "PROHIBITED", "no_alcohol", "ممنوع الكحول", "Alcool interdit",
              "No alcohol", ""},
             {"NO_SMOKING", "PROHIBITED", "no_smoking", "ممنوع التدخين", "Non-fumeur", "No smoking",
              ""},
             {"NO_PARTIES", "PROHIBITED", "no_parties", "ممنوع الحفلات", "Fêtes interdites",
              "No parties", ""},
             {"NO_VISITORS", "PROHIBITED", "no_visitors", "ممنوع الزوار", "Visiteurs interdits",
              "No visitors", ""},
             {"QUIET_HOURS", "POLICY", "clock", "ساعات الهدوء", "Heures calmes", "Quiet hours",
              "TEXT"},
             {"MAX_PETS", "POLICY", "pets", "أقصى عدد حيوانات", "Animaux maximum", "Most pets",
              "NUMBER"},
             {"ID_REQUIRED", "POLICY", "id", "بطاقة الهوية إلزامية", "Pièce d'identité exigée",
              "ID required", ""},
             {"MARRIAGE_CERTIFICATE", "POLICY", "id", "عقد الزواج للأزواج",
              "Livret de famille pour les couples", "Marriage certificate for couples", ""},
         })},
    };
    return c;
}

// True only for a JSON string of at most `most` characters; null, numbers and arrays fail, so a
// rule value sent as the number 18 is refused.
bool isText(const QJsonValue &v, int most)
{
    return v.isString() && v.toString().size() <= most;
}

// The refusal's message is the field name: a bad amenities list throws 400 VALIDATION with the
// text amenities.
[[noreturn]] void invalid(const QString &what)
{
    throw Refusal{400, QStringLiteral("VALIDATION"), what};
}
} // namespace

// Store for the form's extras, shared by reference by the route handlers that addUnitsRoutes
// installs.
struct DevServer::UnitsState
{
    // What the form edits beyond the marketplace's core fields, by unit id: any of the keys
    // description, descriptionI18n, address, amenities, rules. A unit without an entry (or an
    // entry without a key) shows the marketplace's own value.
    QHash<QString, QJsonObject> extras;

    // The form's extra keys of a body, checked; refuses what the marketplace would.
    static QJsonObject extrasOf(const QJsonObject &body, bool withAddress)
    {
        QJsonObject out;
        const QJsonValue description = body.value(QLatin1String("description"));
        // isUndefined means the key is absent; an explicit null counts as present and fails
        // isText, so a client must omit a field rather than send null.
        if (!description.isUndefined()) {
            if (!isText(description, kMaxText))
                invalid(QStringLiteral("description"));
            // Stored trimmed, but the length is checked before trimming, so 1000 characters plus
            // surrounding spaces is refused.
            out.insert(QStringLiteral("description"), description.toString().trimmed());
        }
        const QJsonValue translations = body.value(QLatin1String("descriptionI18n"));
        if (!translations.isUndefined()) {
            if (!translations.isObject())
                invalid(QStringLiteral("descriptionI18n"));
            QJsonObject kept;
            const QJsonObject t = translations.toObject();
            // Only ar, fr and en are accepted, each a string of at most kMaxText, and one bad key
            // refuses the whole body. The kept object later replaces the stored translations
            // whole, so omitting a language drops it.
            for (auto it = t.begin(); it != t.end(); ++it) {
                if (!QStringList{QStringLiteral("ar"), QStringLiteral("fr"), QStringLiteral("en")}
                         .contains(it.key()) ||
                    !isText(it.value(), kMaxText))
                    invalid(QStringLiteral("descriptionI18n"));
                kept.insert(it.key(), it.value().toString().trimmed());
            }
            out.insert(QStringLiteral("descriptionI18n"), kept);
        }
        const QJsonValue address = body.value(QLatin1String("address"));
        // Only creation passes withAddress; on edit an address key is ignored here rather than
        // refused.
        if (withAddress && !address.isUndefined()) {
            if (!isText(address, 300))
                invalid(QStringLiteral("address"));
            out.insert(QStringLiteral("address"), address.toString().trimmed());
        }
        const QJsonValue amenities = body.value(QLatin1String("amenities"));
        if (!amenities.isUndefined()) {
            if (!amenities.isArray())
                invalid(QStringLiteral("amenities"));
            QJsonArray kept;
            for (const QJsonValue &code : amenities.toArray()) {
                // Codes must be non-empty strings of at most 64 characters; they are not checked
                // against the catalogue, so unknown codes such as the demo's SATELLITE_TV are
                // kept.
                if (!isText(code, 64) || code.toString().isEmpty())
                    invalid(QStringLiteral("amenities"));
                // Duplicates are dropped in first-seen order: [WIFI, TV, WIFI] is stored as [WIFI,
                // TV].
                if (!kept.contains(code))
                    kept.append(code);
            }
            out.insert(QStringLiteral("amenities"), kept);
        }
        const QJsonValue rules = body.value(QLatin1String("rules"));
        if (!rules.isUndefined()) {
            if (!rules.isArray())
                invalid(QStringLiteral("rules"));
            QJsonArray kept;
            for (const QJsonValue &rule : rules.toArray()) {
                const QJsonObject r = rule.toObject();
                const QJsonValue code = r.value(QLatin1String("code"));
                const QJsonValue value = r.value(QLatin1String("value"));
                // Each rule needs a non-empty code string, and its value, when given, must be a
                // string of at most kMaxValue; rules with the same code are not merged.
                if (!rule.isObject() || !isText(code, 64) || code.toString().isEmpty() ||
                    (!value.isUndefined() && !isText(value, kMaxValue)))
                    invalid(QStringLiteral("rules"));
                QJsonObject k{{QStringLiteral("code"), code}};
                // A value that is blank after trimming is left out: {code: MIN_AGE, value: "  "}
                // is stored as the code alone, while " 18 " becomes "18".
                if (!value.isUndefined() && !value.toString().trimmed().isEmpty())
                    k.insert(QStringLiteral("value"), value.toString().trimmed());
                kept.append(k);
            }
            out.insert(QStringLiteral("rules"), kept);
        }
        return out;
    }

    // What a create or edit body changes beyond the core fields, checked whole with its photos
    // (a list of at most ten addresses) before anything changes: a refused write leaves nothing.
    static QJsonObject checkedForm(const QJsonObject &body, bool withAddress)
    {
        // The extras are checked first, so a body that is bad in both its description and its
        // photos is refused for description.
        const QJsonObject changes = extrasOf(body, withAddress);
        const QJsonValue photos = body.value(QLatin1String("photos"));
        // An absent photos key gives an empty array and passes; each entry must be a string, but
        // its content is not checked.
        if (!photos.isUndefined() && !photos.isArray())
            invalid(QStringLiteral("photos"));
        const QJsonArray list = photos.toArray();
        if (std::any_of(list.begin(), list.end(),
                        [](const QJsonValue &p) { return !p.isString(); }))
            invalid(QStringLiteral("photos"));
        // Eleven photos are refused with TOO_MANY_IMAGES even when every other field is valid.
        if (list.size() > kMaxPhotos)
            throw Refusal{400, QStringLiteral("TOO_MANY_IMAGES"), QStringLiteral("ten at most")};
        return changes;
    }

    // Overlays the stored extras on a unit, found by its id, key by key, so stored values win over
    // the marketplace's; a unit with no entry comes back unchanged, because value() gives an empty
    // object.
    QJsonObject decorated(QJsonObject unit) const
    {
        const QJsonObject extra = extras.value(unit.value(QLatin1String("id")).toString());
        for (auto it = extra.begin(); it != extra.end(); ++it)
            unit.insert(it.key(), it.value());
        return unit;
    }

    // Creates the entry on first write; each key given replaces the stored one whole, so an
    // amenities list is replaced rather than appended to, and keys absent from changes keep their
    // earlier value.
    void merge(const QString &unitId, const QJsonObject &changes)
    {
        QJsonObject &extra = extras[unitId];
        for (auto it = changes.begin(); it != changes.end(); ++it)
            extra.insert(it.key(), it.value());
    }
};

void DevServer::addUnitsRoutes()
{
    // The state lives in m_units, and the handlers below hold references to it and to m_market, so
    // both must outlive the routes.
    m_units = std::make_shared<UnitsState>();
    UnitsState &st = *m_units;
    Market &m = m_market;

    // Demo: descriptions, amenities and rules that fill the form, one of them a rule the
    // catalogue no longer lists.
    st.extras.insert(
        QStringLiteral("unit-101"),
        QJsonObject{
            {QStringLiteral("description"),
             QString::fromUtf8("غرفة هادئة تطل على الفناء، بسرير مزدوج وحمام خاص.")},
            {QStringLiteral("descriptionI18n"),
             QJsonObject{{QStringLiteral("fr"),
                          QStringLiteral("Chambre calme sur cour, lit double et salle de bain "
                                         "privée.")},
                         {QStringLiteral("en"), QStringLiteral("A quiet room on the courtyard "
                                                               "with a double bed and its own "
                                                               "bathroom.")}}},
            {QStringLiteral("amenities"),
             QJsonArray{QStringLiteral("WIFI"), QStringLiteral("AIR_CONDITIONING"),
                        QStringLiteral("TV"), QStringLiteral("HOT_WATER")}},
            {QStringLiteral("rules"),
             QJsonArray{QJsonObject{{QStringLiteral("code"), QStringLiteral("NO_SMOKING")}}}}});
    // unit-s1 shows a rule with a value: MIN_AGE with "18", stored as a string, the way extrasOf
    // would store it.
    st.extras.insert(
        QStringLiteral("unit-s1"),
        QJsonObject{
            {QStringLiteral("amenities"),
             QJsonArray{QStringLiteral("WIFI"), QStringLiteral("AIR_CONDITIONING"),
                        QStringLiteral("JACUZZI"), QStringLiteral("BREAKFAST"),
                        QStringLiteral("ROOM_SERVICE")}},
            {QStringLiteral("rules"),
             QJsonArray{QJsonObject{{QStringLiteral("code"), QStringLiteral("MIN_AGE")},
                                    {QStringLiteral("value"), QStringLiteral("18")}},
                        QJsonObject{{QStringLiteral("code"), QStringLiteral("NO_PARTIES")}}}}});
    st.extras.insert(
        QStringLiteral("unit-a1"),
        QJsonObject{
            {QStringLiteral("address"), QString::fromUtf8("12 شارع البحر، تيبازة")},
            {QStringLiteral("amenities"),
             QJsonArray{QStringLiteral("WIFI"), QStringLiteral("KITCHEN"), QStringLiteral("WASHER"),
                        QStringLiteral("BALCONY"), QStringLiteral("NEAR_SEA"),
                        QStringLiteral("PARKING"), QStringLiteral("SATELLITE_TV")}},
            {QStringLiteral("rules"),
             QJsonArray{QJsonObject{{QStringLiteral("code"), QStringLiteral("NO_PARTIES")}},
                        QJsonObject{{QStringLiteral("code"), QStringLiteral("QUIET_HOURS")},
                                    {QStringLiteral("value"), QStringLiteral("22:00 - 07:00")}},
                        QJsonObject{{QStringLiteral("code"), QStringLiteral("NO_MUSIC")}}}}});

    // The handler ignores the call and returns the same cached catalogue for every property.
    open("GET", "stay/catalog", [](const Call &) { return catalogue(); });

    // The handler a route has now, to run beneath a new one.
    auto current = [this](const char *method, const char *pattern) -> Handler & {
        // Patterns are compared as segments split on '/', and the first route with the same method
        // and segments is returned. A missing route stops the process through qFatal.
        const QStringList parts = QString::fromLatin1(pattern).split(QLatin1Char('/'));
        for (Route &r : m_routes) {
            if (r.method == method && r.pattern == parts)
                return r.handler;
        }
        qFatal("the development server has no route %s %s", method, pattern);
    };

    Handler &list = current("GET", "organizations/{}/stay/units");
    // below = list copies the current handler before the assignment replaces it, so the new
    // handler calls the old one rather than itself.
    list = [&st, below = list](const Call &c) -> QJsonValue {
        // Each unit from the core list is decorated; a result that is not an array becomes an
        // empty list.
        QJsonArray units = below(c).toArray();
        for (qsizetype i = 0; i < units.size(); ++i)
            units.replace(i, st.decorated(units.at(i).toObject()));
        return units;
    };

    Handler &edit = current("PUT", "organizations/{}/stay/units/{}");
    edit = [this, &st, &m, below = edit](const Call &c) -> QJsonValue {
        // args[1] is the unit id and args[0] the organization; the unit is read before any check
        // to get its current quantity and housekeeping counts.
        const QString unitId = c.args.at(1);
        const Unit &before = m.unitById(unitId);
        // Checked whole before anything changes: the core write below refuses nothing more.
        const bool form = c.body.contains(QLatin1String("quantity")) ||
                          c.body.contains(QLatin1String("amenities")) ||
                          c.body.contains(QLatin1String("rules"));
        // Permission is demanded only when quantity, amenities or rules appear; a body with only
        // photos, descriptions or housekeeping goes on without this check.
        if (form)
            requirePermission(QStringLiteral("units.edit"));
        const QJsonObject changes = UnitsState::checkedForm(c.body, false);
        // Absent or non-integer values fall back to the unit's current figures, so a body that
        // changes only dirty is checked against the stored quantity and cleaning.
        const qint64 quantity = c.body.value(QLatin1String("quantity")).toInteger(before.quantity);
        const QJsonObject hk = c.body.value(QLatin1String("housekeeping")).toObject();
        const qint64 cleaning = hk.value(QLatin1String("cleaning")).toInteger(before.cleaning);
        const qint64 dirty = hk.value(QLatin1String("dirty")).toInteger(before.dirty);
        // Copies in maintenance count against the quantity too: with quantity 3 and 1 in
        // maintenance, cleaning 1 and dirty 1 pass, but cleaning 1 and dirty 2 (a total of 4) are
        // refused.
        if (cleaning < 0 || dirty < 0 || cleaning + dirty + before.maintenance > quantity)
            throw Refusal{400, QStringLiteral("INVALID_HOUSEKEEPING"),
                          QStringLiteral("more copies cleaning and dirty than the unit has")};
        // The market is edited before the core handler runs, and the extras are merged only after
        // it returns, so a refusal from the core handler leaves the stored extras unchanged.
        m.editUnit(unitId, c.body);
        const QJsonObject unit = below(c).toObject();
        st.merge(unitId, changes);
        return st.decorated(unit);
    };

    // Captures edit by value after it was wrapped, so the photo step below goes through the same
    // checks and decoration.
    route("POST", "organizations/{}/stay/units", [this, &st, &m, edit](const Call &c) {
        requirePermission(QStringLiteral("units.edit"));
        // withAddress is true only here, so an address can be set only when the unit is created.
        const QJsonObject changes = UnitsState::checkedForm(c.body, true);
        const QJsonValue photos = c.body.value(QLatin1String("photos"));
        // The unit and its extras are stored before the photo step, so a refusal from that step
        // leaves them in place.
        const QString id = m.createUnit(c.body);
        st.merge(id, changes);
        // The photos are kept where every unit's are, through the edit route.
        Call photosCall = c;
        // The args become the organization and the new id, matching the edit route's segments;
        // with no photos in the body, an empty list is sent.
        photosCall.args = QStringList{c.args.value(0), id};
        photosCall.body = QJsonObject{{QStringLiteral("photos"), photos.toArray()}};
        // The reply is the edit handler's decorated unit, so it already includes the merged
        // extras.
        return edit(photosCall);
    });
}

} // namespace devserver
