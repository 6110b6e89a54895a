#pragma once

// Which widgets under a page a change kept, deleted or made: a census taken before the change,
// read after it. Parts are named by their keys (object names); of a part deleted or made whole,
// only its outermost key is named ("pending-r2", not also "accept-r2").

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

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
            if (counted.contains(w))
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
    using Chain = QList<std::pair<QPointer<QWidget>, QString>>;
    QPointer<QWidget> m_root;
    QList<std::pair<QPointer<QWidget>, Chain>> m_widgets;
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

} // namespace desktest
