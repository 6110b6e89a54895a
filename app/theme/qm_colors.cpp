/*
 * Holds the two palettes as tables built on first use. It also keeps a name-to-member list shared
 * by named and names, and computes the WCAG contrast ratio. of picks a palette by brightness, and
 * stayDeep derives a darker violet from the light palette. A colour added to QmColors is found by
 * name only once kEntries lists it too.
 */
#include "theme/qm_colors.h"

#include <algorithm>
#include <cmath>

namespace {

// Values are written with alpha first (0xAARRGGBB). For example, 0x1416254F is the light ink at
// alpha 0x14, 20 of 255.
QColor argb(quint32 value)
{
    return QColor::fromRgba(value);
}

} // namespace

const QmColors &QmColors::light()
{
    // A static local: built on the first call, after which every caller shares the same object.
    static const QmColors colors{
        .brightness = QmBrightness::light,
        .amber = argb(0xFFFDC218),
        .amberTint = argb(0xFFFEE396),
        .brand = argb(0xFFFDC218),
        .brandSoft = argb(0xFFFEE396),
        .onBrand = argb(0xFF16254F),
        .navy = argb(0xFF203A7E),
        .ink = argb(0xFF16254F),
        .muted = argb(0xFF4C5B85),
        .link = argb(0xFF0068E8),
        .surface = argb(0xFFFFFFFF),
        .canvas = argb(0xFFF4F6FB),
        .subtle = argb(0xFFF4F6FB),
        .tint = argb(0xFFE7ECF7),
        .line = argb(0xFFD9DFEE),
        .blocked = argb(0xFF6B7BAB),
        .outline = argb(0xFF6B7BAB),
        .success = argb(0xFF0B6E4F),
        .warning = argb(0xFF8A5300),
        .danger = argb(0xFFB3261E),
        .onDanger = argb(0xFFFFFFFF),
        .violet = argb(0xFF6B3FD4),
        .focus = argb(0xFF0068E8),
        .white = argb(0xFFFFFFFF),
        .owner = argb(0xFF0B7F8A),
        .tileFill = argb(0xFFEAEAEA),
        .tileLine = argb(0xFFD4D4D4),
        .takenDay = argb(0x2EB3261E),
        .shadowSm = {argb(0x1416254F), QPointF(0, 1), 2},
        .shadowLg = {argb(0x2416254F), QPointF(0, 8), 24},
    };
    return colors;
}

const QmColors &QmColors::dark()
{
    static const QmColors colors{
        .brightness = QmBrightness::dark,
        .amber = argb(0xFFFDC218),
        .amberTint = argb(0xFF3A3216),
        .brand = argb(0xFFFDC218),
        .brandSoft = argb(0xFF3A3216),
        .onBrand = argb(0xFF16254F),
        .navy = argb(0xFF203A7E),
        .ink = argb(0xFFF3F6FF),
        .muted = argb(0xFFA9B6DA),
        .link = argb(0xFF5AA9FF),
        .surface = argb(0xFF0E1730),
        .canvas = argb(0xFF16224A),
        .subtle = argb(0xFF16224A),
        .tint = argb(0xFF1E2D5E),
        .line = argb(0xFF2C3A6B),
        .blocked = argb(0xFF7C8CC0),
        .outline = argb(0xFF7C8CC0),
        .success = argb(0xFF4ADE9A),
        .warning = argb(0xFFFDC218),
        .danger = argb(0xFFFF8A80),
        .onDanger = argb(0xFF0E1730),
        .violet = argb(0xFF6B3FD4),
        .focus = argb(0xFF5AA9FF),
        .white = argb(0xFFFFFFFF),
        .owner = argb(0xFF0B7F8A),
        .tileFill = argb(0xFFEAEAEA),
        .tileLine = argb(0xFFD4D4D4),
        .takenDay = argb(0xFF6B2735),
        .shadowSm = {argb(0x66000000), QPointF(0, 1), 2},
        .shadowLg = {argb(0x80000000), QPointF(0, 8), 24},
    };
    return colors;
}

const QmColors &QmColors::of(QmBrightness brightness)
{
    // Any brightness other than dark gets the light palette.
    return brightness == QmBrightness::dark ? dark() : light();
}

namespace {

// Pairs a name with a pointer to a member, so one table reads the matching colour from either
// palette.
struct Entry
{
    const char *name;
    QColor QmColors::*member;
};

constexpr Entry kEntries[] = {
    {"amber", &QmColors::amber},       {"amberTint", &QmColors::amberTint},
    {"brand", &QmColors::brand},       {"brandSoft", &QmColors::brandSoft},
    {"onBrand", &QmColors::onBrand},   {"navy", &QmColors::navy},
    {"ink", &QmColors::ink},           {"muted", &QmColors::muted},
    {"link", &QmColors::link},         {"surface", &QmColors::surface},
    {"canvas", &QmColors::canvas},     {"subtle", &QmColors::subtle},
    {"tint", &QmColors::tint},         {"line", &QmColors::line},
    {"blocked", &QmColors::blocked},   {"outline", &QmColors::outline},
    {"success", &QmColors::success},   {"warning", &QmColors::warning},
    {"danger", &QmColors::danger},     {"onDanger", &QmColors::onDanger},
    {"violet", &QmColors::violet},     {"focus", &QmColors::focus},
    {"white", &QmColors::white},       {"owner", &QmColors::owner},
    {"tileFill", &QmColors::tileFill}, {"tileLine", &QmColors::tileLine},
    {"takenDay", &QmColors::takenDay},
};

} // namespace

std::optional<QColor> QmColors::named(QStringView name) const
{
    // A linear search in table order with an exact, case-sensitive match. An empty or unknown name
    // gives nullopt.
    for (const Entry &e : kEntries) {
        if (name == QLatin1String(e.name))
            return this->*e.member;
    }
    return std::nullopt;
}

const QStringList &QmColors::names()
{
    // Built once from kEntries, so its order is the table's order.
    static const QStringList list = [] {
        QStringList out;
        for (const Entry &e : kEntries)
            out << QString::fromLatin1(e.name);
        return out;
    }();
    return list;
}

QColor stayDeep()
{
    const QColor violet = QmColors::light().violet;
    // Keeps 62 % of each channel. Violet (107, 63, 212) becomes (66, 39, 131), and the result is
    // always opaque.
    constexpr double keep = 1.0 - 0.38;
    return QColor(qRound(violet.red() * keep), qRound(violet.green() * keep),
                  qRound(violet.blue() * keep));
}

double qmContrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) {
            // Turns an sRGB channel in 0 to 1 into linear light, using the WCAG threshold of
            // 0.03928.
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    // Dividing the larger value by the smaller makes argument order irrelevant. White against
    // black gives 1.05 / 0.05 = 21, and equal colours give 1.
    return std::max(la, lb) / std::min(la, lb);
}
