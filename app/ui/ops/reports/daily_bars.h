#pragma once

#include <QList>
#include <QString>
#include <QWidget>

// Revenue per day as a row of bars standing on the bottom edge, the first day at the start edge
// (the right in a right-to-left layout), in the palette's accent. The tallest bar is 4 short of the
// full height; a day without revenue still draws a 4-high bar. Hovering a bar shows its tooltip.
class DailyBars : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 90;

    struct Day
    {
        qint64 revenueMinor = 0;
        QString tip;
    };

    explicit DailyBars(QWidget *parent = nullptr);

    void setDays(QList<Day> days);
    qsizetype count() const { return m_days.size(); }
    // Where bar `i` is drawn, in the widget's coordinates.
    QRectF barRect(qsizetype i) const;
    // The bar under a point, or -1.
    qsizetype barAt(const QPointF &point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QList<Day> m_days;
    qint64 m_max = 1;
};
