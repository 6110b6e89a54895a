#pragma once

#include "theme/qm_colors.h"

#include <QString>

// The one style sheet of the application, generated from a palette and a language (the type
// scale differs in Arabic). Widgets opt into variants through dynamic properties:
//   QPushButton  qmVariant = "outlined" | "text" | "chip" (a checkable chip)
//   QLineEdit    qmError = true (error border)
//   any widget   qmColor = "muted" | "link" | "success" | "warning" | "danger" | "onBrand"
QString qmStyleSheet(const QmColors &colors, const QString &language);

// "#AARRGGBB" is not what style sheets read; this gives "rgba(r, g, b, a)".
QString qssColor(const QColor &color);
