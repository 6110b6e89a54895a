#include "ui/kit/alert_tile.h"

#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/kit/icons.h"
#include "ui/kit/label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The icon follows the palette of the window it is shown in.
class TileIcon : public QLabel
{
public:
    TileIcon(QString name, const char *colour) : m_name(std::move(name)), m_colour(colour)
    {
        setFixedSize(24, 24);
    }

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
            refresh();
        QLabel::changeEvent(event);
    }
    void showEvent(QShowEvent *event) override
    {
        refresh();
        QLabel::showEvent(event);
    }

private:
    void refresh()
    {
        const QColor colour = *QmThemeContext::qm(this).named(QString::fromLatin1(m_colour));
        setPixmap(materialPixmap(m_name, colour, 24, devicePixelRatioF()));
    }

    QString m_name;
    const char *m_colour;
};

} // namespace

AlertTile::AlertTile(const QString &text, bool urgent, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_text(label(text, QmTextStyle::bodyMedium, 700, Wrap::yes))
{
    auto *inner = new QWidget;
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(urgent ? new TileIcon(QStringLiteral("error_outline"), "danger")
                          : new TileIcon(QStringLiteral("info_outline"), "warning"));
    row->addWidget(m_text, 1);
    m_card = new QmCard(inner, QmCardOptions{.padding = QMargins(12, 12, 12, 12),
                                             .borderWidth = 1,
                                             .onTap = std::move(onTap),
                                             .borderName = urgent ? QStringLiteral("danger")
                                                                  : QStringLiteral("amber")});
    m_card->setAccessibleName(text);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    outer->addWidget(m_card);
}

void AlertTile::setKey(const QString &key)
{
    m_card->setObjectName(key);
}
