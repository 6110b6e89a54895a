#pragma once

#include "domain/qr_matrix.h"

#include <QByteArray>
#include <QColor>
#include <QString>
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

// A text's QR code as a 180 by 180 square: dark ink modules on white with a quiet zone of one
// module. `key` names the square (its object name) so that captureQrPng can find it later.
// Accessibility tools see an image labelled with the text.
class QrView : public QrCodeView
{
    Q_OBJECT
public:
    static constexpr int kSide = 180;

    QrView(const QString &text, const QString &key, QWidget *parent = nullptr);

    void setText(const QString &text);
};

// The PNG of the QR view shown under `key` in any window, at one pixel per logical pixel
// (180 by 180); none when no such view is shown or the encoding gives nothing.
std::optional<QByteArray> captureQrPng(const QString &key);
