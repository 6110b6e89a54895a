#pragma once

#include <QWidget>

class QTimer;

// The one progress indicator: a small circle of a given side, turning while shown, in the window's
// brand colour.
class Spinner : public QWidget
{
    Q_OBJECT
public:
    explicit Spinner(int side = 28, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer *m_timer;
    int m_angle = 0;
};
