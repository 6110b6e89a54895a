#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// Makes `field` take six digits at most, typed and shown left to right in every language.
void makeSixDigitField(QLineEdit *field);

// Sign-in with a six-digit code that staff or an agent read out on the telephone. A link at
// first; once opened it stays open: the help text, the code field and its button.
class StaffCodeLogin : public QWidget
{
    Q_OBJECT
public:
    using OnSubmit = std::function<void(const QString &code)>;

    explicit StaffCodeLogin(OnSubmit onSubmit, QWidget *parent = nullptr);

    void setBusy(bool busy);
    bool isOpen() const { return m_open; }
    // Texts of the sign-in package in a language ("ar", "fr", "en").
    void setLanguage(const QString &language);

private:
    void open();
    void submit();
    void refresh();

    OnSubmit m_onSubmit;
    bool m_open = false;
    bool m_busy = false;
    QString m_language;
    QPushButton *m_link;
    QWidget *m_form;
    QLabel *m_help;
    QLabel *m_label;
    QLineEdit *m_field;
    QPushButton *m_submit;
};
