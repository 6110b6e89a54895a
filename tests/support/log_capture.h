#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Every diagnostic line written while it lives, on any thread (long replies are read on worker
// threads), each passed on to the handler before it. One at a time.
class LogCapture
{
public:
    LogCapture()
    {
        QMutexLocker lock(&s_lock);
        s_lines.clear();
        s_previous = qInstallMessageHandler(&LogCapture::capture);
    }
    ~LogCapture() { qInstallMessageHandler(s_previous); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const
    {
        QMutexLocker lock(&s_lock);
        return s_lines;
    }

private:
    static void capture(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        QtMessageHandler previous = nullptr;
        {
            QMutexLocker lock(&s_lock);
            s_lines.append(text);
            previous = s_previous;
        }
        if (previous)
            previous(type, context, text);
    }

    static inline QMutex s_lock;
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};
