#include "ui/kit/qr_code_view.h"

#include "theme/qm_theme.h"

#include <QPainter>

QrCodeView::QrCodeView(const QString &text, QWidget *parent, QrCodeStyle style)
    : QWidget(parent), m_style(std::move(style))
{
    m_text = text;
    m_matrix = qrMatrix(text);
}

void QrCodeView::setText(const QString &text)
{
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
    return m_matrix.at(row).value(column);
}

void QrCodeView::paintEvent(QPaintEvent *)
{
    const QmColors &colors = QmThemeContext::qm(this);
    const QColor dark = m_style.dark.value_or(colors.ink);
    QPainter painter(this);
    painter.fillRect(rect(), m_style.light.value_or(colors.surface));
    const int size = moduleCount();
    if (size == 0)
        return;
    const int quiet = m_style.quietModules;
    const qreal module = qreal(std::min(width(), height())) / (size + 2 * quiet);
    const qreal side = module + m_style.bleed;
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            if (isDark(r, c))
                painter.fillRect(QRectF((c + quiet) * module, (r + quiet) * module, side, side),
                                 dark);
        }
    }
}
