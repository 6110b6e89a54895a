#pragma once

#include <QWidget>

class UpdateController;

// The bar offering a newer version: download, or "Later" for this version. Hidden while the
// controller offers nothing.
class UpdateBanner : public QWidget
{
    Q_OBJECT
public:
    explicit UpdateBanner(UpdateController *updates, QWidget *parent = nullptr);

private:
    UpdateController *m_updates;
};
