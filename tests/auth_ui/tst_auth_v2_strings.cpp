/*
 * Checks the sign-in text tables and the helpers that put values into their sentences. It covers
 * each key's Arabic, French and English texts, the language fallback, the error-code lookups,
 * one-pass placeholder filling, wrapping values in left-to-right isolate marks, and splitting text
 * into isolated runs. The table and helper slots call AuthV2Strings, fillPlaceholders, ltrPart and
 * splitIsolates directly, several of them through QTest data rows. Only the last slot builds
 * widgets: BidiText labels in a parentless window whose layout direction it flips back and forth.
 * No slot relies on state left by another.
 */
#include "l10n/bidi_runs.h"
#include "l10n/tables/auth_v2_strings.h"
#include "l10n/text_table.h"
#include "ui/kit/bidi_text.h"
#include "ui/kit/label.h"
#include "ui/kit/other_labels.h"

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// U+2066 LEFT-TO-RIGHT ISOLATE and U+2069 POP DIRECTIONAL ISOLATE are the marks ltrPart puts
// around a value. They keep digits and phone numbers in their own order inside right-to-left text.
const QString LRI = u"\u2066"_s;
const QString PDI = u"\u2069"_s;
} // namespace

// QTest::addColumn can only carry types registered as metatypes, so a list of runs needs this
// declaration before it can be a data column.
Q_DECLARE_METATYPE(QList<IsolateRun>)
using Values = QMap<QString, QString>;

class TestAuthV2Strings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every key has its three texts, translated, not copied: only "Code" reads the same in French
    // and English.
    void tablesHoldEveryLanguage()
    {
        // Counts the keys whose French text equals the English one; exactly one such key is
        // allowed.
        int same = 0;
        // Each entry holds three UTF-16 texts indexed 0 Arabic, 1 French, 2 English, read here
        // with QString::fromUtf16.
        for (auto it = AuthV2Strings::texts().cbegin(); it != AuthV2Strings::texts().cend(); ++it) {
            const QString ar = QString::fromUtf16(it.value()[0]);
            const QString fr = QString::fromUtf16(it.value()[1]);
            const QString en = QString::fromUtf16(it.value()[2]);
            for (const QString &text : {ar, fr, en})
                QVERIFY2(!text.trimmed().isEmpty(), qPrintable(it.key()));
            // A copied English text would pass the empty check above, so Arabic must also differ
            // from English for every key.
            QVERIFY2(ar != en, qPrintable(it.key()));
            // The comparison is a bool, so it adds 0 or 1 to the count.
            same += fr == en;
        }
        QCOMPARE(same, 1);
        // Placeholders survive translation.
        for (const QString &key : {u"simWarn"_s, u"senderMismatch"_s, u"codeSentTo"_s,
                                   u"phoneChanged"_s, u"phoneConfirmed"_s}) {
            // These keys must keep the {phone} placeholder in all three languages; a placeholder
            // lost in translation would silently drop the number from the sentence.
            for (const char *language : {"ar", "fr", "en"})
                QVERIFY2(
                    AuthV2Strings::of(QString::fromLatin1(language))(key).contains(u"{phone}"_s),
                    qPrintable(key + u" "_s + QString::fromLatin1(language)));
        }
        // The countdown sentence must keep its {t} placeholder in every language.
        for (const char *language : {"ar", "fr", "en"})
            QVERIFY(AuthV2Strings::of(QString::fromLatin1(language))(u"expiresIn"_s)
                        .contains(u"{t}"_s));
    }

    // The "de" and empty rows expect the Arabic title, so an unknown or missing code falls back to
    // Arabic.
    void languageChoice_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::newRow("fr") << u"fr"_s << u"Confirmez votre numéro par SMS"_s;
        QTest::newRow("en") << u"en"_s << u"Confirm your number by SMS"_s;
        QTest::newRow("ar") << u"ar"_s << u"أكّد رقمك عبر رسالة SMS"_s;
        QTest::newRow("de") << u"de"_s << u"أكّد رقمك عبر رسالة SMS"_s;
        QTest::newRow("empty") << QString() << u"أكّد رقمك عبر رسالة SMS"_s;
    }

    void languageChoice()
    {
        QFETCH(QString, code);
        QFETCH(QString, title);
        QCOMPARE(AuthV2Strings::of(code).title(), title);
    }

    // An unknown key comes back as the key itself. error and changeError instead return nullopt
    // for codes they do not know, and NETWORK has its own errNetwork text rather than a table
    // entry.
    void lookupsAndFallbacks()
    {
        const AuthV2Strings &en = AuthV2Strings::of(u"en"_s);
        QCOMPARE(en(u"noSuchKey"_s), u"noSuchKey"_s);
        QCOMPARE(en.error(u"INVALID_LOGIN_CODE"_s),
                 u"Invalid or expired code. Ask your agent or the admin for a new one."_s);
        QCOMPARE(en.error(u"NETWORK"_s), std::nullopt);
        QCOMPARE(en.error(u""_s), std::nullopt);
        QCOMPARE(en.changeError(u"OTP_INVALID"_s), u"Wrong or expired code."_s);
        QCOMPARE(en.changeError(u"PHONE_IN_USE"_s), u"This number is linked to another account."_s);
        QCOMPARE(en.changeError(u"NOPE"_s), std::nullopt);
        QCOMPARE(en.errNetwork(), u"Could not connect. Check the internet and try again."_s);
        QCOMPARE(AuthV2Strings::of(u"fr"_s).back(), u"Retour"_s);
    }

    // Values reach the sentences wrapped in LRI…PDI. WRONG_RECEIVER gives a fixed sentence with no
    // number, while WRONG_SENDER and an empty code both give the sender sentence with the isolated
    // number.
    void valuesGoInIsolated()
    {
        const AuthV2Strings &en = AuthV2Strings::of(u"en"_s);
        QCOMPARE(en.simWarn(u"0555 12 34 56"_s),
                 u"Send from the registered SIM "_s + LRI + u"0555 12 34 56"_s + PDI +
                     u". On a dual-SIM phone, pick this SIM before sending."_s);
        QCOMPARE(en.expiresIn(u"1:15"_s), u"Expires in "_s + LRI + u"1:15"_s + PDI);
        QCOMPARE(en.mismatch(u"WRONG_RECEIVER"_s, u"0555"_s),
                 u"Your SMS reached another number. Send it to the number shown here."_s);
        for (const QString &code : {u"WRONG_SENDER"_s, QString()}) {
            QCOMPARE(en.mismatch(code, u"0555"_s),
                     u"Your SMS came from another number. Choose the SIM "_s + LRI + u"0555"_s +
                         PDI + u" in Messages and send again."_s);
        }
        // Already isolated values are not wrapped twice.
        QCOMPARE(en.codeSentTo(LRI + u"0555"_s + PDI),
                 u"We sent a code to "_s + LRI + u"0555"_s + PDI);
    }

    // One pass: a value is put in as it is, even when it looks like a placeholder itself.
    void placeholdersFilledOnce_data()
    {
        // In "From {from} to {to}" with from="{to}", the inserted "{to}" is not filled again,
        // giving "From {to} to B". A name with no value stays as it is. In "{{a}} {" only the
        // inner {a} is replaced, so the outer braces and the lone "{" remain text.
        QTest::addColumn<QString>("text");
        QTest::addColumn<Values>("values");
        QTest::addColumn<QString>("expected");
        QTest::newRow("value holds another placeholder")
            << u"From {from} to {to}"_s << Values{{u"from"_s, u"{to}"_s}, {u"to"_s, u"B"_s}}
            << u"From {to} to B"_s;
        QTest::newRow("value holds its own placeholder")
            << u"{a}!"_s << Values{{u"a"_s, u"{a}{a}"_s}} << u"{a}{a}!"_s;
        QTest::newRow("repeated") << u"{a}-{a}"_s << Values{{u"a"_s, u"x"_s}} << u"x-x"_s;
        QTest::newRow("no value stays") << u"{a} {b}"_s << Values{{u"a"_s, u"x"_s}} << u"x {b}"_s;
        QTest::newRow("stray braces") << u"{{a}} {"_s << Values{{u"a"_s, u"x"_s}} << u"{x} {"_s;
    }

    void placeholdersFilledOnce()
    {
        QFETCH(QString, text);
        QFETCH(Values, values);
        QFETCH(QString, expected);
        QCOMPARE(fillPlaceholders(text, values), expected);
    }

    // ltrPart first removes any LRI or PDI already in the value, then wraps it once. For example,
    // "a"+LRI+"b"+PDI+PDI+"c" becomes LRI+"abc"+PDI, and an empty value still gets the pair.
    void ltrPartWrapsOnce()
    {
        QCOMPARE(ltrPart(u"0555"_s), LRI + u"0555"_s + PDI);
        QCOMPARE(ltrPart(ltrPart(u"0555"_s)), LRI + u"0555"_s + PDI);
        QCOMPARE(ltrPart(u"a"_s + LRI + u"b"_s + PDI + PDI + u"c"_s), LRI + u"abc"_s + PDI);
        QCOMPARE(ltrPart(QString()), LRI + PDI);
    }

    // Each run is a (text, isolated) pair. An LRI opens an isolated run that ends at the next PDI
    // or at the end of the text, and an empty isolate yields no run. A second LRI inside an
    // isolate stays as text, and a PDI with no open LRI is kept as ordinary text.
    void splitIsolates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<IsolateRun>>("runs");
        QTest::newRow("empty") << QString() << QList<IsolateRun>{};
        QTest::newRow("no marks") << u"abc"_s << QList<IsolateRun>{{u"abc"_s, false}};
        QTest::newRow("one isolate")
            << u"a"_s + LRI + u"12"_s + PDI + u"b"_s
            << QList<IsolateRun>{{u"a"_s, false}, {u"12"_s, true}, {u"b"_s, false}};
        QTest::newRow("unclosed") << u"a"_s + LRI + u"12"_s
                                  << QList<IsolateRun>{{u"a"_s, false}, {u"12"_s, true}};
        QTest::newRow("empty isolate")
            << u"a"_s + LRI + PDI + u"b"_s << QList<IsolateRun>{{u"a"_s, false}, {u"b"_s, false}};
        QTest::newRow("isolate first")
            << LRI + u"1"_s + PDI + u"x"_s << QList<IsolateRun>{{u"1"_s, true}, {u"x"_s, false}};
        QTest::newRow("no nesting")
            << LRI + u"1"_s + LRI + u"2"_s + PDI + u"3"_s
            << QList<IsolateRun>{{u"1"_s + LRI + u"2"_s, true}, {u"3"_s, false}};
        QTest::newRow("stray closing mark")
            << u"a"_s + PDI + u"b"_s << QList<IsolateRun>{{u"a"_s + PDI + u"b"_s, false}};
    }

    void splitIsolates()
    {
        QFETCH(QString, text);
        QFETCH(QList<IsolateRun>, runs);
        // The global qualifier selects the free function rather than this slot, which has the same
        // name.
        QCOMPARE(::splitIsolates(text), runs);
    }

    void bidiTextReadsWithoutMarks()
    {
        QWidget window;
        window.setLayoutDirection(Qt::RightToLeft);
        auto *plain = new BidiText(u"نص عادي"_s, &window);
        QCOMPARE(plain->text(), u"نص عادي"_s);
        QCOMPARE(plain->textFormat(), Qt::PlainText);
        QCOMPARE(plain->accessibleName(), u"نص عادي"_s);

        // The accessible name drops the isolate marks, so a screen reader hears only the words and
        // the number.
        auto *isolated = new BidiText(u"أرسل من "_s + ltrPart(u"0555 12 34 56"_s), &window);
        QCOMPARE(isolated->accessibleName(), u"أرسل من 0555 12 34 56"_s);
        // On the window's start side, whatever the text's own direction.
        auto *digits = new BidiText(ltrPart(u"12:30"_s), &window);
        // AlignAbsolute makes "right" mean right whatever the direction. The widget must therefore
        // recompute its alignment when the window's direction changes, which the flip on the next
        // line checks.
        QCOMPARE(digits->alignment(), Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        window.setLayoutDirection(Qt::LeftToRight);
        QCOMPARE(digits->alignment(), Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
        // One centred on purpose stays centred when the direction changes again.
        BidiText *centred = centredLabel(ltrPart(u"12:30"_s), &window);
        window.setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(centred->alignment(), Qt::AlignCenter);
        // So does the one label that its screen centred (an empty list's note).
        BidiText *note = label(u"لا شيء"_s, QmTextStyle::bodyMedium, 0, Wrap::no, &window);
        note->setAlignment(Qt::AlignCenter);
        window.setLayoutDirection(Qt::LeftToRight);
        QCOMPARE(note->alignment(), Qt::AlignCenter);
        window.setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(note->alignment(), Qt::AlignCenter);
        QCOMPARE(digits->alignment(), Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        // Markup is shown as typed.
        auto *markup = new BidiText(u"<b>x</b>"_s, &window);
        // With plain-text format, tags such as <b> are displayed literally and never parsed as
        // rich text.
        QCOMPARE(markup->textFormat(), Qt::PlainText);
    }
};

// QTEST_MAIN builds the QApplication that the widgets in bidiTextReadsWithoutMarks need.
QTEST_MAIN(TestAuthV2Strings)
#include "tst_auth_v2_strings.moc"
