/*
 * Builds the small widgets that the account screens share: push buttons with a variant property
 * and the pointing cursor, glyphs drawn as styled text labels, a theme-aware accent colour, and
 * the forward chevron that follows the reading direction. AccountListEntry is a push button whose
 * own layout holds a glyph label, a title over an optional subtitle, and a trailing label. All
 * four labels let mouse events through, so a click anywhere on the row clicks the button.
 * setContent and setTrailing fill the row after construction, and changeEvent works out the
 * chevron and the subtitle's alignment again whenever the layout direction flips.
 */
#include "ui/account/account_widgets.h"

#include "theme/qm_theme.h"
#include "ui/kit/label.h"
#include "ui/kit/other_labels.h"
#include "ui/kit/spacing.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QPushButton *accountButton(const QString &key, const char *variant, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(key);
    // Callers pass nullptr for the default look, as the done button of the phone screen does; a
    // variant then sets the qmVariant property the styles can match.
    if (variant)
        button->setProperty("qmVariant", QString::fromLatin1(variant));
    button->setCursor(Qt::PointingHandCursor);
    // Outside a dialog a push button has no Enter of its own: a focused one takes it, as Space.
    button->setAutoDefault(true);
    return button;
}

QLabel *accountGlyph(const QString &glyph, int size, const QColor &color, QWidget *parent)
{
    BidiText *glyphLabel = centredLabel(glyph, parent);
    // HexArgb keeps the colour's alpha in the style sheet as #AARRGGBB, and the size is in pixels,
    // so 72 gives a 72px glyph whatever text style the label had.
    glyphLabel->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; background: transparent;")
                                  .arg(color.name(QColor::HexArgb))
                                  .arg(size));
    // An empty accessible name: the glyph gives assistive tools no name of its own.
    glyphLabel->setAccessibleName(QString());
    return glyphLabel;
}

QColor accentTextColor(const QWidget *context)
{
    const QmColors &qm = QmThemeContext::qm(context);
    // lighter(165) multiplies the violet's brightness by 1.65, capped at the maximum, and does so
    // only on the dark palette.
    return qm.brightness == QmBrightness::dark ? qm.violet.lighter(165) : qm.violet;
}

QString forwardChevron(const QWidget *context)
{
    // The choice is made at call time, so widgets that keep the result must ask again on a
    // direction change, as AccountListEntry::changeEvent does.
    return context->isRightToLeft() ? QStringLiteral("\u2039") : QStringLiteral("\u203A");
}

// ---- AccountListEntry -----------------------------------------------------------------------

AccountListEntry::AccountListEntry(const QString &key, const QString &glyph, QWidget *parent)
    : QPushButton(parent), m_glyphText(glyph)
{
    setObjectName(key);
    setCursor(Qt::PointingHandCursor);
    setProperty("qmVariant", QStringLiteral("text"));
    // The button's own text stays empty: the labels of its inner layout draw the row, and the row
    // is at least 56px high.
    setStyleSheet(
        QStringLiteral("QPushButton { padding: 0; min-height: 56px; text-align: left; }"));
    // The layout is installed on the button itself, so sizeHint can ask it for the row's size.
    auto *row = new QHBoxLayout(this);
    setPadding(row, Pad::row);
    row->setSpacing(16);
    m_glyph = centredLabel(glyph, this);
    m_glyph->setFixedWidth(28);
    row->addWidget(m_glyph);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = label(QString(), QmTextStyle::bodyLarge, 0, Wrap::no, this);
    texts->addWidget(m_title);
    m_subtitle = label(QString(), QmTextStyle::bodySmall, 0, Wrap::no, this);
    QmThemeContext::setColorRole(m_subtitle, "muted");
    m_subtitle->hide();
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    m_chevron = label(QString(), Wrap::no, this);
    QmThemeContext::setColorRole(m_chevron, "muted");
    row->addWidget(m_chevron);
    // Without this the labels would take the press and the button would never see the click.
    for (QLabel *label : {m_glyph, m_title, m_subtitle, m_chevron})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_chevron->setText(forwardChevron(this));
}

void AccountListEntry::setTrailing(const QString &glyph)
{
    m_trailing = glyph;
    m_chevron->setText(glyph);
}

void AccountListEntry::setContent(const QString &title, const QString &subtitle,
                                  std::optional<QColor> color, bool boldTitle)
{
    m_title->setText(title);
    setAccessibleName(title);
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
    // The same tint prefixes both sheets, and each call replaces both sheets whole, so a call
    // without a colour also removes an earlier tint.
    const QString tint = color ? QStringLiteral("color: %1;").arg(color->name()) : QString();
    m_title->setStyleSheet(tint + (boldTitle ? QStringLiteral("font-weight: 700;") : QString()));
    m_glyph->setStyleSheet(tint + QStringLiteral("font-size: 20px;"));
}

void AccountListEntry::setSubtitleLeftToRight(bool ltr)
{
    // Turning it off gives the subtitle the row's own direction again, not a fixed one.
    m_subtitle->setLayoutDirection(ltr ? Qt::LeftToRight : layoutDirection());
    // Left to right, the number still sits on the row's start side.
    m_subtitle->setAlignment((isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft) |
                             Qt::AlignAbsolute | Qt::AlignVCenter);
}

QSize AccountListEntry::sizeHint() const
{
    // The button's own hint would measure its empty text; the layout's hint measures the labels.
    return layout()->sizeHint();
}

void AccountListEntry::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange) {
        // A trailing glyph set with setTrailing wins; otherwise the chevron is chosen again for
        // the new direction.
        m_chevron->setText(m_trailing.isEmpty() ? forwardChevron(this) : m_trailing);
        m_subtitle->setAlignment((isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft) |
                                 Qt::AlignAbsolute | Qt::AlignVCenter);
    }
    QPushButton::changeEvent(event);
}
