/*
 * Holds the interface language and persists each change through a callback. open() reads the
 * stored code and builds a controller whose callback writes and syncs every later choice. An
 * unreadable store gives a controller with no callback at all.
 */
#include "state/locale_controller.h"

#include "l10n/language.h"

#include <QDebug>
#include <QSettings>

LocaleController::LocaleController(const QString &initial, OnChanged onChanged, QObject *parent)
    : QObject(parent),
      m_language(isSupportedLanguage(initial) ? initial : QString::fromLatin1(kDefaultLanguage)),
      m_onChanged(std::move(onChanged))
{}

std::unique_ptr<LocaleController> LocaleController::open(std::shared_ptr<QSettings> store)
{
    if (!store)
        store = std::make_shared<QSettings>();
    if (store->status() != QSettings::NoError) {
        qDebug() << "[locale] preferences unreadable; language choices last for this run only";
        return std::make_unique<LocaleController>();
    }
    const QString stored = store->value(QLatin1String(kPreferenceKey)).toString();
    // The callback holds a share of the store, which therefore lives as long as the controller.
    return std::make_unique<LocaleController>(stored, [store](const QString &code) {
        // A failed write only means the choice is not remembered next time.
        store->setValue(QLatin1String(kPreferenceKey), code);
        store->sync();
    });
}

void LocaleController::set(const QString &code)
{
    // Choosing the current language again neither persists anything nor signals.
    if (!isSupportedLanguage(code) || code == m_language)
        return;
    m_language = code;
    if (m_onChanged)
        m_onChanged(code);
    Q_EMIT changed();
}
