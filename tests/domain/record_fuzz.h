/*
 * Pushes one arbitrary object through every table reader and then through hand-written blocks.
 * Each block reads a record type that has derived behaviour and calls that behaviour, so values
 * that parse but upset later code still run. Each block goes through attempt on its own, so one
 * rejection does not skip the rest. The deletion, points-loss and label parsers and parseInstant
 * run outside attempt, so any exception they raise escapes.
 */
#pragma once

// Feeds one JSON object to every record reader and to what is computed from the records.
// Anything but a FormatError escaping from here is a fault. Shared by the random-input test and
// the libFuzzer target.

#include "domain/deletion_records.h"
#include "domain/format_error.h"
#include "domain/localized_name.h"
#include "domain/stay_days.h"
#include "record_readers.h"

namespace records {

// Swallows only FormatError; any other exception propagates to the caller, the random-input test
// or the fuzzer.
template <typename F> void attempt(F &&f)
{
    try {
        f();
    } catch (const FormatError &) {
    }
}

inline void exerciseEverything(const QJsonObject &o)
{
    // Static, so the table and the base unit are built once per process rather than once per
    // input.
    static const QList<ReaderCase> cases = readerCases();
    static const StayUnit unit = StayUnit::fromJson(parseObject(kUnit));
    for (const ReaderCase &c : cases)
        attempt([&] { c.read(o); });

    attempt([&] {
        const Booking b = Booking::fromJson(o);
        (void)b.netMinor();
        (void)b.guestLabel();
        // The sample unit is copied and given the booking's unitId, and the booking is passed
        // twice as a duplicate.
        StayUnit sameUnit = unit;
        sameUnit.id = b.unitId;
        const NightSet full = fullNights(sameUnit, {b, b}, {});
        // The second entry takes in - 1 and in + 1, an empty label and no booking, so two entries
        // near the same day are laid out together.
        const qint64 in = dayNumber(b.checkIn);
        (void)rangeFree(in, dayNumber(b.checkOut), full);
        (void)lastCheckOut(in, full);
        (void)ymdOf(in);
        (void)layoutBars({{in, dayNumber(b.checkOut), b.guestLabel(), b, false},
                          {in - 1, in + 1, QString(), std::nullopt, true}});
    });
    attempt([&] {
        const StayBlock b = StayBlock::fromJson(o);
        (void)fullNights(unit, {}, {b});
    });
    attempt([&] {
        const StayUnit u = StayUnit::fromJson(o);
        for (const char *lang : {"ar", "fr", "en"})
            (void)u.nameFor(QLatin1String(lang));
        (void)fullNights(u, {}, {});
        for (const RuleSel &r : u.rules)
            (void)r.toJson();
    });
    attempt([&] { (void)Summary::fromJson(o).occupancyPercent(); });
    attempt([&] { (void)PropertyRef::fromJson(o).nameFor(QStringLiteral("fr")); });
    attempt([&] { (void)CatalogItem::fromJson(o).label(QStringLiteral("en")); });
    attempt([&] { (void)Conversation::fromJson(o).unitNameFor(QStringLiteral("en")); });
    attempt([&] { (void)GuestEntry::fromJson(o).toJson(); });
    attempt([&] { (void)StaySettings::fromJson(o); });
    attempt([&] {
        const StayReport r = StayReport::fromJson(o);
        for (const QString &key : o.keys()) {
            const QByteArray k = key.toUtf8();
            // Each accessor is attempted on its own, so a type mismatch in one still lets the
            // others run; k outlives the three calls that use its pointer.
            attempt([&] { (void)r.n(k.constData()); });
            attempt([&] { (void)r.list(k.constData()); });
            attempt([&] { (void)r.map(k.constData()); });
        }
    });
    attempt([&] {
        const Portfolio p = Portfolio::fromJson(o);
        for (const QString &key : p.total().keys())
            attempt([&] { (void)p.t(key.toUtf8().constData(), "occupancyBp"); });
    });
    attempt([&] { (void)parseChallenge(o); });
    attempt([&] {
        // A fixed list of paid amounts, zero included, is fed to bonus, and each tier value is fed
        // to percent.
        const RewardsTiers tiers = RewardsAccount::fromJson(o).tiers;
        for (const qint64 paid :
             {qint64(0), qint64(1), qint64(49999), qint64(50000), qint64(99999), qint64(100000)})
            (void)tiers.bonus(paid);
        for (const qint64 bp : {tiers.underHalfBp, tiers.halfToFullBp, tiers.fullBp})
            (void)RewardsTiers::percent(bp);
    });
    attempt([&] {
        const HelpState help = HelpState::fromJson(o);
        (void)help.support.telUri();
        (void)help.support.whatsappUri();
    });
    attempt([&] { (void)InviteInfo::fromJson(o).welcomeFor(QStringLiteral("fr")); });
    attempt([&] { (void)PhoneTrustStatus::fromJson(o).partnerNeedsConfirm(); });
    (void)parseDeletionOutcome(o);
    (void)previewBlockers(o);
    (void)DeletionPreviewInfo::parse(o, QStringLiteral("+213555123456"));
    (void)PointsLossQuestion::parse(o);
    (void)unitLabelOf(o, QStringLiteral("fr"));
    // Every top-level string value is also tried as a day number and as an instant.
    for (const QJsonValue &v : o) {
        if (v.isString()) {
            attempt([&] { (void)ymdOf(dayNumber(v.toString())); });
            (void)json::parseInstant(v.toString());
        }
    }
}

} // namespace records
