#pragma once

#include "domain/qr_matrix.h"

#include <QWidget>

// A QR code (error correction level M, the smallest version that holds the text) drawn in the
// window's palette: dark modules in ink on the surface colour, with a quiet zone of two modules.
class QrCodeView : public QWidget
{
    Q_OBJECT
public:
    explicit QrCodeView(const QString &text = {}, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    // Modules per side; 0 when the text could not be encoded.
    int moduleCount() const;
    bool isDark(int row, int column) const;

    QSize sizeHint() const override { return QSize(150, 150); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QrMatrix m_matrix;
};
