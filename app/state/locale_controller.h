#pragma once

#include <QLocale>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QSettings;

// The chosen interface language ("ar", "fr" or "en"; Arabic by default), kept in the preferences
// store under "quelmar.locale".
class LocaleController : public QObject
{
    Q_OBJECT
public:
    static constexpr char kPreferenceKey[] = "quelmar.locale";
    using OnChanged = std::function<void(const QString &code)>;

    // `initial` replaces Arabic only when it is a supported code; `onChanged` persists a choice.
    explicit LocaleController(const QString &initial = {}, OnChanged onChanged = {},
                              QObject *parent = nullptr);

    // Reads the stored language from `store` (the application's preferences when none is given)
    // and writes every later choice back. A store that cannot be read gives Arabic and choices
    // that last until the program ends.
    static std::unique_ptr<LocaleController> open(std::shared_ptr<QSettings> store = {});

    QString language() const { return m_language; }
    QLocale locale() const { return QLocale(m_language); }

    // Switches to a supported language other than the current one; anything else does nothing.
    void set(const QString &code);

Q_SIGNALS:
    void changed();

private:
    QString m_language;
    OnChanged m_onChanged;
};
