#pragma once

#include "data/auth_v2_records.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>

class QLabel;

// Wraps a screen and, once the server says it is the test environment, puts a dark amber strip
// above it: "Test version: the data is for testing only". Off until then, and whenever the
// methods cannot be loaded; never switched off again.
class TestEnvBanner : public QWidget
{
    Q_OBJECT
public:
    using LoadMethods = std::function<QCoro::Task<AuthMethods>()>;

    static constexpr int kHeight = 24;

    TestEnvBanner(LoadMethods loadMethods, QWidget *child, QWidget *parent = nullptr);

    bool isOn() const { return m_on; }
    QWidget *child() const { return m_child; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> load();
    void retext();

    LoadMethods m_loadMethods;
    QWidget *m_child;
    QLabel *m_strip;
    bool m_requested = false;
    bool m_on = false;
};
