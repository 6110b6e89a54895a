/*
 * Builds a labelled form field whose editor is either a multi-line plain-text box or a single-line
 * edit, chosen from the options. Both editors report changes through one textChanged signal. text,
 * setText and editor act on whichever of the two editors the constructor made. A single-line field
 * with a maximum length also gets a live character counter under its editor.
 */
#include "ui/kit/ops_field.h"

#include "l10n/language.h"
#include "l10n/text_format.h"
#include "theme/qm_theme.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/label.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

OpsField::OpsField(const QString &key, const QString &label, OpsFieldOptions options,
                   QWidget *parent)
    : QWidget(parent), m_label(::label(label, QmTextStyle::labelLarge, 0, Wrap::yes))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(6);
    column->addWidget(m_label);
    // With no explicit type, maxLines above 1 picks multiline: maxLines 3 gives a text box, and
    // maxLines 1 gives a line edit.
    const OpsInput type =
        options.type.value_or(options.maxLines > 1 ? OpsInput::multiline : OpsInput::text);
    QWidget *editor = nullptr;
    if (type == OpsInput::multiline) {
        m_lines = new QPlainTextEdit;
        m_lines->setPlainText(options.text);
        // Tab moves to the next field instead of typing a tab character.
        m_lines->setTabChangesFocus(true);
        if (options.hint)
            m_lines->setPlaceholderText(*options.hint);
        // At least two lines tall: with a 17-pixel line spacing, two lines give 2*17+28 = 62
        // pixels.
        const int lines = std::max(options.maxLines, 2);
        const int lineHeight = QFontMetrics(m_lines->font()).lineSpacing();
        m_lines->setFixedHeight(lines * lineHeight + 28);
        // QPlainTextEdit's textChanged carries no text, so the whole text is read and sent on.
        connect(m_lines, &QPlainTextEdit::textChanged, this,
                [this] { Q_EMIT textChanged(m_lines->toPlainText()); });
        editor = m_lines;
    } else {
        m_line = new QLineEdit(options.text);
        if (options.hint)
            m_line->setPlaceholderText(*options.hint);
        switch (type) {
        case OpsInput::number:
            m_line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            alignNumberField(m_line, uiLang(parent));
            break;
        case OpsInput::phone:
            m_line->setInputMethodHints(Qt::ImhDialableCharactersOnly);
            // Phone numbers and email addresses keep left-to-right order even in a right-to-left
            // interface.
            m_line->setLayoutDirection(Qt::LeftToRight);
            break;
        case OpsInput::email:
            m_line->setInputMethodHints(Qt::ImhEmailCharactersOnly);
            m_line->setLayoutDirection(Qt::LeftToRight);
            break;
        default:
            break;
        }
        connect(m_line, &QLineEdit::textChanged, this, &OpsField::textChanged);
        editor = m_line;
    }
    // The key names the editor itself, not this wrapper.
    editor->setObjectName(key);
    editor->setAccessibleName(label);
    // A mnemonic in the label moves the keyboard to the editor.
    m_label->setBuddy(editor);
    column->addWidget(editor);
    // A multiline field gets neither a length limit nor a counter.
    if (m_line && options.maxLength > 0) {
        m_line->setMaxLength(options.maxLength);
        QLabel *counter = ::label(QString(), QmTextStyle::bodySmall);
        counter->setObjectName(key + QStringLiteral("-count"));
        QmThemeContext::setColorRole(counter, "muted");
        const int limit = options.maxLength;
        const auto count = [counter, limit](const QString &now) {
            // Isolated as left-to-right so that "12/40" is not reordered inside right-to-left
            // text.
            counter->setText(ltrIsolate(QStringLiteral("%1/%2").arg(now.size()).arg(limit)));
        };
        count(m_line->text());
        // Connected with the counter as context, so the updates stop if the counter is destroyed.
        connect(m_line, &QLineEdit::textChanged, counter, count);
        column->addWidget(counter, 0, Qt::AlignTrailing);
    }
}

QString OpsField::text() const
{
    return m_line ? m_line->text() : m_lines->toPlainText();
}

void OpsField::setText(const QString &text)
{
    if (m_line)
        m_line->setText(text);
    else
        m_lines->setPlainText(text);
}

QWidget *OpsField::editor() const
{
    return m_line ? static_cast<QWidget *>(m_line) : m_lines;
}

OpsField *opsField(const QString &key, const QString &label, OpsFieldOptions options)
{
    // The field is made without a parent; the widget it is laid out in becomes its parent.
    return new OpsField(key, label, std::move(options));
}
