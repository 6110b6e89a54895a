#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// Icons of the Material icon font (Debian's fonts-material-design-icons-iconfont), drawn by
// their ligature names ("dashboard", "support_agent"). Where the font is not installed the
// icons are empty rather than the names spelled out.
bool hasMaterialIcons();
QPixmap materialPixmap(const QString &name, const QColor &color, int size, qreal ratio = 1);
QIcon materialIcon(const QString &name, const QColor &color, int size = 24);
