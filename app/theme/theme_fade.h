#pragma once

#include <QWidget>

class QVariantAnimation;

// A picture of the window as it was, laid over it and faded out over kMs, so that a switch
// between the light and dark palettes changes the colours gradually. It passes every input
// through and deletes itself when the fade ends.
class ThemeFade : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMs = 200;

    // Takes the picture of `root` as it is now: call it just before the new palette goes in.
    // Nothing is laid over a window that is not shown.
    static ThemeFade *begin(QWidget *root);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ThemeFade(QWidget *root, QPixmap before);

    QPixmap m_before;
    qreal m_opacity = 1;
    QVariantAnimation *m_fade;
};
