#pragma once

#include <QFrame>
#include <QString>

#include <chrono>

class QLabel;

// The transient message at the bottom of a window: white text on navy. One per window.
class QmMessageBar : public QFrame
{
    Q_OBJECT
public:
    QmMessageBar(const QString &text, QWidget *window, std::chrono::milliseconds duration);

    QString text() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void place();

    QLabel *m_label;
};

// Closes the message shown in `context`'s window, if any, and shows `text` in a new one for
// `duration` (four seconds by default).
void showMessage(QWidget *context, const QString &text,
                 std::chrono::milliseconds duration = std::chrono::seconds(4));
