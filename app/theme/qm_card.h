#pragma once

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QGraphicsDropShadowEffect;

struct QmCardOptions
{
    QMargins padding = QMargins(16, 16, 16, 16);
    std::optional<QColor> background = {}; // surface
    std::optional<QColor> border = {};     // line
    qreal borderWidth = 1;
    std::function<void()> onTap = {};
    // Palette entries by name ("amber", "danger"), read when painting, so they follow a light or
    // dark switch; an explicit colour above wins.
    QString backgroundName = {};
    QString borderName = {};
};

// A rounded card (radius 16, small shadow) around one content widget. The colours follow the
// window's palette unless given; with a tap action the whole card is one button.
class QmCard : public QWidget
{
    Q_OBJECT
public:
    explicit QmCard(QWidget *content, QmCardOptions options = {}, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    QColor backgroundColor() const;
    QColor borderColor() const;
    QColor shadowColor() const;
    qreal borderWidth() const { return m_options.borderWidth; }
    // Another border: a palette entry by name (empty: the line colour) and its width.
    void setBorder(const QString &borderName, qreal width);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refreshShadow();
    void keepShadowOutsideEffects();

    QWidget *m_content;
    QmCardOptions m_options;
    // Another effect set in its place deletes it.
    QPointer<QGraphicsDropShadowEffect> m_shadow;
    bool m_pressed = false;
};
