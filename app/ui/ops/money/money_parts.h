#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include <memory>

// Small pieces the points and invitation screens share.

// A button of the money screens: keyed, named after its text for assistive tools, 44 high.
inline QPushButton *moneyButton(const QString &text, const QString &key, bool outlined)
{
    auto *b = new QPushButton(text);
    b->setObjectName(key);
    b->setAccessibleName(text);
    if (outlined)
        b->setProperty("qmVariant", QStringLiteral("outlined"));
    b->setMinimumHeight(44);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Loads through the controller now shown; the body reads what the controller holds, a failure
// included. `unread` is logged when the reply does not read.
template <typename Controller>
QCoro::Task<bool> loadThrough(std::shared_ptr<QPointer<Controller>> current, const char *unread)
{
    const QPointer<Controller> controller = *current;
    if (!controller)
        co_return true;
    try {
        co_await controller->refresh();
    } catch (...) {
        // A reply that does not read: the controller's flags are cleared and the body says so.
        qWarning("%s", unread);
    }
    co_return true;
}
