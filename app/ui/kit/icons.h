#pragma once

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QString>

// Icons of the Material icon font (Debian's fonts-material-design-icons-iconfont), drawn by
// their ligature names ("dashboard", "support_agent"). Where the font is not installed the
// icons are empty rather than the names spelled out.
bool hasMaterialIcons();
QPixmap materialPixmap(const QString &name, const QColor &color, int size, qreal ratio = 1);
QIcon materialIcon(const QString &name, const QColor &color, int size = 24);

// Small icons drawn in one colour: a plus, a circle crossed by a bar (blocked), a magnifier.
enum class LineIcon { plus, blocked, search };
QIcon lineIcon(LineIcon kind, const QColor &colour);

// A 24-pixel icon in one of the palette's named colours ("violet", "danger"), redrawn when the
// window's palette changes, so it follows a light/dark switch.
class PaletteIcon : public QLabel
{
public:
    PaletteIcon(QString name, const char *colour, QWidget *parent = nullptr);
    // The same icon `size` pixels square.
    PaletteIcon(QString name, const char *colour, int size, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    QString m_name;
    const char *m_colour;
    int m_size = 24;
};
