#pragma once

#include <QLabel>

#include <optional>

// `text` cut to what a label can show (a few screens' worth of characters) with an ellipsis at
// its end: laying out a text costs with its length, and outside text may be of any length.
QString cutToSeen(const QString &text);

// A read-only text whose isolated parts (U+2066 ... U+2069, see ltrPart) stay left-to-right
// islands inside right-to-left text. Qt lays the isolates out itself; this label adds what a plain
// one lacks: it sits on the window's start side (a plain label follows its own text's direction,
// so a text that begins with digits would sit on the left in Arabic), and assistive technology
// reads it without the marks.
class BidiText : public QLabel
{
    Q_OBJECT
public:
    explicit BidiText(const QString &text = {}, QWidget *parent = nullptr,
                      std::optional<Qt::Alignment> alignment = std::nullopt);

    void setBidiText(const QString &text);
    // The text as it is read out: the runs of the text without their marks.
    QString spokenText() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void align();

    std::optional<Qt::Alignment> m_alignment;
};
