#include "theme/focus_mark.h"

#include "theme/qm_card.h"
#include "theme/qm_theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>

namespace {

// WCAG's focus appearance asks 3:1 against the pixels the mark replaces; the ring alone is
// trusted only with a margin over that, as its rounded corners blend with what is under them.
constexpr double kMarkContrast = 4.5;

} // namespace

QColor focusBackdrop(const QWidget *widget)
{
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (const auto *card = qobject_cast<const QmCard *>(w))
            return card->backgroundColor();
        if (!w->isWindow() && !w->autoFillBackground() &&
            !w->testAttribute(Qt::WA_StyledBackground))
            continue;
        const QColor colour = w->palette().color(w->backgroundRole());
        if (colour.alpha() == 255)
            return colour;
    }
    return QmThemeContext::qm(widget).surface;
}

void paintFocusMark(QPainter &p, const QWidget *widget, const QRectF &box, qreal radius,
                    const QColor &under)
{
    if (!widget->hasFocus())
        return;
    const QmColors &colors = QmThemeContext::qm(widget);
    const QColor behind = under.isValid() && under.alpha() == 255 ? under : focusBackdrop(widget);
    p.save();
    // Crisp: a smoothed corner blends the ring into what is under it, thinner than 2 px there.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    // A band 2 px wide between two rounded outlines `inset` pixels inside `box`: filled rather
    // than stroked, which keeps it 2 px wide round tight corners.
    const auto ring = [&](const QColor &colour, qreal inset) {
        const auto outline = [&](qreal in) {
            QPainterPath path;
            const qreal r = std::max<qreal>(0, radius - in);
            path.addRoundedRect(box.adjusted(in, in, -in, -in), r, r);
            return path;
        };
        p.fillPath(outline(inset).subtracted(outline(inset + 2)), colour);
    };
    ring(colors.focus, 0);
    if (qmContrast(colors.focus, behind) < kMarkContrast) {
        const QColor inner = qmContrast(colors.surface, behind) >= qmContrast(colors.ink, behind)
                                 ? colors.surface
                                 : colors.ink;
        ring(inner, 2);
    }
    p.restore();
}
