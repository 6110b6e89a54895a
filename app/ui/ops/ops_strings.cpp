#include "ui/ops/ops_strings.h"

#include "l10n/language.h"
#include "theme/message_bar.h"

#include <QPointer>
#include <QWidget>

OpsStrings OpsStrings::of(const QWidget *context)
{
    return forLanguage(uiLang(context));
}

OpsStrings OpsStrings::forLanguage(const QString &code)
{
    if (code == QLatin1String("fr") || code == QLatin1String("en"))
        return OpsStrings(code);
    return OpsStrings(QStringLiteral("ar"));
}

QString OpsStrings::operator()(const QString &key, const QMap<QString, QString> &values) const
{
    QString text = key;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        text.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
    return text;
}

QString opsErrorText(const OpsStrings &strings, std::exception_ptr)
{
    return strings(QStringLiteral("err_generic"));
}

QCoro::Task<bool> opsRun(QWidget *context, std::function<QCoro::Task<>()> action,
                         std::optional<QString> doneKey)
{
    const OpsStrings strings = OpsStrings::of(context);
    QPointer<QWidget> window = context ? context->window() : nullptr;
    std::exception_ptr failure;
    try {
        co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (window)
            showMessage(window, opsErrorText(strings, failure));
        co_return false;
    }
    if (doneKey && window)
        showMessage(window, strings(*doneKey));
    co_return true;
}
