#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QUrl>

// Offers a newer version of the program from the update manifest: checked at start and every
// six hours; "Later" is remembered for the offered version.
class UpdateController : public QObject
{
    Q_OBJECT
public:
    explicit UpdateController(QUrl manifest, QObject *parent = nullptr);
    ~UpdateController() override;

    QCoro::Task<> start();
    QCoro::Task<> check();
    // An offer with a download address, for a version other than the dismissed one.
    bool show() const;
    QCoro::Task<> later();
    void dispose();

Q_SIGNALS:
    void changed();

private:
    QUrl m_manifest;
};
