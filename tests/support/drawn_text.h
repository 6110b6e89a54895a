#pragma once

// What a widget draws as text, in the order a person sees it: the text items its painter is
// given, each at its place, left to right. A text laid out in the wrong direction shows here
// ("213555123456+" for a phone), whatever the string held.

#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QString>
#include <QTextItem>
#include <QWidget>

#include <algorithm>

namespace testing {

struct DrawnRun
{
    qreal x = 0;
    qreal y = 0;
    QString text; // as drawn, left to right (a right-to-left item reversed)
};

class RunRecorder : public QPaintEngine
{
public:
    RunRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        QString text = item.text();
        // The marks of direction draw nothing.
        text.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
        if (text.isEmpty())
            return;
        if (item.renderFlags() & QTextItem::RightToLeft)
            std::reverse(text.begin(), text.end());
        const QPointF at = state->transform().map(p);
        runs.append({at.x(), at.y(), text});
    }

    QList<DrawnRun> runs;
};

class RunDevice : public QPaintDevice
{
public:
    explicit RunDevice(QSize size) : m_size(size) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    QList<DrawnRun> runs() const { return m_engine.runs; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        default:
            return 0;
        }
    }

private:
    QSize m_size;
    mutable RunRecorder m_engine;
};

// The text items `widget` draws, line by line from the top and left to right in each line.
inline QList<DrawnRun> drawnRuns(QWidget *widget)
{
    RunDevice device(widget->size());
    widget->render(&device);
    QList<DrawnRun> runs = device.runs();
    std::stable_sort(runs.begin(), runs.end(), [](const DrawnRun &a, const DrawnRun &b) {
        // Items of one line share their baseline.
        if (std::abs(a.y - b.y) > 2)
            return a.y < b.y;
        return a.x < b.x;
    });
    return runs;
}

// What `widget` shows, read left to right line by line (lines joined by a new line).
inline QString drawnText(QWidget *widget)
{
    QString shown;
    qreal line = 0;
    bool first = true;
    for (const DrawnRun &run : drawnRuns(widget)) {
        if (!first && std::abs(run.y - line) > 2)
            shown += QLatin1Char('\n');
        shown += run.text;
        line = run.y;
        first = false;
    }
    return shown;
}

} // namespace testing
