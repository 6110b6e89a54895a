#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QmCard;

// A tappable card for something that needs attention: amber border and an information icon, or,
// urgent, the danger colour and an error icon; the text in bold body style. 8 below.
class AlertTile : public QWidget
{
    Q_OBJECT
public:
    AlertTile(const QString &text, bool urgent, std::function<void()> onTap,
              QWidget *parent = nullptr);

    // Keys the card, which is the control a person presses.
    void setKey(const QString &key);
    QmCard *card() const { return m_card; }
    QLabel *textLabel() const { return m_text; }

private:
    QmCard *m_card;
    QLabel *m_text;
};
