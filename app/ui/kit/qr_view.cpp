/*
 * Builds a fixed 180 by 180 QR square from QrCodeView, using light-theme ink on white, a
 * one-module quiet zone and half a pixel of bleed, and names it by its key. captureQrPng finds the
 * first visible view with that key across the top-level windows and renders it to a PNG.
 */
#include "ui/kit/qr_view.h"

#include "theme/qm_colors.h"
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QBuffer>
#include <QImage>

namespace {
const QColor kDarkInk = QmColors::light().ink;

QAccessibleInterface *qrAccessible(const QString &className, QObject *object)
{
    // Only QrView widgets get an accessible Graphic; returning null leaves every other class to
    // Qt's other factories.
    if (className == QLatin1String("QrView") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    return nullptr;
}

QrCodeStyle qrViewStyle()
{
    QrCodeStyle style;
    style.dark = kDarkInk;
    style.light = QmColors::light().white;
    style.quietModules = 1;
    style.bleed = 0.5;
    return style;
}

QrView *shownView(const QString &key)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        QList<QrView *> views = top->findChildren<QrView *>(key);
        // findChildren looks only below the window, so a window that is itself the view is checked
        // first.
        if (auto *self = qobject_cast<QrView *>(top); self && self->objectName() == key)
            views.prepend(self);
        for (QrView *view : std::as_const(views)) {
            if (view->isVisible())
                return view;
        }
    }
    return nullptr;
}
} // namespace

QrView::QrView(const QString &text, const QString &key, QWidget *parent)
    : QrCodeView(text, parent, qrViewStyle())
{
    // The static's initializer runs once per process, so only the first QrView installs the
    // factory.
    static const bool installed = [] {
        QAccessible::installFactory(qrAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(key);
    setFixedSize(kSide, kSide);
    setAccessibleName(text);
}

void QrView::setText(const QString &text)
{
    QrCodeView::setText(text);
    setAccessibleName(text);
}

std::optional<QByteArray> captureQrPng(const QString &key)
{
    QrView *view = shownView(key);
    if (!view)
        return std::nullopt;
    QImage image(view->size(), QImage::Format_RGB32);
    // A ratio of 1 keeps one image pixel per logical pixel under any screen scale.
    image.setDevicePixelRatio(1);
    image.fill(QmColors::light().white);
    view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") || png.isEmpty())
        return std::nullopt;
    return png;
}
