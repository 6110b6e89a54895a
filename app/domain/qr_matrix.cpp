#include "domain/qr_matrix.h"

#include <qrencode.h>

#include <memory>

QrMatrix qrMatrix(const QString &text)
{
    if (text.isEmpty())
        return {};
    const QByteArray utf8 = text.toUtf8();
    // The string entry point picks the data modes but stops at a NUL; a text holding one goes
    // whole in byte mode.
    QRcode *raw = utf8.contains('\0')
                      ? QRcode_encodeData(int(utf8.size()),
                                          reinterpret_cast<const unsigned char *>(utf8.constData()),
                                          0, QR_ECLEVEL_M)
                      : QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(raw, &QRcode_free);
    if (!code)
        return {};
    const int width = code->width;
    QrMatrix matrix(width);
    for (int row = 0; row < width; ++row) {
        QList<bool> &line = matrix[row];
        line.reserve(width);
        for (int col = 0; col < width; ++col)
            line.append((code->data[row * width + col] & 1) != 0);
    }
    return matrix;
}
