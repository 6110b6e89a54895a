/*
 * Paints a QR code from a matrix of dark modules and can capture a code on screen as a PNG.
 * QrCodeView keeps the text and its matrix together. It recomputes the matrix and bumps a
 * generation counter only when the text changes, and it scales the modules to the widget's shorter
 * side, leaving a quiet border. QrView is the printable form: fixed size, dark ink on white in any
 * theme, and presented to accessibility as a graphic named by its text. captureQrPng finds a
 * visible QrView by object name and renders it to PNG.
 */
#include "ui/kit/qr_code_view.h"

#include "theme/qm_colors.h"
#include "theme/qm_theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>

QrCodeView::QrCodeView(const QString &text, QWidget *parent, QrCodeStyle style)
    : QWidget(parent), m_style(std::move(style))
{
    m_text = text;
    m_matrix = qrMatrix(text);
}

void QrCodeView::setText(const QString &text)
{
    // The same text returns early, so the matrix is not rebuilt and no repaint or generation bump
    // happens.
    if (text == m_text)
        return;
    m_text = text;
    m_matrix = qrMatrix(text);
    ++m_generation;
    update();
}

int QrCodeView::moduleCount() const
{
    return int(m_matrix.size());
}

bool QrCodeView::isDark(int row, int column) const
{
    const int size = moduleCount();
    if (row < 0 || column < 0 || row >= size || column >= size)
        return false;
    // Out-of-range cells are light, and value() also gives false for a column past a short row.
    return m_matrix.at(row).value(column);
}

void QrCodeView::paintEvent(QPaintEvent *)
{
    const QmColors &colors = QmThemeContext::qm(this);
    const QColor dark = m_style.dark.value_or(colors.ink);
    QPainter painter(this);
    painter.fillRect(rect(), m_style.light.value_or(colors.surface));
    const int size = moduleCount();
    // An empty matrix paints only the light background.
    if (size == 0)
        return;
    const int quiet = m_style.quietModules;
    // Module side = shorter side / (size + 2 * quiet). For example, size 21 with quiet 1 on a
    // 230-pixel widget gives 230 / 23 = 10.
    const qreal module = qreal(std::min(width(), height())) / (size + 2 * quiet);
    // The bleed makes each dark module overlap its neighbours by 0.5, which hides hairline seams
    // from fractional positions.
    const qreal side = module + m_style.bleed;
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            if (isDark(r, c))
                painter.fillRect(QRectF((c + quiet) * module, (r + quiet) * module, side, side),
                                 dark);
        }
    }
}

// The printable square.

namespace {
const QColor kDarkInk = QmColors::light().ink;

QAccessibleInterface *qrAccessible(const QString &className, QObject *object)
{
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
        // findChildren does not include the top-level widget itself, so a top-level QrView with
        // the key is added and checked first.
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
    // A function-local static runs its initialiser once per process, so the factory is installed
    // only once however many views are made.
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
    // The first visible view with the key wins, in the order of the top-level widgets.
    QrView *view = shownView(key);
    if (!view)
        return std::nullopt;
    // An RGB32 image at ratio 1 has the view's logical size in pixels, with a white background
    // under whatever the view paints.
    QImage image(view->size(), QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    image.fill(QmColors::light().white);
    view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QByteArray png;
    QBuffer buffer(&png);
    // A buffer that does not open, a failed encode or empty output all give none instead of
    // partial data.
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") || png.isEmpty())
        return std::nullopt;
    return png;
}
