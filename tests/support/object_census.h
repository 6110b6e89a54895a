#pragma once

// The QObjects made on the test's thread while a census is taken and still alive: what a screen
// leaves behind after it closed. Built on the hooks Qt keeps for its inspection tools (the hook
// table QtCore exports, as GammaRay uses it); one census at a time.

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>

extern Q_DECL_IMPORT quintptr qtHookData[];

namespace testing {

class ObjectCensus
{
public:
    ObjectCensus()
    {
        m_previousAdd = qtHookData[kAddQObject];
        m_previousRemove = qtHookData[kRemoveQObject];
        m_thread = QThread::currentThread();
        instance() = this;
        qtHookData[kAddQObject] = reinterpret_cast<quintptr>(&added);
        qtHookData[kRemoveQObject] = reinterpret_cast<quintptr>(&removed);
    }
    ~ObjectCensus()
    {
        qtHookData[kAddQObject] = m_previousAdd;
        qtHookData[kRemoveQObject] = m_previousRemove;
        instance() = nullptr;
    }
    ObjectCensus(const ObjectCensus &) = delete;
    ObjectCensus &operator=(const ObjectCensus &) = delete;

    // The objects made since the census began and alive now, by class (with their names).
    QStringList alive() const
    {
        QMutexLocker lock(&m_lock);
        QStringList out;
        for (auto it = m_alive.cbegin(); it != m_alive.cend(); ++it) {
            const QObject *o = it.key();
            out << QString::fromLatin1(o->metaObject()->className()) +
                       (o->objectName().isEmpty() ? QString() : QLatin1Char('#') + o->objectName());
        }
        out.sort();
        return out;
    }

private:
    // The hook table's entries (QHooks in Qt's private headers).
    static constexpr int kAddQObject = 3;
    static constexpr int kRemoveQObject = 4;

    static ObjectCensus *&instance()
    {
        static ObjectCensus *census = nullptr;
        return census;
    }
    static void added(QObject *o)
    {
        ObjectCensus *c = instance();
        if (!c)
            return;
        // The thread a new object belongs to is the one that makes it.
        if (QThread::currentThread() == c->m_thread) {
            QMutexLocker lock(&c->m_lock);
            c->m_alive.insert(o, true);
        }
        if (c->m_previousAdd)
            reinterpret_cast<void (*)(QObject *)>(c->m_previousAdd)(o);
    }
    static void removed(QObject *o)
    {
        ObjectCensus *c = instance();
        if (!c)
            return;
        {
            QMutexLocker lock(&c->m_lock);
            c->m_alive.remove(o);
        }
        if (c->m_previousRemove)
            reinterpret_cast<void (*)(QObject *)>(c->m_previousRemove)(o);
    }

    quintptr m_previousAdd = 0;
    quintptr m_previousRemove = 0;
    QThread *m_thread = nullptr;
    mutable QMutex m_lock;
    QHash<const QObject *, bool> m_alive;
};

} // namespace testing
