#pragma once

#include "domain/qr_matrix.h"

#include <QColor>
#include <QWidget>

#include <optional>

// How a QR code is painted. By default: the window's palette (dark modules in ink on the
// surface colour) with a quiet zone of two modules.
struct QrCodeStyle
{
    std::optional<QColor> dark;
    std::optional<QColor> light;
    int quietModules = 2;
    // Each dark module drawn this much wider and taller than its cell, so that neighbouring
    // modules leave no hairline between them.
    qreal bleed = 0;
};

// A QR code (error correction level M, the smallest version that holds the text).
class QrCodeView : public QWidget
{
    Q_OBJECT
public:
    explicit QrCodeView(const QString &text = {}, QWidget *parent = nullptr,
                        QrCodeStyle style = {});

    // The matrix is computed again only for a different text.
    void setText(const QString &text);
    QString text() const { return m_text; }
    // Modules per side; 0 when the text could not be encoded.
    int moduleCount() const;
    bool isDark(int row, int column) const;
    // Changes with every new matrix.
    quint64 matrixGeneration() const { return m_generation; }

    QSize sizeHint() const override { return QSize(150, 150); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QrMatrix m_matrix;
    QrCodeStyle m_style;
    quint64 m_generation = 0;
};
