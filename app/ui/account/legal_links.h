#pragma once

#include <QString>
#include <QWidget>

// The privacy policy and terms of use, opened in the system browser.
class LegalLinksTiles : public QWidget
{
    Q_OBJECT
public:
    explicit LegalLinksTiles(QWidget *parent = nullptr);
};
