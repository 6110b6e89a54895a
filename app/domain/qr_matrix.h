#pragma once

#include <QList>
#include <QString>

// The QR code (ISO/IEC 18004, error correction M, the smallest version that holds the text) as
// rows of modules from the top, each from the left; true is dark. No quiet zone: the painter
// adds it. The empty text, and a text too long for any version, give the empty matrix.
using QrMatrix = QList<QList<bool>>;

QrMatrix qrMatrix(const QString &text);
