#include "window_geometry.h"

namespace {
int scaled(int value, double factor)
{
    // The conversion truncates toward zero, for negative origins too.
    return static_cast<int>(value * factor);
}
} // namespace

WindowRect scaleToDpi(const WindowRect &logical, unsigned dpi)
{
    const double factor = dpi / static_cast<double>(kBaseDpi);
    return {scaled(logical.x, factor), scaled(logical.y, factor), scaled(logical.width, factor),
            scaled(logical.height, factor)};
}
