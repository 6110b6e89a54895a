#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

// A label and value row: the label in the muted body style taking the remaining width, the value
// at the end in weight 700 (800 when strong), in the palette entry `colour` when given ("danger",
// "success"...). 4 above and below.
class KV : public QWidget
{
    Q_OBJECT
public:
    KV(const QString &label, const QString &value, bool strong = false,
       std::optional<QString> colour = std::nullopt, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    void setValue(const QString &value);
    // Keys the value (a test or an automation reads it there).
    void setValueKey(const QString &key);
    QLabel *valueLabel() const { return m_value; }
    QLabel *labelLabel() const { return m_label; }

private:
    QLabel *m_label;
    QLabel *m_value;
};
