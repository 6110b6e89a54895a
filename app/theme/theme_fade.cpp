#include "theme/theme_fade.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

ThemeFade *ThemeFade::begin(QWidget *root)
{
    if (!root || !root->isVisible() || root->size().isEmpty())
        return nullptr;
    // One fade at a time: a newer switch starts from what is on screen now.
    for (ThemeFade *older : root->findChildren<ThemeFade *>(Qt::FindDirectChildrenOnly))
        delete older;
    return new ThemeFade(root, root->grab());
}

ThemeFade::ThemeFade(QWidget *root, QPixmap before)
    : QWidget(root), m_before(std::move(before)), m_fade(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("theme-fade"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(root->rect());
    root->installEventFilter(this);
    m_fade->setDuration(kMs);
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        update();
    });
    connect(m_fade, &QVariantAnimation::finished, this, &QObject::deleteLater);
    raise();
    show();
    m_fade->start();
}

bool ThemeFade::eventFilter(QObject *watched, QEvent *event)
{
    // A resized window shows its new layout at once.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        deleteLater();
    // Stays above what the window adds while it fades.
    else if (watched == parentWidget() && event->type() == QEvent::ChildAdded)
        raise();
    return QWidget::eventFilter(watched, event);
}

void ThemeFade::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setOpacity(m_opacity);
    p.drawPixmap(rect(), m_before);
}
