/*
 * Builds the two catalogue checklists, amenities and rules. Each groups the catalogue by category
 * through catalogGroups and gives every catalogue item one check-box row. Each check box's toggled
 * signal updates the widget's own chosen list, then reports the whole result through the Changed
 * callback. Amenities go through toggledAmenity. Rules keep an ordered code list, which emitRules
 * turns into the reported list through reportedRules, with the uncatalogued rules captured at
 * construction appended. Rule value fields are made lazily by valueField and found by code in
 * m_values, which emitRules reads for every value.
 */
#include "ui/ops/units/trait_checklists.h"

#include "l10n/language.h"
#include "l10n/tables/units_texts.h"
#include "theme/qm_theme.h"
#include "ui/kit/icons.h"
#include "ui/kit/label.h"
#include "ui/kit/spacing.h"
#include "ui/ops/units/units_logic.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Side in pixels of the picture at the end of each item row.
constexpr int kIconSide = 20;
// Fixed space in front of each value field, so it sits indented beneath its rule's row.
constexpr int kValueIndent = 40;
// Typed-length limits of a value field for a "NUMBER" rule and for any other valued rule;
// valueField raises them to fit a longer stored value.
constexpr int kNumberLength = 3;
constexpr int kTextLength = 60;

// One dense row: the check box with the item's label at the start, its picture at the end.
QWidget *itemRow(const CatalogItem &item, const QString &lang, const QString &key, bool ticked,
                 QCheckBox **box)
{
    // Made without a parent; the caller's addWidget reparents it into the checklist.
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    setGaps(line, Gap::hair, Gap::hair);
    line->setSpacing(8);
    *box = new QCheckBox(item.label(lang));
    (*box)->setObjectName(key);
    (*box)->setChecked(ticked);
    (*box)->setCursor(Qt::PointingHandCursor);
    line->addWidget(*box);
    // The stretch pushes the picture to the far end of the row.
    line->addStretch(1);
    // An icon key traitIcon does not know still gets a picture, its default one.
    line->addWidget(new PaletteIcon(traitIcon(item.icon), "muted", kIconSide));
    return row;
}

// Zero margins and zero spacing: stacked rows are spaced only by their own gaps.
QVBoxLayout *column(QWidget *owner)
{
    auto *box = new QVBoxLayout(owner);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    return box;
}
} // namespace

QLabel *groupTitle(const QString &text)
{
    QLabel *title = label(text, QmTextStyle::labelLarge, 700, Wrap::yes);
    QmThemeContext::setColorRole(title, "muted");
    setGaps(title, Gap::field, Gap::tight);
    return title;
}

AmenityChecklist::AmenityChecklist(const QList<CatalogItem> &amenities, QStringList chosen,
                                   Changed changed, QWidget *parent)
    : QWidget(parent), m_chosen(std::move(chosen)), m_changed(std::move(changed))
{
    setObjectName(QStringLiteral("amenity-checklist"));
    // The parent's language when there is one; otherwise the widget's own.
    const QString lang = uiLang(parent ? parent : this);
    QVBoxLayout *box = column(this);
    for (const CatalogGroup &group : catalogGroups(amenities)) {
        QLabel *title = groupTitle(traitCategoryLabel(lang, group.category));
        title->setObjectName(QStringLiteral("trait-group-") + group.category);
        box->addWidget(title);
        for (const CatalogItem &item : group.items) {
            QCheckBox *check = nullptr;
            // The box is ticked here, before the connect below, so building the list reports
            // nothing.
            box->addWidget(itemRow(item, lang, QStringLiteral("amenity-") + item.code,
                                   m_chosen.contains(item.code), &check));
            // Copied for the lambda: item is a reference into the group being iterated.
            const QString code = item.code;
            // The checklist as receiver ties the connection to its lifetime; codes the catalogue
            // does not list are never toggled, so they stay in m_chosen.
            connect(check, &QCheckBox::toggled, this, [this, code](bool on) {
                m_chosen = toggledAmenity(m_chosen, code, on);
                if (m_changed)
                    m_changed(m_chosen);
            });
        }
    }
}

// m_kept holds the given rules whose code the catalogue lacks. m_rules starts as the given list,
// so rules() returns it until the first report.
RuleChecklist::RuleChecklist(const QList<CatalogItem> &rules, const QList<RuleSel> &chosen,
                             Changed changed, QWidget *parent)
    : QWidget(parent), m_catalog(rules), m_kept(rulesOutsideCatalog(chosen, rules)),
      m_rules(chosen), m_changed(std::move(changed))
{
    setObjectName(QStringLiteral("rule-checklist"));
    const QString lang = uiLang(parent ? parent : this);
    // Code to stored value, an empty text for a rule given without one.
    QHash<QString, QString> given;
    for (const RuleSel &r : chosen) {
        m_chosen.append(r.code);
        given.insert(r.code, r.value.value_or(QString()));
    }
    QVBoxLayout *box = column(this);
    for (const CatalogGroup &group : catalogGroups(rules)) {
        QLabel *title = groupTitle(traitCategoryLabel(lang, group.category));
        title->setObjectName(QStringLiteral("trait-group-") + group.category);
        box->addWidget(title);
        for (const CatalogItem &item : group.items) {
            // One holder per rule, so a value field made on a later tick lands directly under its
            // own row.
            auto *holder = new QWidget;
            QVBoxLayout *slot = column(holder);
            QCheckBox *check = nullptr;
            const bool on = m_chosen.contains(item.code);
            slot->addWidget(itemRow(item, lang, QStringLiteral("rule-") + item.code, on, &check));
            box->addWidget(holder);
            // Registered before valueField runs, because valueField adds the field to this layout.
            m_slots.insert(item.code, slot);
            // Rules given with a value kind get their field now, prefilled. Any other rule's field
            // waits for its first tick.
            if (given.contains(item.code) && item.valueKind != QLatin1String("NONE"))
                valueField(item, given.value(item.code))->parentWidget()->setVisible(on);
            // The item is captured by value, so ticked gets its code and value kind.
            connect(check, &QCheckBox::toggled, this,
                    [this, item](bool ticked) { this->ticked(item, ticked); });
        }
    }
}

// Returns the code's existing field if there is one. `initial` is used only on first creation, so
// the empty text passed on a tick never overwrites what was typed.
QLineEdit *RuleChecklist::valueField(const CatalogItem &item, const QString &initial)
{
    if (QLineEdit *field = m_values.value(item.code))
        return field;
    const bool number = item.valueKind == QLatin1String("NUMBER");
    const QString caption = unitsText(this, "value");
    // The limit holds for what is typed; a stored value longer than it is kept whole, never cut
    // at load and sent back cut.
    const int limit = number ? kNumberLength : kTextLength;
    auto *field = new QLineEdit;
    field->setObjectName(QStringLiteral("rule-value-") + item.code);
    // A stored 75-character text gets a limit of 75 rather than 60. A 2-digit number keeps the
    // limit of 3.
    field->setMaxLength(std::max<int>(limit, int(initial.size())));
    field->setText(initial);
    // Only a hint to the input method: other characters can still be typed.
    field->setInputMethodHints(number ? Qt::ImhDigitsOnly : Qt::ImhNone);
    field->setPlaceholderText(caption);
    field->setAccessibleName(caption + QStringLiteral(" · ") + item.label(uiLang(this)));
    // Values are numbers and times: they read left to right in every language.
    field->setLayoutDirection(Qt::LeftToRight);
    // AlignAbsolute keeps "left" meaning left even when the interface runs right to left.
    field->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    auto *indent = new QWidget;
    auto *line = new QHBoxLayout(indent);
    // A leading space sits at the start in either direction (margins do not turn around).
    setGaps(line, Gap::none, Gap::small);
    line->setSpacing(0);
    line->addSpacing(kValueIndent);
    line->addWidget(field);
    // The slot must exist, which holds for every code the constructor registered from the
    // catalogue.
    m_slots.value(item.code)->addWidget(indent);
    m_values.insert(item.code, field);
    // textEdited fires only for user edits, so the setText prefill above reports nothing.
    connect(field, &QLineEdit::textEdited, this, [this] { emitRules(); });
    return field;
}

void RuleChecklist::ticked(const CatalogItem &item, bool on)
{
    // A tick adds the code once at the end. An untick removes every copy.
    if (on) {
        if (!m_chosen.contains(item.code))
            m_chosen.append(item.code);
    } else {
        m_chosen.removeAll(item.code);
    }
    // An untick only hides the field, keeping its text for a later tick. An unticked rule's value
    // is not reported, because reportedRules skips unchosen codes.
    if (item.valueKind != QLatin1String("NONE")) {
        QLineEdit *field = valueField(item, QString());
        field->parentWidget()->setVisible(on);
    }
    emitRules();
}

void RuleChecklist::emitRules()
{
    // Rebuilt in catalogue order. A valued rule whose field was never made reports an empty value.
    m_rules = reportedRules(
        m_catalog, m_chosen,
        [this](const QString &code) {
            const QLineEdit *field = m_values.value(code);
            return field ? field->text() : QString();
        },
        m_kept);
    if (m_changed)
        m_changed(m_rules);
}
