#pragma once

#include <QWidget>

class QTimer;

// A small circular progress indicator of a given side, turning while shown, in the window's
// brand colour.
class BusySpinner : public QWidget
{
    Q_OBJECT
public:
    explicit BusySpinner(int side, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer *m_timer;
    int m_angle = 0;
};
