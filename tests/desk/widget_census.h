#pragma once

// Which widgets under a page a change kept, deleted or made: a census taken before the change,
// read after it. Parts are named by their keys (object names); of a part deleted or made whole,
// only its outermost key is named ("pending-r2", not also "accept-r2").

#include "theme/countdown.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTest>
#include <QWidget>

#include <functional>

namespace desktest {

// Qt's internal names ("qt_...") are not keys.
inline bool isKey(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

class WidgetCensus
{
public:
    explicit WidgetCensus(QWidget *root) : m_root(root)
    {
        for (QWidget *w : root->findChildren<QWidget *>()) {
            if (ticking(w, root))
                continue;
            Chain chain;
            for (QWidget *up = w; up && up != root; up = up->parentWidget()) {
                if (isKey(up->objectName()))
                    chain.append({up, up->objectName()});
            }
            m_widgets.append({w, chain});
        }
    }

    // The keys of the parts that no longer exist (rows retire their widgets with deleteLater:
    // those deletions are carried out first).
    QSet<QString> goneKeys() const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QSet<QString> gone;
        for (const auto &[widget, chain] : m_widgets) {
            if (widget)
                continue;
            QString outermost;
            for (const auto &[keyed, key] : chain) {
                if (!keyed)
                    outermost = key;
            }
            gone.insert(outermost.isEmpty() ? QStringLiteral("<unkeyed>") : outermost);
        }
        return gone;
    }

    // The keys of the parts under the root now that were not counted.
    QSet<QString> madeKeys() const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QSet<const QWidget *> counted;
        for (const auto &[widget, chain] : m_widgets)
            counted.insert(widget.data());
        QSet<QString> made;
        if (!m_root)
            return made;
        for (QWidget *w : m_root->findChildren<QWidget *>()) {
            if (counted.contains(w) || ticking(w, m_root))
                continue;
            QString outermost;
            for (QWidget *up = w; up && up != m_root; up = up->parentWidget()) {
                if (!counted.contains(up) && isKey(up->objectName()))
                    outermost = up->objectName();
            }
            made.insert(outermost.isEmpty() ? QStringLiteral("<unkeyed>") : outermost);
        }
        return made;
    }

private:
    // A countdown makes its text again at every tick, whatever the page does.
    static bool ticking(const QWidget *w, const QWidget *root)
    {
        for (const QWidget *up = w->parentWidget(); up && up != root; up = up->parentWidget()) {
            if (qobject_cast<const Countdown *>(up))
                return true;
        }
        return false;
    }

    using Chain = QList<std::pair<QPointer<QWidget>, QString>>;
    QPointer<QWidget> m_root;
    QList<std::pair<QPointer<QWidget>, Chain>> m_widgets;
};

// Counts the layout passes under a root while it lives: the layout requests its widgets handle. A
// page that touches nothing lays nothing out again (the whole window's layout follows each pass).
class LayoutPasses : public QObject
{
public:
    explicit LayoutPasses(QWidget *root) : m_root(root)
    {
        // Requests already on their way are not this count's.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~LayoutPasses() override { QCoreApplication::instance()->removeEventFilter(this); }

    // The passes so far, those requested but not yet run included.
    int count()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return m_count;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest && watched->isWidgetType() && m_root) {
            auto *w = static_cast<QWidget *>(watched);
            if (w == m_root || m_root->isAncestorOf(w))
                ++m_count;
        }
        return false;
    }

private:
    QPointer<QWidget> m_root;
    int m_count = 0;
};

// Whether a widget lies within the width of its window (nothing pushed off the side).
inline bool withinWindowWidth(const QWidget *w)
{
    const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
    return at.x() >= 0 && at.x() + w->width() <= w->window()->width();
}

// A text cut with an ellipsis (a font without the ellipsis sign gets three dots).
inline bool isElided(const QString &text)
{
    return text.contains(QChar(0x2026)) || text.contains(QLatin1String("..."));
}

// Guest names that have broken pages: one long word, a long name with spaces, a long Arabic name.
inline QStringList longNames()
{
    return {QString(200, QLatin1Char('W')),
            QStringLiteral("Abd al-Rahman ibn Muhammad ibn Abdallah al-Tlemceni ").repeated(4),
            QStringLiteral("عبد الرحمن بن محمد بن عبد الله التلمساني ").repeated(5)};
}

// The rows of a test over long names: "language" and "name", each name in English and in Arabic.
inline void longNameRows()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("name");
    const QStringList names = longNames();
    const char *kinds[] = {"one word", "with spaces", "Arabic"};
    for (const char *language : {"en", "ar"}) {
        for (int i = 0; i < names.size(); ++i)
            QTest::addRow("%s, %s", language, kinds[i]) << language << names[i];
    }
}

// With `focus` holding the keyboard in its active window, `change` alters what the server holds
// and names the parts that must be made again; after `refresh` exactly those parts under `page`
// are deleted and made again, and the focus stays.
inline void checkRefreshKeepsFocus(QWidget *page, QWidget *focus,
                                   const std::function<QSet<QString>()> &change,
                                   const std::function<void()> &refresh)
{
    focus->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(focus->window()));
    focus->setFocus();
    QTRY_VERIFY(focus->hasFocus());
    const QSet<QString> remade = change();
    const WidgetCensus census(page);
    refresh();
    QCOMPARE(census.goneKeys(), remade);
    QCOMPARE(census.madeKeys(), remade);
    QVERIFY(focus->hasFocus());
}

} // namespace desktest
