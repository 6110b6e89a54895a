#pragma once

#include <QToolButton>

class LocaleController;
class QMenu;

// The compact language chooser: a language icon that opens the three languages, each written in
// its own language; choosing one switches the interface.
class LanguageMenu : public QToolButton
{
    Q_OBJECT
public:
    explicit LanguageMenu(LocaleController *locale, QWidget *parent = nullptr);

    QMenu *languageMenu() const { return m_menu; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    LocaleController *m_locale;
    QMenu *m_menu;
};
