#include "ui/account/account_widgets.h"

#include "theme/qm_theme.h"
#include "ui/kit/bidi_text.h"
#include "ui/kit/navigator.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

QPushButton *accountButton(const QString &key, const char *variant, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(key);
    if (variant)
        button->setProperty("qmVariant", QString::fromLatin1(variant));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLabel *accountGlyph(const QString &glyph, int size, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(glyph, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; background: transparent;")
                             .arg(color.name(QColor::HexArgb))
                             .arg(size));
    label->setAccessibleName(QString());
    return label;
}

QColor accentTextColor(const QWidget *context)
{
    const QmColors &qm = QmThemeContext::qm(context);
    return qm.brightness == QmBrightness::dark ? qm.violet.lighter(165) : qm.violet;
}

QString forwardChevron(const QWidget *context)
{
    return context->isRightToLeft() ? QStringLiteral("\u2039") : QStringLiteral("\u203A");
}

// ---- AccountPage ----------------------------------------------------------------------------

AccountPage::AccountPage(int columnWidth, QWidget *parent) : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *bar = new QWidget(this);
    m_bar = bar;
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 8, 16, 8);
    barRow->setSpacing(8);
    m_back = new QToolButton(bar);
    m_back->setObjectName(QStringLiteral("page-back"));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setAutoRaise(true);
    QFont arrowFont = m_back->font();
    arrowFont.setPixelSize(22);
    m_back->setFont(arrowFont);
    m_back->hide();
    connect(m_back, &QToolButton::clicked, this, [this] { popPage(pushedPageOf(this)); });
    barRow->addWidget(m_back);
    m_title = new QLabel(bar);
    m_title->setObjectName(QStringLiteral("page-title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    QmThemeContext::setTextStyle(m_title, QmTextStyle::titleLarge, 700);
    barRow->addWidget(m_title, 1);
    outer->addWidget(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget(scroll);
    auto *pageRow = new QHBoxLayout(page);
    pageRow->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget(page);
    m_column->setMaximumWidth(columnWidth);
    m_column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    pageRow->addStretch();
    pageRow->addWidget(m_column, 100);
    pageRow->addStretch();
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setContentsMargins(24, 16, 24, 24);
    m_columnLayout->setSpacing(16);
    scroll->setWidget(page);
    outer->addWidget(scroll, 1);
}

void AccountPage::setTitle(const QString &title)
{
    m_title->setText(title);
}

void AccountPage::setBarVisible(bool visible)
{
    m_bar->setVisible(visible);
}

void AccountPage::setBackAllowed(bool allowed)
{
    m_backAllowed = allowed;
    placeBack();
}

void AccountPage::showEvent(QShowEvent *event)
{
    placeBack();
    QWidget::showEvent(event);
}

void AccountPage::paintEvent(QPaintEvent *)
{
    // The page covers what lies under it, in either theme.
    QPainter p(this);
    p.fillRect(rect(), QmThemeContext::qm(this).canvas);
}

void AccountPage::placeBack()
{
    // Only a page opened over the window has one to return to.
    const bool pushed = pushedPageOf(this) != nullptr;
    m_back->setText(isRightToLeft() ? QStringLiteral("\u2192") : QStringLiteral("\u2190"));
    m_back->setVisible(m_backAllowed && pushed);
}

// ---- AccountActionRunner --------------------------------------------------------------------

AccountActionRunner::AccountActionRunner(QWidget *screen, std::function<void()> changed,
                                         Describe describe)
    : m_screen(screen), m_changed(std::move(changed)), m_describe(std::move(describe))
{}

void AccountActionRunner::setError(std::optional<QString> error)
{
    m_error = std::move(error);
    m_changed();
}

QCoro::Task<> AccountActionRunner::run(std::function<QCoro::Task<>()> action)
{
    if (m_busy)
        co_return;
    // The runner lives inside its screen: once the screen is gone, so is `this`.
    const QPointer<QWidget> screen = m_screen;
    m_busy = true;
    m_error.reset();
    m_changed();
    std::exception_ptr failure;
    try {
        co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!screen)
        co_return;
    if (failure) {
        try {
            m_error = m_describe(failure);
        } catch (...) {
            qWarning() << "[account] failure not described";
        }
    }
    m_busy = false;
    m_changed();
}

// ---- AccountListEntry -----------------------------------------------------------------------

AccountListEntry::AccountListEntry(const QString &key, const QString &glyph, QWidget *parent)
    : QPushButton(parent), m_glyphText(glyph)
{
    setObjectName(key);
    setCursor(Qt::PointingHandCursor);
    setProperty("qmVariant", QStringLiteral("text"));
    setStyleSheet(
        QStringLiteral("QPushButton { padding: 0; min-height: 56px; text-align: left; }"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(16);
    m_glyph = new QLabel(glyph, this);
    m_glyph->setFixedWidth(28);
    m_glyph->setAlignment(Qt::AlignCenter);
    row->addWidget(m_glyph);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    QmThemeContext::setTextStyle(m_title, QmTextStyle::bodyLarge);
    texts->addWidget(m_title);
    m_subtitle = new QLabel(this);
    m_subtitle->setTextFormat(Qt::PlainText);
    QmThemeContext::setTextStyle(m_subtitle, QmTextStyle::bodySmall);
    QmThemeContext::setColorRole(m_subtitle, "muted");
    m_subtitle->hide();
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    m_chevron = new QLabel(this);
    QmThemeContext::setColorRole(m_chevron, "muted");
    row->addWidget(m_chevron);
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
    const QString tint = color ? QStringLiteral("color: %1;").arg(color->name()) : QString();
    m_title->setStyleSheet(tint + (boldTitle ? QStringLiteral("font-weight: 700;") : QString()));
    m_glyph->setStyleSheet(tint + QStringLiteral("font-size: 20px;"));
}

void AccountListEntry::setSubtitleLeftToRight(bool ltr)
{
    m_subtitle->setLayoutDirection(ltr ? Qt::LeftToRight : layoutDirection());
    // Left to right, the number still sits on the row's start side.
    m_subtitle->setAlignment((isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft) |
                             Qt::AlignAbsolute | Qt::AlignVCenter);
}

QSize AccountListEntry::sizeHint() const
{
    return layout()->sizeHint();
}

void AccountListEntry::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange) {
        m_chevron->setText(m_trailing.isEmpty() ? forwardChevron(this) : m_trailing);
        m_subtitle->setAlignment((isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft) |
                                 Qt::AlignAbsolute | Qt::AlignVCenter);
    }
    QPushButton::changeEvent(event);
}
