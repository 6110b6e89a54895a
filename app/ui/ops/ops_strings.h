#pragma once

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

class QWidget;

// The operations screens' texts, bound to one language.
class OpsStrings
{
public:
    // The language of the view: "fr" French, "en" English, anything else Arabic.
    static OpsStrings of(const QWidget *context);
    static OpsStrings forLanguage(const QString &code);

    QString language() const { return m_language; }
    // The key's text with every "{name}" replaced; the key itself when the table lacks it.
    QString operator()(const QString &key, const QMap<QString, QString> &values = {}) const;

private:
    explicit OpsStrings(QString language) : m_language(std::move(language)) {}
    QString m_language;
};

// The localised text of a failure: by code and status for a server reply, the generic text for
// anything else (no reply, a reply that did not read, any other error).
QString opsErrorText(const OpsStrings &strings, std::exception_ptr failure);

// Runs an operations request; on success shows the done text of `doneKey` (when given) and gives
// true; on any failure shows its text in a message with the key "ops-error" and gives false.
QCoro::Task<bool> opsRun(QWidget *context, std::function<QCoro::Task<>()> action,
                         std::optional<QString> doneKey = std::nullopt);
