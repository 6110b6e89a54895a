#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QString>
#include <QTest>
#include <QWidget>

// Finds and works the controls of a screen by their keys, as a person would see them.
namespace probe {

// The shown widget of type T with a key (hidden ones and ones on their way out are skipped).
template <typename T = QWidget> T *find(const QWidget *root, const QString &key)
{
    for (T *w : root->findChildren<T *>(key)) {
        if (w->isVisibleTo(root))
            return w;
    }
    return nullptr;
}

inline QString text(const QWidget *root, const QString &key)
{
    if (auto *label = find<QLabel>(root, key))
        return label->text();
    if (auto *button = find<QAbstractButton>(root, key))
        return button->text();
    return QStringLiteral("<%1 not shown>").arg(key);
}

inline void click(const QWidget *root, const QString &key)
{
    auto *button = find<QAbstractButton>(root, key);
    QVERIFY2(button, qPrintable(key));
    QVERIFY2(button->isEnabled(), qPrintable(key));
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace probe
