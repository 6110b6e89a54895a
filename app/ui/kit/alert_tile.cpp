/*
 * Builds an attention card: an icon and bold text in a row, wrapped in a bordered, tappable card
 * that carries the tap callback and takes the text as its accessible name.
 */
#include "ui/kit/alert_tile.h"

#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/kit/icons.h"
#include "ui/kit/label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

AlertTile::AlertTile(const QString &text, bool urgent, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_text(label(text, QmTextStyle::bodyMedium, 700, Wrap::yes))
{
    auto *inner = new QWidget;
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(urgent ? new PaletteIcon(QStringLiteral("error_outline"), "danger")
                          : new PaletteIcon(QStringLiteral("info_outline"), "warning"));
    row->addWidget(m_text, 1);
    // Padding of 12 on every side and a border of width 1, coloured danger or amber; the callback
    // is moved into the card, so taps reach it through the card alone.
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
    // Names the card rather than the tile, so a lookup by this key finds the pressable control.
    m_card->setObjectName(key);
}
