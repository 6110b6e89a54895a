#pragma once

#include "ui/kit/qr_code_view.h"

#include <QByteArray>
#include <QString>

#include <optional>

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
