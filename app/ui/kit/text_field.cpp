/*
 * Builds a labelled field around either a QPlainTextEdit or a QLineEdit, chosen once in the
 * constructor. Exactly one of m_line and m_lines is then non-null, and text, setText and editor
 * branch on which one it is. Both editors report edits through the one textChanged signal. A
 * one-line field given a maxLength also gets a counter label kept in step with its text.
 */
#include "ui/kit/text_field.h"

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

TextField::TextField(const QString &key, const QString &label, TextFieldOptions options,
                     QWidget *parent)
    : QWidget(parent), m_label(::label(label, QmTextStyle::labelLarge, 0, Wrap::yes))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(6);
    column->addWidget(m_label);
    // Without an explicit type, maxLines above 1 picks the multi-line editor: maxLines 3 gives
    // multiline, 1 gives text.
    const TextInput type =
        options.type.value_or(options.maxLines > 1 ? TextInput::multiline : TextInput::text);
    QWidget *editor = nullptr;
    if (type == TextInput::multiline) {
        m_lines = new QPlainTextEdit;
        m_lines->setPlainText(options.text);
        // Tab moves on to the next control instead of typing a tab into the text.
        m_lines->setTabChangesFocus(true);
        if (options.hint)
            m_lines->setPlaceholderText(*options.hint);
        // The height fits at least two lines plus 28 pixels. With maxLines 1, type multiline and a
        // 20-pixel line spacing, that is 2 × 20 + 28 = 68.
        const int lines = std::max(options.maxLines, 2);
        const int lineHeight = QFontMetrics(m_lines->font()).lineSpacing();
        m_lines->setFixedHeight(lines * lineHeight + 28);
        connect(m_lines, &QPlainTextEdit::textChanged, this,
                [this] { Q_EMIT textChanged(m_lines->toPlainText()); });
        editor = m_lines;
    } else {
        m_line = new QLineEdit(options.text);
        if (options.hint)
            m_line->setPlaceholderText(*options.hint);
        switch (type) {
        case TextInput::number:
            m_line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            alignNumberField(m_line, uiLang(parent));
            break;
        case TextInput::phone:
            m_line->setInputMethodHints(Qt::ImhDialableCharactersOnly);
            // Phone numbers and email addresses stay left to right in any interface language.
            m_line->setLayoutDirection(Qt::LeftToRight);
            break;
        case TextInput::email:
            m_line->setInputMethodHints(Qt::ImhEmailCharactersOnly);
            m_line->setLayoutDirection(Qt::LeftToRight);
            break;
        default:
            break;
        }
        // The line edit's signal already carries the text, so it is forwarded as is. The
        // multi-line editor's signal carries none, so the lambda above reads the text itself.
        connect(m_line, &QLineEdit::textChanged, this, &TextField::textChanged);
        editor = m_line;
    }
    editor->setObjectName(key);
    editor->setAccessibleName(label);
    m_label->setBuddy(editor);
    column->addWidget(editor);
    // A maxLength given with a multi-line type is ignored, because only m_line takes it.
    if (m_line && options.maxLength > 0) {
        m_line->setMaxLength(options.maxLength);
        QLabel *counter = ::label(QString(), QmTextStyle::bodySmall);
        counter->setObjectName(key + QStringLiteral("-count"));
        QmThemeContext::setColorRole(counter, "muted");
        const int limit = options.maxLength;
        const auto count = [counter, limit](const QString &now) {
            // Counts the string's UTF-16 units. With a limit of 80 and 12 characters typed, it
            // shows 12/80, wrapped by ltrIsolate.
            counter->setText(ltrIsolate(QStringLiteral("%1/%2").arg(now.size()).arg(limit)));
        };
        // Sets the counter for the initial text before any edit fires the signal.
        count(m_line->text());
        // The counter is the receiver, so the connection ends when the counter is deleted.
        connect(m_line, &QLineEdit::textChanged, counter, count);
        column->addWidget(counter, 0, Qt::AlignTrailing);
    }
}

QString TextField::text() const
{
    return m_line ? m_line->text() : m_lines->toPlainText();
}

void TextField::setText(const QString &text)
{
    if (m_line)
        m_line->setText(text);
    else
        m_lines->setPlainText(text);
}

QWidget *TextField::editor() const
{
    return m_line ? static_cast<QWidget *>(m_line) : m_lines;
}

TextField *textField(const QString &key, const QString &label, TextFieldOptions options)
{
    // Made without a parent; adding it to a layout or widget gives it an owner.
    return new TextField(key, label, std::move(options));
}
