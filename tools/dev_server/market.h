#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QRandomGenerator>
#include <QString>

#include <functional>
#include <optional>

// The development server's marketplace: one demo property held in memory, its units, bookings,
// blocks and payments, with the JSON the client reads and the changes its actions make. Days are
// the property's ("YYYY-MM-DD", UTC+1). Nothing is stored on disk.
namespace devserver {

// A refusal, answered as {"error": {"code", "message"}} with the HTTP status.
struct Refusal
{
    int status;
    QString code;
    QString message;
};

// The day named `key` in a request's query as a day number; a VALIDATION refusal when it is
// missing or no day.
qint64 queryDay(const QMap<QString, QString> &query, const char *key);

// The current time in UTC; tests move it.
using Clock = std::function<QDateTime()>;

struct Unit
{
    QString id;
    QString nameAr;
    QString nameFr;
    QString nameEn;
    QString category;
    qint64 maxGuests = 2;
    qint64 quantity = 1;
    qint64 priceMinor = 0;
    qint64 minNights = 1;
    QString bookingMode;
    bool active = true;
    // Copies in each housekeeping state; the others are clean.
    qint64 cleaning = 0;
    qint64 dirty = 0;
    qint64 maintenance = 0;
    // Pricing beyond the nightly price.
    std::optional<qint64> baseGuests;
    qint64 extraGuestFeeMinor = 0;
    qint64 weeklyDiscountBp = 0;
    qint64 taxPerGuestNightMinor = 0;

    qint64 clean() const { return quantity - cleaning - dirty - maintenance; }
};

struct Stay
{
    QString id;
    qint64 number = 0;
    QString unitId;
    QString checkIn;
    QString checkOut;
    qint64 guests = 1;
    qint64 listMinor = 0;
    qint64 discountMinor = 0;
    std::optional<QString> discountKind;
    std::optional<qint64> discountValue;
    qint64 totalMinor = 0;
    qint64 depositMinor = 0;
    qint64 commissionMinor = 0;
    QString status;
    QString source;
    QString guestName;
    QString guestPhone;
    std::optional<QString> reason;
    std::optional<QString> payPlan;
    std::optional<QString> reference;
    std::optional<QString> originalCheckOut;
    std::optional<qint64> originalTotalMinor;
    qint64 earlyRetainedMinor = 0;
    qint64 earlyWaivedMinor = 0;
    std::optional<QString> earlyWaiveReason;
    std::optional<QDateTime> respondBy;
    QDateTime createdAt;
    bool depositRefunded = false;
    std::optional<QString> note; // the property's internal note
};

struct Block
{
    QString id;
    QString unitId;
    QString from;
    QString to;
    qint64 units = 1;
    std::optional<QString> reason;
};

struct Payment
{
    QString bookingId;
    QString day;
    qint64 amountMinor = 0;
};

// The bookings list query as the client sends it.
struct StayFilter
{
    QString from;
    QString to;
    QStringList statuses; // empty: every status
    bool desc = false;
    QString q;
};

class Market
{
public:
    static const QString kOrgId;
    // How long a guest's request waits for the host's answer before it expires.
    static constexpr qint64 kRespondMinutes = 60;
    // The highest nightly price or fee the marketplace takes (one million dinars).
    static constexpr qint64 kMaxPriceMinor = 100000000;
    static constexpr qint64 kMaxWeeklyDiscountBp = 9000;

    // Builds the demo property around today's date of `clock`.
    explicit Market(Clock clock, quint32 seed = 2026);

    QDateTime now() const { return m_clock(); }
    QString today() const;

    // Expires the requests whose answer deadline has passed.
    void settle();

    // Reads.
    QJsonArray organizations() const;
    QJsonObject profile() const;
    QJsonObject summary() const;
    QJsonArray units() const;
    QJsonArray blocks(const QString &unitId) const;
    QJsonArray stays(const StayFilter &filter) const;
    // {"configured": false} after clearSettings() until the next save.
    QJsonObject settings() const;
    QJsonArray rules() const { return m_rules; }
    // The signed-in member's role and permissions: an owner with all of them unless a test set
    // others.
    QJsonObject member() const { return m_member; }
    void setMember(const QJsonObject &member) { m_member = member; }
    // Refuses (403 FORBIDDEN) a change that the member's permissions do not allow.
    void require(const QString &permission) const;
    QJsonArray rooms() const;

    // Front-desk actions; each throws Refusal when it does not apply.
    void confirm(const QString &id);
    void decline(const QString &id, const QString &reason);
    void checkIn(const QString &id);
    void noShow(const QString &id);
    void complete(const QString &id);
    void ownerCancel(const QString &id, const QString &reason);
    QJsonObject addBlock(const QString &unitId, const QJsonObject &body);
    void removeBlock(const QString &unitId, const QString &blockId);
    QJsonObject quote(const QJsonObject &body) const;
    QJsonObject createOwnerBooking(const QJsonObject &body);
    QJsonObject earlyDeparturePreview(const QString &id, const QJsonObject &body) const;
    void earlyDeparture(const QString &id, const QJsonObject &body);
    QJsonObject updateUnit(const QString &unitId, const QJsonObject &body);
    void setHousekeeping(const QString &unitId, qint64 cleaning, qint64 dirty);
    void saveSettings(const QJsonObject &body);
    // The property as one that has never set its policy.
    void clearSettings() { m_configured = false; }
    // baseGuests (null clears), extraGuestFeeMinor, weeklyDiscountBp, taxPerGuestNightMinor;
    // a key left out keeps its value.
    void setPricing(const QString &unitId, const QJsonObject &body);
    // The unit, or a NOT_FOUND refusal.
    const Unit &unitById(const QString &id) const { return unit(id); }
    QJsonArray saveRules(const QJsonObject &body);
    // The property's place on the map: `lat`, `lng` and `address` (settings.edit).
    void saveLocation(const QJsonObject &body);

    // The booking file: money taken or given back at the desk (a refund is negative), changes
    // of a running stay, and the internal note.
    void recordPayment(const QString &bookingId, qint64 signedMinor);
    qint64 paidMinor(const QString &bookingId) const { return paid(bookingId); }
    void modify(const QString &id, const QJsonObject &body);
    void setNote(const QString &id, const std::optional<QString> &note);

    // A new guest request on a free unit taking requests; none when nothing is free.
    std::optional<Stay> addRequest();

    // What the back-office routes read: the units and stays in the order they were made, and
    // what a booking has been paid.
    const QList<Unit> &unitList() const { return m_units; }
    const QList<Stay> &stayList() const { return m_stays; }
    qint64 paidFor(const QString &bookingId) const { return paid(bookingId); }

    const Stay *findStay(const QString &id) const;
    QString unitName(const QString &unitId) const;
    QJsonObject unitNames(const QString &unitId) const;

    // Tests of the housekeeping page need units of several copies; the demo's have one each.
    void setUnitQuantity(const QString &unitId, qint64 quantity);
    // Tests and screenshots of long names: the unit's names in Arabic, French and English.
    void setUnitNames(const QString &unitId, const QString &ar, const QString &fr,
                      const QString &en);
    // Gives the unit names of 150 characters in each language, words and spaces as a long name
    // typed by a partner has.
    void lengthenUnitNames(const QString &unitId);

    // The unit form's writes; each refuses as the marketplace would (VALIDATION, UNIT_EXISTS,
    // UNIT_HAS_BOOKINGS) before it changes anything. A new unit takes its name, category,
    // counts, price and mode from the body and gives its id; an edit changes the French and
    // English names, counts, price, mode and whether the unit is bookable (a key left out keeps
    // its value). Photos and housekeeping are not theirs.
    QString createUnit(const QJsonObject &body);
    void editUnit(const QString &unitId, const QJsonObject &body);

private:
    struct Priced
    {
        const Unit *unit = nullptr;
        qint64 first = 0; // day numbers
        qint64 end = 0;
        qint64 guests = 0;
        qint64 listMinor = 0;
        qint64 discountMinor = 0;
        std::optional<QString> discountKind;
        std::optional<qint64> discountValue;
    };
    struct EarlyPrice
    {
        QJsonObject preview;
        qint64 departure = 0;
        qint64 newTotal = 0;
        qint64 retained = 0;
        qint64 waived = 0;
    };

    static QJsonObject ownerMember();
    void buildDemo();
    Stay &addStay(const Unit &unit, qint64 first, qint64 end, const QString &status,
                  const QString &source, const QDateTime &createdAt);
    void pay(const Stay &stay, qint64 amountMinor, const QString &day);
    qint64 paid(const QString &bookingId) const;
    QJsonObject stayJson(const Stay &stay) const;
    Stay &stay(const QString &id);
    const Unit &unit(const QString &id) const;
    Unit &unit(const QString &id);
    // Copies of `unitId` taken on night `night`, leaving out booking `except`.
    qint64 taken(const QString &unitId, qint64 night, const QString &except = {}) const;
    bool isFree(const Unit &unit, qint64 first, qint64 end, qint64 copies = 1) const;
    Priced price(const QJsonObject &body) const;
    EarlyPrice early(const Stay &stay, const QJsonObject &body) const;
    void requireStatus(const Stay &stay, const QString &status) const;
    // A request still open to an answer (its deadline cleared), or a refusal.
    Stay &awaitingAnswer(const QString &id);
    // A confirmed stay whose arrival day has come, or a refusal.
    Stay &arrivingToday(const QString &id);
    qint64 todayNumber() const;

    Clock m_clock;
    QJsonObject m_member = ownerMember();
    QRandomGenerator m_random;
    QList<Unit> m_units;
    QList<Stay> m_stays;
    QList<Block> m_blocks;
    QList<Payment> m_payments;
    QList<QString> m_ownerCancellations; // days
    QJsonArray m_rules;
    bool m_configured = true;
    QString m_policy = QStringLiteral("MEDIUM");
    qint64 m_depositBp = 2000;
    QString m_checkInTime = QStringLiteral("14:00");
    QString m_checkOutTime = QStringLiteral("12:00");
    qint64 m_nextNumber = 1041;
    qint64 m_nextBlock = 1;
    double m_lat = 36.5921;
    double m_lng = 2.4476;
    QString m_address = QStringLiteral("Route de la Corniche, Tipaza");
    int m_guestTurn = 0;
};

} // namespace devserver
