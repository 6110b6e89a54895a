/*
 * Checks the localisation tables. It covers plural categories per language and how pluralPick
 * chooses and fills a phrase. It also checks the minimum-stay sentence and the lookup of tables by
 * language code, including the Arabic fallback. The remaining tests cover error texts by code, a
 * directional isolate around an Arabic number, that every text exists in each language, and
 * booking status labels. pluralCategory and pluralPick are tested together, so a change to one
 * rule shows in both.
 */
#include "l10n/app_l10n.h"
#include "l10n/plural.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Each phrase equals its category's name, so whatever pluralPick returns names the category it
// chose.
const PluralPhrases kAllCategories{.zero = u"zero"_s,
                                   .one = u"one"_s,
                                   .two = u"two"_s,
                                   .few = u"few"_s,
                                   .many = u"many"_s,
                                   .other = u"other"_s};
} // namespace

class TestAppL10n : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void categories_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("category");
        // Arabic maps 0 to zero, 1 to one and 2 to two.
        QTest::newRow("ar 0") << u"ar"_s << qint64(0) << u"zero"_s;
        QTest::newRow("ar 1") << u"ar"_s << qint64(1) << u"one"_s;
        QTest::newRow("ar 2") << u"ar"_s << qint64(2) << u"two"_s;
        // From 3 through 10 the category is few, and from 11 through 99 it is many.
        QTest::newRow("ar 3") << u"ar"_s << qint64(3) << u"few"_s;
        QTest::newRow("ar 10") << u"ar"_s << qint64(10) << u"few"_s;
        QTest::newRow("ar 11") << u"ar"_s << qint64(11) << u"many"_s;
        QTest::newRow("ar 99") << u"ar"_s << qint64(99) << u"many"_s;
        // 100 through 102 fall to other. The rule then repeats on the last two digits: 103 % 100 =
        // 3 gives few.
        QTest::newRow("ar 100") << u"ar"_s << qint64(100) << u"other"_s;
        QTest::newRow("ar 102") << u"ar"_s << qint64(102) << u"other"_s;
        QTest::newRow("ar 103") << u"ar"_s << qint64(103) << u"few"_s;
        // French counts 0 as one, English counts it as other.
        QTest::newRow("fr 0") << u"fr"_s << qint64(0) << u"one"_s;
        QTest::newRow("fr 1") << u"fr"_s << qint64(1) << u"one"_s;
        QTest::newRow("fr 2") << u"fr"_s << qint64(2) << u"other"_s;
        QTest::newRow("en 0") << u"en"_s << qint64(0) << u"other"_s;
        QTest::newRow("en 1") << u"en"_s << qint64(1) << u"one"_s;
        QTest::newRow("en 21") << u"en"_s << qint64(21) << u"other"_s;
    }
    void categories()
    {
        QFETCH(QString, language);
        QFETCH(qint64, n);
        QFETCH(QString, category);
        QCOMPARE(pluralCategory(language, n), category);
        // Exactly 1 and 2 take their own phrases first; see precedenceAndFallback.
        if (n != 1 && n != 2)
            QCOMPARE(pluralPick(language, n, kAllCategories), category);
    }

    // Precedence and fallback are checked apart from the category rules.
    void precedenceAndFallback()
    {
        // "two" is used for exactly 2 even where the language has no such category.
        QCOMPARE(pluralPick(u"en"_s, 2, {.two = u"pair"_s, .other = u"{n} x"_s}), u"pair"_s);
        // A category with no phrase of its own takes "other", with the count in ASCII digits.
        QCOMPARE(pluralPick(u"ar"_s, 0, {.one = u"a"_s, .other = u"{n} b"_s}), u"0 b"_s);
        // A large count is written as plain ASCII digits with no group separators.
        QCOMPARE(pluralPick(u"ar"_s, 1234567, {.other = u"{n}"_s}), u"1234567"_s);
    }

    void minNights_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("text");
        const QString en = u"Minimum stay for this unit: "_s;
        const QString fr = u"Séjour minimum pour cette unité : "_s;
        const QString ar = u"أقل مدة إقامة لهذه الوحدة: "_s;
        QTest::newRow("en 1") << u"en"_s << qint64(1) << en + u"1 night."_s;
        QTest::newRow("en 2") << u"en"_s << qint64(2) << en + u"2 nights."_s;
        QTest::newRow("en 0") << u"en"_s << qint64(0) << en + u"0 nights."_s;
        QTest::newRow("fr 1") << u"fr"_s << qint64(1) << fr + u"1 nuit."_s;
        QTest::newRow("fr 0 is one") << u"fr"_s << qint64(0) << fr + u"1 nuit."_s;
        QTest::newRow("fr 5") << u"fr"_s << qint64(5) << fr + u"5 nuits."_s;
        // For Arabic 1 and 2 the phrase is written in words, with no digit.
        QTest::newRow("ar 1") << u"ar"_s << qint64(1) << ar + u"ليلة واحدة."_s;
        QTest::newRow("ar 2") << u"ar"_s << qint64(2) << ar + u"ليلتان."_s;
        // For Arabic the few rows use a different noun form than the rows labelled other.
        QTest::newRow("ar 3 few") << u"ar"_s << qint64(3) << ar + u"3 ليالٍ."_s;
        QTest::newRow("ar 10 few") << u"ar"_s << qint64(10) << ar + u"10 ليالٍ."_s;
        // 11, which pluralCategory calls many, and 0, which it calls zero, read with the same
        // wording as 100.
        QTest::newRow("ar 11 other") << u"ar"_s << qint64(11) << ar + u"11 ليلة."_s;
        QTest::newRow("ar 0 other") << u"ar"_s << qint64(0) << ar + u"0 ليلة."_s;
        QTest::newRow("ar 100 other") << u"ar"_s << qint64(100) << ar + u"100 ليلة."_s;
        // 105 % 100 = 5, so it takes the few phrase again.
        QTest::newRow("ar 105 few") << u"ar"_s << qint64(105) << ar + u"105 ليالٍ."_s;
    }
    void minNights()
    {
        QFETCH(QString, language);
        QFETCH(qint64, n);
        QFETCH(QString, text);
        QCOMPARE(lookupAppL10n(language)->pickMinNights(n), text);
    }

    void lookup()
    {
        for (const QString &code : {u"ar"_s, u"fr"_s, u"en"_s}) {
            QCOMPARE(lookupAppL10n(code)->localeName(), code);
            QCOMPARE(AppL10n::forLanguage(code).localeName(), code);
        }
        // lookupAppL10n throws std::invalid_argument for an unknown or empty code. forLanguage and
        // of(nullptr) fall back to the Arabic table instead.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, lookupAppL10n(u"de"_s));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, lookupAppL10n(QString()));
        QCOMPARE(AppL10n::forLanguage(u"de"_s).localeName(), u"ar"_s);
        QCOMPARE(AppL10n::of(nullptr).localeName(), u"ar"_s);
    }

    void errors_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("fr");
        QTest::addColumn<QString>("ar");
        QTest::newRow("network")
            << u"NETWORK"_s << u"Cannot reach the server. Make sure it is running."_s
            << u"Impossible de joindre le serveur. Vérifiez qu'il est démarré."_s
            << u"تعذّر الاتصال بالخادم. تأكد أنه يعمل."_s;
        QTest::newRow("last entry")
            << u"INVALID_STATE"_s << u"Not allowed in the current booking state."_s
            << u"Action impossible dans cet état."_s
            << u"لا يصح هذا الإجراء في حالة الحجز الحالية."_s;
        const QString en = u"An unexpected error occurred."_s;
        const QString fr = u"Une erreur inattendue est survenue."_s;
        const QString ar = u"حدث خطأ غير متوقع."_s;
        // These codes have no text of their own and all get the generic text: a client code, a
        // derived status code, lower case and empty.
        QTest::newRow("client's own code") << u"UNAUTHORIZED"_s << en << fr << ar;
        QTest::newRow("refresh") << u"REFRESH_UNAVAILABLE"_s << en << fr << ar;
        QTest::newRow("status code") << u"HTTP_502"_s << en << fr << ar;
        // Codes are compared case-sensitively, so "network" is not NETWORK.
        QTest::newRow("compared exactly") << u"network"_s << en << fr << ar;
        QTest::newRow("empty") << QString() << en << fr << ar;
    }
    void errors()
    {
        QFETCH(QString, code);
        QFETCH(QString, en);
        QFETCH(QString, fr);
        QFETCH(QString, ar);
        QCOMPARE(errorText(AppL10n::forLanguage(u"en"_s), code), en);
        QCOMPARE(errorText(AppL10n::forLanguage(u"fr"_s), code), fr);
        QCOMPARE(errorText(AppL10n::forLanguage(u"ar"_s), code), ar);
    }

    void arabicNumbersAreIsolated()
    {
        // The number is wrapped in U+2066 and U+2069, a left-to-right isolate, so it keeps its
        // order inside the Arabic sentence.
        QCOMPARE(errorText(AppL10n::forLanguage(u"ar"_s), u"STAY_TOO_LONG"_s),
                 u"أقصى مدة للحجز \u206629\u2069 ليلة. للكراء الشهري استعمل Lodmira."_s);
    }

    // Every text exists in the three languages.
    void tablesHoldEveryLanguage()
    {
        // Each language's text of each entry must be non-null and not blank; the key is printed on
        // failure.
        for (auto it = AppL10n::texts().cbegin(); it != AppL10n::texts().cend(); ++it) {
            for (const char16_t *text : it.value())
                QVERIFY2(text && !QString::fromUtf16(text).trimmed().isEmpty(),
                         qPrintable(it.key()));
        }
        for (const char *language : {"ar", "fr", "en"}) {
            const AppL10n &table = AppL10n::forLanguage(QString::fromLatin1(language));
            // Walks BookingStatus as integers from 0 through noShow, so each value in that range
            // needs a non-empty name.
            for (int s = 0; s <= static_cast<int>(BookingStatus::noShow); ++s)
                QVERIFY(!table.bookingStatusName(static_cast<BookingStatus>(s)).isEmpty());
        }
    }

    void statuses_data()
    {
        QTest::addColumn<QString>("wire");
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("fr");
        QTest::addColumn<QString>("ar");
        QTest::newRow("requested")
            << u"REQUESTED"_s << u"Awaiting reply"_s << u"En attente"_s << u"بانتظار ردّك"_s;
        QTest::newRow("confirmed")
            << u"CONFIRMED"_s << u"Confirmed"_s << u"Confirmée"_s << u"مؤكد"_s;
        QTest::newRow("declined") << u"DECLINED"_s << u"Declined"_s << u"Refusée"_s << u"مرفوض"_s;
        QTest::newRow("expired") << u"EXPIRED"_s << u"Expired"_s << u"Expirée"_s
                                 << u"انتهت المهلة"_s;
        QTest::newRow("cancelled") << u"CANCELLED"_s << u"Cancelled"_s << u"Annulée"_s << u"ملغى"_s;
        QTest::newRow("checked in")
            << u"CHECKED_IN"_s << u"Checked in"_s << u"Sur place"_s << u"مقيم"_s;
        QTest::newRow("completed")
            << u"COMPLETED"_s << u"Completed"_s << u"Terminée"_s << u"مكتمل"_s;
        QTest::newRow("no-show") << u"NO_SHOW"_s << u"No-show"_s << u"Absent"_s << u"لم يحضر"_s;
    }
    void statuses()
    {
        QFETCH(QString, wire);
        QFETCH(QString, en);
        QFETCH(QString, fr);
        QFETCH(QString, ar);
        // parseStatus turns the wire name into the enum, and statusLabel gives the label per
        // language.
        const BookingStatus status = parseStatus(wire);
        QCOMPARE(statusLabel(AppL10n::forLanguage(u"en"_s), status), en);
        QCOMPARE(statusLabel(AppL10n::forLanguage(u"fr"_s), status), fr);
        QCOMPARE(statusLabel(AppL10n::forLanguage(u"ar"_s), status), ar);
    }
};

// Runs without a GUI because no test here creates widgets.
QTEST_GUILESS_MAIN(TestAppL10n)
#include "tst_app_l10n.moc"
