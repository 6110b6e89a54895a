#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

// What a field holds, for its input hints and alignment.
enum class TextInput { text, multiline, number, phone, email };

struct TextFieldOptions
{
    std::optional<QString> hint = {};
    int maxLines = 1;
    std::optional<TextInput> type = {}; // text for one line, multiline otherwise
    QString text = {};                  // the initial text
    // One line only: the most characters the server takes; the field holds no more and says so
    // with a counter under it ("12/80", key `<key>-count`). 0: no limit of ours.
    int maxLength = 0;
};

// A labelled text input: the label above, the editor keyed by `key` (one line, or `maxLines`
// lines), the hint as placeholder; 12 below. The field owns its text; read it with text().
class TextField : public QWidget
{
    Q_OBJECT
public:
    TextField(const QString &key, const QString &label, TextFieldOptions options = {},
              QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    // The editor (a QLineEdit or a QPlainTextEdit).
    QWidget *editor() const;
    QLabel *labelWidget() const { return m_label; }

Q_SIGNALS:
    void textChanged(const QString &text);

private:
    QLabel *m_label;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_lines = nullptr;
};

TextField *textField(const QString &key, const QString &label, TextFieldOptions options = {});
