#pragma once

#include "domain/property_records.h"
#include "domain/settings_records.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// The heading of one catalogue category: bold, muted, 12 above and 4 below.
QLabel *groupTitle(const QString &text);

// The catalogue's amenities grouped by category, one check box each (key "amenity-" + code),
// ticked for the chosen codes. Every tick or untick reports the whole new set: a tick adds the
// code at the end, an untick removes it; codes the catalogue does not list stay in the set.
class AmenityChecklist : public QWidget
{
    Q_OBJECT
public:
    using Changed = std::function<void(const QStringList &chosen)>;

    AmenityChecklist(const QList<CatalogItem> &amenities, QStringList chosen, Changed changed,
                     QWidget *parent = nullptr);

    const QStringList &chosen() const { return m_chosen; }

private:
    QStringList m_chosen;
    Changed m_changed;
};

// The catalogue's rules grouped by category, one check box each (key "rule-" + code); under a
// ticked rule that carries a value, its value field (key "rule-value-" + code): at most 3
// characters for a "NUMBER", 60 for a text. Each rule code has one value field for the
// checklist's lifetime, so a value survives unticking and ticking again. Every tick, untick and
// value edit reports the chosen catalogue rules in catalogue order, followed by the given rules
// whose code the catalogue does not list (they are not shown, and never dropped).
class RuleChecklist : public QWidget
{
    Q_OBJECT
public:
    using Changed = std::function<void(const QList<RuleSel> &rules)>;

    RuleChecklist(const QList<CatalogItem> &rules, const QList<RuleSel> &chosen, Changed changed,
                  QWidget *parent = nullptr);

    // What the checklist last reported (the given list until then).
    const QList<RuleSel> &rules() const { return m_rules; }

private:
    QLineEdit *valueField(const CatalogItem &item, const QString &initial);
    void ticked(const CatalogItem &item, bool on);
    void emitRules();

    QList<CatalogItem> m_catalog;
    QStringList m_chosen;
    QList<RuleSel> m_kept;
    QList<RuleSel> m_rules;
    Changed m_changed;
    QHash<QString, QVBoxLayout *> m_slots; // where each rule's value field goes
    QHash<QString, QLineEdit *> m_values;  // one per code, made when first needed
};
