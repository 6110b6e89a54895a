#include "l10n/ui_language.h"

#include "l10n/app_l10n.h"
#include "l10n/language.h"

#include <QApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <QWidget>

// The language of a widget: here and not in language.cpp, so that the texts build without widgets.
QString uiLang(const QWidget *widget)
{
    return languageOf(widget ? widget->locale() : QLocale());
}

const AppL10n &AppL10n::of(const QWidget *context)
{
    return forLanguage(uiLang(context));
}

namespace {

QTranslator *s_qtTranslator = nullptr;

void loadQtTranslations(const QString &code)
{
    if (s_qtTranslator) {
        QCoreApplication::removeTranslator(s_qtTranslator);
        delete s_qtTranslator;
        s_qtTranslator = nullptr;
    }
    auto *translator = new QTranslator;
    if (translator->load(QLocale(code), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        s_qtTranslator = translator;
    } else {
        // English needs none; elsewhere the standard controls stay in English.
        if (code != QLatin1String("en"))
            qDebug() << "[locale] no Qt translations for" << code;
        delete translator;
    }
}

} // namespace

void applyUiLanguage(const QString &code)
{
    QLocale::setDefault(QLocale(code));
    QGuiApplication::setLayoutDirection(isRightToLeft(code) ? Qt::RightToLeft : Qt::LeftToRight);
    if (QCoreApplication::instance())
        loadQtTranslations(code);
    // Windows took the default locale when they were made; let them follow the new one. Pages
    // answer the change by remaking rows, which can delete other windows with them (a pop-up
    // goes with its owner): each is looked at only while it is still there.
    const QWidgetList windows = QApplication::topLevelWidgets();
    QList<QPointer<QWidget>> alive;
    alive.reserve(windows.size());
    for (QWidget *window : windows)
        alive.append(window);
    for (const QPointer<QWidget> &window : std::as_const(alive)) {
        if (window && !window->testAttribute(Qt::WA_SetLocale))
            window->unsetLocale();
    }
}
