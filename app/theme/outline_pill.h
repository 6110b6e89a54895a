#pragma once

#include <QColor>
#include <QLabel>

// A small fully rounded label: text and 1.5-pixel border in one colour over a fill.
class OutlinePill : public QLabel
{
    Q_OBJECT
public:
    OutlinePill(const QString &text, const QColor &color, const QColor &fill,
                QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    QColor fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    QColor m_fill;
};
