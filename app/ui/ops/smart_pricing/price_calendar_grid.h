#pragma once

#include "domain/setup_records.h"

#include <QDate>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QStaticText>
#include <QWidget>

#include <optional>
#include <utility>

class QPainter;
struct QmColors;

// The month of priced nights, Monday first, seven columns laid out from the left in every
// language. The nights are painted, not made of child widgets: a drag repaints only colours.
// Dragging across days (either way) selects them; releasing reports the first and the last day
// of the selection, earlier one first. Day i stands in the cell after `lead` empty ones.
class PriceCalendarGrid : public QWidget
{
    Q_OBJECT
public:
    // `days`: one entry a night from the 1st of the month of `month`, in date order.
    PriceCalendarGrid(QDate month, QList<PriceDay> days, QWidget *parent = nullptr);

    const QList<PriceDay> &days() const { return m_days; }
    int lead() const { return m_lead; }
    int headerHeight() const;
    // Day `index`'s cell in the widget's coordinates.
    QRectF dayRect(int index) const;
    // The day under a point of the widget, as a drag reads it.
    std::optional<int> indexAt(QPointF point) const;
    // "price-day-" and the day's date: how tests and the accessible text name a cell.
    QString dayKey(int index) const;
    // The selected day indices while a drag is under way (lower first).
    std::optional<std::pair<int, int>> selection() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The first and the last day of a finished selection ("YYYY-MM-DD").
    void rangeChosen(const QString &first, const QString &last);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Texts
    {
        qreal cellWidth = -1; // the width they were fitted to
        QFont small;
        QList<QStaticText> header;
        QList<QStaticText> numbers;
        QList<QStaticText> prices;
        QList<QFont> priceFonts;
    };
    void prepare();
    // The header and every cell as no selection shows them, painted once per size and palette;
    // a drag then repaints only its selected cells over it.
    const QPixmap &plainGrid(const QmColors &qm);
    // Every cell as a selection shows it, made at the first drag; the selected cells are copied
    // from it a row at a time.
    const QPixmap &selectedGrid(const QmColors &qm);
    void paintCell(QPainter &p, const QmColors &qm, int index, bool selected) const;
    void cancel();
    QPointF dayAreaPoint(QPointF point) const;

    QDate m_month;
    QList<PriceDay> m_days;
    int m_lead;
    std::optional<int> m_anchor;
    std::optional<int> m_end;
    Texts m_texts;
    QPixmap m_plain;
    QPixmap m_selected;
    QRgb m_plainInk = 0; // the palette the cached grids were painted in
};
