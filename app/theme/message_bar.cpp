/*
 * Shows a short plain-text message in a rounded navy frame, centred near the bottom of a window,
 * and deletes it once its duration has passed. The constructor styles the label and watches the
 * window's resizes, so that place() keeps the frame at the bottom as the window changes size. It
 * then schedules its own removal. showMessage first hides and deletes every bar already on the
 * window, so each call leaves only the new one showing.
 */
#include "theme/message_bar.h"

#include "theme/qm_style_sheet.h"
#include "theme/qm_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {
constexpr int kMargin = 12;
constexpr int kMaxWidth = 640;
} // namespace

QmMessageBar::QmMessageBar(const QString &text, QWidget *window, std::chrono::milliseconds duration)
    : QFrame(window), m_label(new QLabel(text, this))
{
    setObjectName(QStringLiteral("qm-message"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
    QmThemeContext::setTextStyle(m_label, QmTextStyle::bodyMedium);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addWidget(m_label);
    window->installEventFilter(this);
    // The timer's context is the bar itself. A bar that showMessage deletes early never runs this
    // lambda.
    QTimer::singleShot(duration, this, [this] {
        hide();
        deleteLater();
    });
    place();
    raise();
    show();
}

QString QmMessageBar::text() const
{
    return m_label->text();
}

bool QmMessageBar::eventFilter(QObject *watched, QEvent *event)
{
    // Only the window the bar sits on moves it. Every other event passes through unchanged.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}

void QmMessageBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(shape, QmThemeContext::qm(this).navy);
}

void QmMessageBar::place()
{
    const QWidget *window = parentWidget();
    // Keeps a 12 px margin on each side up to 640 px. For example, a 500 px wide window gives a
    // 476 px bar, and a 1000 px window gives 640.
    const int width = std::min(kMaxWidth, window->width() - 2 * kMargin);
    // A layout without height-for-width answers with a non-positive value. In that case the size
    // hint's height is used instead.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    // Centred horizontally, with the bottom edge 12 px above the window's bottom.
    setGeometry((window->width() - width) / 2, window->height() - height - kMargin, width, height);
}

void showMessage(QWidget *context, const QString &text, std::chrono::milliseconds duration)
{
    QWidget *window = context->window();
    for (QmMessageBar *old : window->findChildren<QmMessageBar *>(Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->deleteLater();
    }
    new QmMessageBar(text, window, duration);
}
