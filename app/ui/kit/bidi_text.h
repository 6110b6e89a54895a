#pragma once

#include <QLabel>

#include <memory>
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
    ~BidiText() override;

    void setBidiText(const QString &text);
    // The text as it is read out: the runs of the text without their marks.
    QString spokenText() const;
    // Whether the last paint drew the text from the layout kept between paints (false: the
    // label's own paint, for what that layout does not draw the same).
    bool paintedFromKeptLayout() const { return m_paintedKept; }
    // Whether the last size hint was measured here (false: the label's own hint functions, for
    // what that measure does not match).
    bool hintsMeasuredHere() const { return m_hintsMeasuredHere; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Kept;
    struct Measure;
    struct Hints;

    // The hints kept for the label's present settings, made anew when one of them changed; null
    // when the label's own hint functions must answer.
    Hints *hints() const;
    QSize sizeForWidth(const Hints &hints, int width) const;
    static std::shared_ptr<Measure> measureFor(const QString &text, const QFont &font,
                                               bool justify);

    void align();
    bool canKeepLayout() const;
    QRect textRect(int visualAlign) const;
    static std::shared_ptr<const Kept> layoutFor(const QString &text, const QFont &font, int flags,
                                                 const QRect &rect);
    static void layOut(Kept &kept, const QRectF &rect);

    std::optional<Qt::Alignment> m_alignment;
    // A plain label shapes its text again at every paint; a screen of rows repaints dozens of
    // them at once. The layout is kept with what it was made for and made again when that changes;
    // labels made later with the same text, font, flags and size (rows scrolled into view again,
    // a column's recurring values) take it from a few hundred recent ones.
    std::shared_ptr<const Kept> m_kept;
    bool m_paintedKept = false;
    // A plain label lays its whole text out (shaping it again) for each width it tries: three to
    // five for its hints, one for every height asked. Here the hints are kept with what they were
    // made for, and a text is laid out only for a width no earlier layout of it answers (a text
    // that is not wrapped: once), whichever label of that text and font asked.
    mutable std::unique_ptr<Hints> m_hints;
    mutable bool m_hintsMeasuredHere = false;
};
