#pragma once

#include <QPointer>
#include <QWidget>

class BidiText;
class QPushButton;
class UpdateController;

// The bar offering a newer version: download, or "Later" for this version. Hidden while the
// controller offers nothing.
class UpdateBanner : public QWidget
{
    Q_OBJECT
public:
    explicit UpdateBanner(UpdateController *updates, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void download();

    QPointer<UpdateController> m_updates;
    BidiText *m_text;
    QPushButton *m_later;
    QPushButton *m_download;
};
