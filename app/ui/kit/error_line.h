#pragma once

#include "ui/kit/bidi_text.h"

#include <QString>

// The one error line: the failure of a form, shown under it in bold `danger`, wrapping, as
// plain text (server messages come from outside). Hidden while it has no text. Its accessible
// name follows the text, and a screen reader is told when a failure shows. In a dialog, a failure
// that shows is scrolled into view: one below the visible part of a form would go unseen.
class ErrorLine : public BidiText
{
    Q_OBJECT
public:
    explicit ErrorLine(const QString &key, QWidget *parent = nullptr);

    // Shows `text`; an empty text hides the line.
    void setError(const QString &text);
    void clearError() { setError(QString()); }
    // The shown failure, empty while hidden.
    QString error() const;

private:
    void bringIntoViewLater();
};
