#include "l10n/tables/units_texts.h"
#include "l10n/ui_language.h"
#include "ui/ops/units/trait_checklists.h"
#include "ui/ops/units/units_logic.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

// The amenity and rule checklists over small catalogues: grouping, labels by language, what
// they report on each tick, untick and value edit, and the photo order of the unit form.
class TestTraitChecklists : public QObject
{
    Q_OBJECT

    static CatalogItem item(const QString &code, const QString &category,
                            const QString &valueKind = QStringLiteral("NONE"),
                            json::NameMap names = {})
    {
        if (names.isEmpty())
            names = {{"ar", "ع " + code}, {"fr", "f " + code}, {"en", "e " + code}};
        return CatalogItem{code, names, category, code.toLower(), valueKind};
    }

    // POLICY, PROHIBITED, POLICY: two groups, POLICY first.
    static QList<CatalogItem> rules()
    {
        return {item("ID_REQUIRED", "POLICY"), item("NO_PETS", "PROHIBITED"),
                item("MIN_AGE", "POLICY", "NUMBER"), item("QUIET_HOURS", "VIEWS", "TEXT")};
    }

    static QStringList titles(const QWidget &list)
    {
        QStringList out;
        for (auto *l : list.findChildren<QLabel *>()) {
            if (l->objectName().startsWith(u"trait-group-"))
                out << l->text();
        }
        return out;
    }

    static void tick(QWidget &list, const QString &key, bool on)
    {
        auto *box = list.findChild<QCheckBox *>(key);
        QVERIFY2(box, qPrintable(key));
        box->setChecked(on);
    }

private Q_SLOTS:
    void init() { applyUiLanguage(QStringLiteral("en")); }

    // Groups in the order their categories first come, items in catalogue order; a category
    // the table does not know is titled with its code.
    void groups()
    {
        const QList<CatalogGroup> groups = catalogGroups(rules());
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups[0].category, QStringLiteral("POLICY"));
        QCOMPARE(groups[0].items.size(), 2);
        QCOMPARE(groups[0].items[1].code, QStringLiteral("MIN_AGE"));
        QCOMPARE(groups[1].category, QStringLiteral("PROHIBITED"));
        RuleChecklist list(rules(), {}, {});
        QCOMPARE(titles(list), QStringList({"Organisation", "Prohibited", "VIEWS"}));
        QCOMPARE(traitCategoryLabel("ar", "WELLNESS"), QStringLiteral("العافية والترفيه"));
        QCOMPARE(traitCategoryLabel("fr", "GUESTS"), QStringLiteral("Type de clients"));
    }

    // An item's label in the language, else Arabic, French, English, else its code.
    void labels_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QVariantMap>("names");
        QTest::addColumn<QString>("label");
        const QVariantMap all{{"ar", "مسبح"}, {"fr", "Piscine"}, {"en", "Pool"}};
        QTest::newRow("French") << "fr" << all << "Piscine";
        QTest::newRow("English") << "en" << all << "Pool";
        QTest::newRow("Arabic") << "ar" << all << "مسبح";
        QTest::newRow("no French: Arabic")
            << "fr" << QVariantMap{{"ar", "مسبح"}, {"en", "Pool"}} << "مسبح";
        QTest::newRow("no English nor Arabic: French")
            << "en" << QVariantMap{{"fr", "Piscine"}} << "Piscine";
        QTest::newRow("only English") << "ar" << QVariantMap{{"en", "Pool"}} << "Pool";
        QTest::newRow("no name") << "fr" << QVariantMap{} << "POOL";
    }

    void labels()
    {
        QFETCH(QString, language);
        QFETCH(QVariantMap, names);
        QFETCH(QString, label);
        applyUiLanguage(language);
        json::NameMap map;
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            map.insert(it.key(), it.value().toString());
        CatalogItem pool = item("POOL", "WELLNESS", "NONE", map);
        pool.name = map; // an item may come with no name at all
        AmenityChecklist list({pool}, {}, {});
        QCOMPARE(list.findChild<QCheckBox *>("amenity-POOL")->text(), label);
    }

    // Ticks add at the end, unticks remove; a code the catalogue does not list is kept.
    void amenities()
    {
        QList<QStringList> reported;
        AmenityChecklist list({item("WIFI", "COMFORT"), item("POOL", "WELLNESS")},
                              {"OLD_CODE", "POOL"},
                              [&](const QStringList &chosen) { reported << chosen; });
        QVERIFY(list.findChild<QCheckBox *>("amenity-POOL")->isChecked());
        QVERIFY(!list.findChild<QCheckBox *>("amenity-OLD_CODE"));
        tick(list, "amenity-WIFI", true);
        tick(list, "amenity-POOL", false);
        tick(list, "amenity-POOL", true);
        QCOMPARE(reported, QList<QStringList>({{"OLD_CODE", "POOL", "WIFI"},
                                               {"OLD_CODE", "WIFI"},
                                               {"OLD_CODE", "WIFI", "POOL"}}));
    }

    // Rules follow the catalogue's order (not the groups', nor the ticks'); a rule the catalogue
    // does not list stays at the end; an empty value is reported empty and sent without "value".
    void rulesReported()
    {
        QList<QList<RuleSel>> reported;
        RuleChecklist list(rules(), {{"RETIRED", "x"}},
                           [&](const QList<RuleSel> &r) { reported << r; });
        tick(list, "rule-NO_PETS", true);
        tick(list, "rule-ID_REQUIRED", true);
        tick(list, "rule-MIN_AGE", true);
        QCOMPARE(reported.last(), QList<RuleSel>({{"ID_REQUIRED", std::nullopt},
                                                  {"NO_PETS", std::nullopt},
                                                  {"MIN_AGE", QString()},
                                                  {"RETIRED", "x"}}));
        QCOMPARE(reported.last()[2].toJson(), QJsonObject({{"code", "MIN_AGE"}}));
        QCOMPARE(list.rules(), reported.last());
    }

    // A value: at most 3 characters for a number, 60 for a text, trimmed, reported at every
    // edit, kept through unticking and ticking again.
    void values()
    {
        QList<QList<RuleSel>> reported;
        RuleChecklist list(rules(), {{"QUIET_HOURS", "22:00"}},
                           [&](const QList<RuleSel> &r) { reported << r; });
        list.show();
        auto *quiet = list.findChild<QLineEdit *>("rule-value-QUIET_HOURS");
        QVERIFY(quiet && quiet->isVisible());
        QCOMPARE(quiet->text(), QStringLiteral("22:00"));
        QCOMPARE(quiet->maxLength(), 60);
        QVERIFY(!list.findChild<QLineEdit *>("rule-value-MIN_AGE"));
        tick(list, "rule-MIN_AGE", true);
        auto *age = list.findChild<QLineEdit *>("rule-value-MIN_AGE");
        QVERIFY(age && age->isVisible());
        QTest::keyClicks(age, " 18");
        QCOMPARE(age->text(), QStringLiteral(" 18"));
        QCOMPARE(reported.last().first(), RuleSel({"MIN_AGE", "18"}));
        QTest::keyClicks(age, "9");
        QCOMPARE(age->text(), QStringLiteral(" 18"));
        tick(list, "rule-MIN_AGE", false);
        QVERIFY(!age->isVisible());
        QCOMPARE(reported.last(), QList<RuleSel>({{"QUIET_HOURS", "22:00"}}));
        tick(list, "rule-MIN_AGE", true);
        QVERIFY(age->isVisible());
        QCOMPARE(reported.last().first(), RuleSel({"MIN_AGE", "18"}));
    }

    void storedValueKeptWhole_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("stored");
        QTest::newRow("number of four digits") << "MIN_AGE"
                                               << "1000";
        QTest::newRow("text of 61 characters") << "QUIET_HOURS" << QString(61, u'x');
    }

    // A stored value longer than the field takes when typed is shown and sent back whole; the
    // field still takes no more than that length.
    void storedValueKeptWhole()
    {
        QFETCH(QString, code);
        QFETCH(QString, stored);
        QList<QList<RuleSel>> reported;
        RuleChecklist list(rules(), {{code, stored}},
                           [&](const QList<RuleSel> &r) { reported << r; });
        list.show();
        auto *field = list.findChild<QLineEdit *>("rule-value-" + code);
        QVERIFY(field && field->isVisible());
        QCOMPARE(field->text(), stored);
        tick(list, "rule-ID_REQUIRED", true);
        QCOMPARE(reported.last(), QList<RuleSel>({{"ID_REQUIRED", std::nullopt}, {code, stored}}));
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, "7");
        QCOMPARE(field->text(), stored);
    }

    // Making the fourth photo the cover gives 4, 1, 2, 3, 5; removing takes one out.
    void photoOrder_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("after");
        const QStringList five{"1", "2", "3", "4", "5"};
        QTest::newRow("fourth made cover") << "cover" << 3 << QStringList{"4", "1", "2", "3", "5"};
        QTest::newRow("cover made cover") << "cover" << 0 << five;
        QTest::newRow("last made cover") << "cover" << 4 << QStringList{"5", "1", "2", "3", "4"};
        QTest::newRow("cover removed") << "remove" << 0 << QStringList{"2", "3", "4", "5"};
        QTest::newRow("middle removed") << "remove" << 2 << QStringList{"1", "2", "4", "5"};
        QTest::newRow("outside") << "remove" << 5 << five;
    }

    void photoOrder()
    {
        QFETCH(QString, action);
        QFETCH(int, index);
        QFETCH(QStringList, after);
        const QStringList five{"1", "2", "3", "4", "5"};
        QCOMPARE(action == u"cover" ? withCover(five, index) : withoutPhoto(five, index), after);
    }
};

QTEST_MAIN(TestTraitChecklists)
#include "tst_trait_checklists.moc"
