#include "ui/qr_code_view.h"

#include "theme/qm_theme.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

QrCodeView::QrCodeView(const QString &text, QWidget *parent) : QWidget(parent)
{
    setText(text);
}

void QrCodeView::setText(const QString &text)
{
    m_text = text;
    m_size = 0;
    m_dark.clear();
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library pick the smallest version; case-sensitive 8-bit data.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        text.isEmpty() ? nullptr
                       : QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1),
        &QRcode_free);
    if (code) {
        m_size = code->width;
        m_dark.resize(qsizetype(m_size) * m_size);
        for (qsizetype i = 0; i < m_dark.size(); ++i)
            m_dark[i] = (code->data[i] & 1) != 0;
    }
    update();
}

bool QrCodeView::isDark(int row, int column) const
{
    if (row < 0 || column < 0 || row >= m_size || column >= m_size)
        return false;
    return m_dark[qsizetype(row) * m_size + column];
}

void QrCodeView::paintEvent(QPaintEvent *)
{
    const QmColors &colors = QmThemeContext::qm(this);
    QPainter painter(this);
    painter.fillRect(rect(), colors.surface);
    if (m_size == 0)
        return;
    const qreal module = qreal(std::min(width(), height())) / (m_size + 4);
    for (int r = 0; r < m_size; ++r) {
        for (int c = 0; c < m_size; ++c) {
            if (isDark(r, c))
                painter.fillRect(QRectF((c + 2) * module, (r + 2) * module, module, module),
                                 colors.ink);
        }
    }
}
