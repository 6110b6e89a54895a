/*
 * Keeps the text and its QR module matrix, which are recomputed on each setText followed by a
 * repaint. paintEvent fills the surface and draws every dark module as an ink square.
 */
#include "ui/qr_code_view.h"

#include "theme/qm_theme.h"

#include <QPainter>

QrCodeView::QrCodeView(const QString &text, QWidget *parent) : QWidget(parent)
{
    setText(text);
}

void QrCodeView::setText(const QString &text)
{
    m_text = text;
    m_matrix = qrMatrix(text);
    update();
}

int QrCodeView::moduleCount() const
{
    return int(m_matrix.size());
}

bool QrCodeView::isDark(int row, int column) const
{
    const int size = moduleCount();
    // Cells outside the matrix count as light, so callers may probe past the edges.
    if (row < 0 || column < 0 || row >= size || column >= size)
        return false;
    return m_matrix.at(row).value(column);
}

void QrCodeView::paintEvent(QPaintEvent *)
{
    const QmColors &colors = QmThemeContext::qm(this);
    QPainter painter(this);
    painter.fillRect(rect(), colors.surface);
    const int size = moduleCount();
    if (size == 0)
        return;
    // The size + 4 divisor leaves two modules of quiet zone on each side. For example, a 21-module
    // code in 150 pixels gets 150 / 25 = 6 pixels per module and starts 12 pixels in.
    const qreal module = qreal(std::min(width(), height())) / (size + 4);
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            if (isDark(r, c))
                painter.fillRect(QRectF((c + 2) * module, (r + 2) * module, module, module),
                                 colors.ink);
        }
    }
}
