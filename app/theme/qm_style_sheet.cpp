/*
 * Builds the application's one style sheet by filling the @name placeholders of a fixed template
 * with colours and type-scale values. qssColor turns a colour into text a sheet can read.
 * qmStyleSheet first puts together a table of derived values and palette colours, and appends one
 * qmColor rule per palette name. It then rewrites the whole source in a single pass over the
 * regular-expression matches, copying the text between matches as it stands.
 */
#include "theme/qm_style_sheet.h"

#include "theme/qm_type_scale.h"

#include <QHash>
#include <QRegularExpression>

// An opaque colour gives "#rrggbb". Any alpha below 255 spells all four channels as integers from
// 0 to 255, so half-transparent red gives "rgba(255, 0, 0, 128)".
QString qssColor(const QColor &color)
{
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

namespace {

// Written with @names that are filled in from the palette and the type scale. Text colour and
// font families come from the application's palette and font (QmThemeContext::install): a rule
// that matched every widget would give each its own copy of both.
constexpr char kTemplate[] = R"qss(
QDialog, QMenu, QToolTip { font-size: @bodyMediumSize; }
QMainWindow, QStackedWidget, QScrollArea, QScrollArea > QWidget > QWidget { background-color: @canvas; }
QScrollArea { border: none; }
QDialog, QMenu { background-color: @surface; }
QMenu { border: 1px solid @line; border-radius: 8px; padding: 4px 0; }
QMenu::item { padding: 8px 24px; }
QMenu::item:selected { background-color: @tint; }
QToolTip { background-color: @navy; color: #ffffff; border: none; padding: 4px 8px; }

QPushButton {
    background-color: @brand; color: @onBrand; border: none; border-radius: 12px;
    min-height: 52px; padding: 0 20px; font-size: @labelLargeSize; font-weight: @labelLargeWeight;
}
QPushButton:hover { background-color: @brandHover; }
QPushButton:disabled { background-color: @tint; color: @muted; }
QPushButton[qmVariant="outlined"] {
    background-color: transparent; color: @ink; border: 1px solid @outline; min-height: 48px;
}
QPushButton[qmVariant="outlined"]:hover { background-color: @tint; }
QPushButton[qmVariant="text"] {
    background-color: transparent; color: @link; border: none; min-height: 0; padding: 6px 8px;
}
QPushButton[qmVariant="chip"] {
    background-color: @canvas; color: @ink; border: 1px solid @line; border-radius: 16px;
    min-height: 32px; padding: 0 12px; font-size: @labelMediumSize; font-weight: @labelMediumWeight;
}
QPushButton[qmVariant="chip"]:checked { background-color: @brand; color: @onBrand; border-color: @brand; }
QPushButton[qmVariant="accent"], QPushButton[qmVariant="accent"]:hover {
    background-color: @violet; color: @white;
}
QPushButton[qmVariant="outlined"]:disabled {
    background-color: transparent; color: @muted; border-color: @line;
}
QPushButton[qmVariant="text"]:disabled, QPushButton[qmVariant="chip"]:disabled { color: @muted; }

QToolButton { background-color: transparent; border: none; border-radius: 8px; padding: 8px; }
QToolButton:hover { background-color: @tint; }
QToolButton:focus { border: 3px solid @focus; padding: 5px; }

QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDateEdit, QComboBox {
    background-color: @canvas; color: @ink; border: 1px solid @outline; border-radius: 12px;
    padding: 12px 16px; font-size: @bodyMediumSize; selection-background-color: @brandSoft;
    selection-color: @ink;
}
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus, QDateEdit:focus, QComboBox:focus {
    border: 2px solid @focus; padding: 11px 15px;
}
QComboBox { combobox-popup: 0; }
QComboBox::drop-down {
    subcontrol-origin: padding; subcontrol-position: center right; width: 20px; border: none;
}
QComboBox::down-arrow { image: url(:/qm/@chevron.png); width: 12px; height: 8px; }
QComboBox QAbstractItemView {
    background-color: @surface; color: @ink; border: 1px solid @line; outline: none; padding: 4px 12px;
    selection-background-color: @tint; selection-color: @ink;
}
QComboBox QAbstractItemView::item { min-height: 36px; padding: 0 12px; }
QLineEdit[qmError="true"], QPlainTextEdit[qmError="true"] { border-color: @danger; }
QLineEdit:disabled { color: @muted; }

QCheckBox, QRadioButton { color: @ink; spacing: 8px; padding: 4px; }
QCheckBox::indicator {
    width: 16px; height: 16px; border: 2px solid @outline; border-radius: 4px;
    background-color: transparent;
}
QCheckBox::indicator:checked { background-color: @brand; border-color: @brand; image: url(:/qm/check.png); }
QRadioButton::indicator {
    width: 16px; height: 16px; border: 2px solid @outline; border-radius: 10px;
    background-color: transparent;
}
QRadioButton::indicator:checked {
    border-color: @brand;
    background-color: qradialgradient(cx: 0.5, cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5,
        stop: 0 @brand, stop: 0.55 @brand, stop: 0.6 transparent, stop: 1 transparent);
}

QFrame[frameShape="4"], QFrame[frameShape="5"] { color: @line; background-color: @line; border: none; }

QScrollBar:vertical { background: @canvas; width: 12px; margin: 0; border: none; }
QScrollBar:horizontal { background: @canvas; height: 12px; margin: 0; border: none; }
QScrollBar::handle { background: @outline; border-radius: 4px; margin: 2px; }
QScrollBar::handle:vertical { min-height: 40px; }
QScrollBar::handle:horizontal { min-width: 40px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }

)qss";

} // namespace

// The result depends only on the palette and the language. Each @name in the template needs a key
// in `values`, or it is left in the output as written.
QString qmStyleSheet(const QmColors &c, const QString &language)
{
    // Sizes come out as whole pixels with a unit: bodyMedium gives "14px" in the Latin scale and
    // "16px" in the Arabic one.
    const auto size = [&](QmTextStyle s) {
        return QString::number(qmTextSpec(s, language).size) + QLatin1String("px");
    };
    // A weight is a bare number on the 100–900 scale, such as "600" for labelLarge.
    const auto weight = [&](QmTextStyle s) {
        return QString::number(qmTextSpec(s, language).weight);
    };
    // brandHover is the brand colour with its value divided by 1.06, about six percent darker.
    // chevron is substituted inside url(:/qm/@chevron.png), so the dark palette reads
    // :/qm/chevron-dark.png.
    QHash<QString, QString> values{
        {QStringLiteral("brandHover"), qssColor(c.brand.darker(106))},
        {QStringLiteral("labelLargeSize"), size(QmTextStyle::labelLarge)},
        {QStringLiteral("labelLargeWeight"), weight(QmTextStyle::labelLarge)},
        {QStringLiteral("labelMediumSize"), size(QmTextStyle::labelMedium)},
        {QStringLiteral("labelMediumWeight"), weight(QmTextStyle::labelMedium)},
        {QStringLiteral("bodyMediumSize"), size(QmTextStyle::bodyMedium)},
        {QStringLiteral("chevron"), c.brightness == QmBrightness::dark
                                        ? QStringLiteral("chevron-dark")
                                        : QStringLiteral("chevron-light")},
    };
    // Every palette entry is a value of the sheet and a text role (`qmColor` property).
    QString roles;
    // Palette names are inserted after the fixed entries, and QHash::insert replaces an existing
    // key. Every name from names() must resolve through named(), because the result is
    // dereferenced unchecked. The name "muted", for example, adds *[qmColor="muted"] { color:
    // @muted; }.
    for (const QString &name : QmColors::names()) {
        values.insert(name, qssColor(*c.named(name)));
        roles += QStringLiteral("*[qmColor=\"%1\"] { color: @%1; }\n").arg(name);
    }
    // The regular expression is static, so it is compiled once. A name is letters only, so
    // "@chevron.png" captures "chevron" and "@bodyMediumSize;" stops before the semicolon.
    static const QRegularExpression placeholder(QStringLiteral("@([A-Za-z]+)"));
    // The role rules are joined before substitution, so their placeholders are filled in the same
    // pass as the template's.
    const QString source = QString::fromLatin1(kTemplate) + roles;
    QString out;
    // last is the end of the previous match: the span from it to the next match's start is copied
    // verbatim.
    qsizetype last = 0;
    for (auto it = placeholder.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(source).mid(last, m.capturedStart() - last);
        out += values.value(m.captured(1), m.captured(0)); // an unknown name stays visible
        last = m.capturedEnd();
    }
    // This copies the tail after the final match; when there are no matches it copies the whole
    // source.
    out += QStringView(source).mid(last);
    return out;
}
