#pragma once

#include <QString>

// Figures as the operations pages show them.

// The whole percent of a figure in basis points, halves away from zero, isolated left to right:
// 7250 gives 73%, 7249 72%, 50 1%.
QString wholePercent(qint64 basisPoints);

// An average rating in its shortest decimal form, a whole one with ".0" (4.5, 4.0), isolated
// left to right.
QString ratingText(double average);
