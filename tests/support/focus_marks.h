#pragma once

// How well a focus mark reads: the pixels around a control with the keyboard on it against the
// same pixels without it, by the WCAG contrast of their relative luminances. A mark reads when
// a closed ring at least two pixels thick, around the control or along its edge (at most
// `kInside` pixels in from the middle of each side), changes by at least 3:1 at every pixel: a
// walk from the middle of the control to the outside, pixel by pixel (sideways or up and down),
// crosses at least two such pixels whichever way it goes. A
// faint tint fails on contrast; a one-pixel line, or a ring with a gap, fails on the walk.

#include "theme/qm_colors.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <deque>
#include <limits>
#include <vector>

namespace testrig::marks {

// How far outside the control a ring may lie, and how deep inside its edge.
inline constexpr int kOutside = 4;
inline constexpr int kInside = 6;
inline constexpr double kLeast = 3.0;

// A picture of the place of a control in its window, `kOutside` pixels around it: `area` is
// the part of the control to mark (empty: all of it).
struct Shot
{
    QImage image;
    QRect control; // the control's part, in the picture
};

inline Shot shoot(QWidget *control, QRect area = {})
{
    if (!control)
        return {};
    if (area.isEmpty())
        area = control->rect();
    QWidget *window = control->window();
    const QRect at(control->mapTo(window, area.topLeft()), area.size());
    const QRect around =
        at.adjusted(-kOutside, -kOutside, kOutside, kOutside).intersected(window->rect());
    Shot shot;
    shot.image = window->grab(around).toImage().convertToFormat(QImage::Format_RGB32);
    shot.control = at.translated(-around.topLeft());
    return shot;
}

// The least number of pixels of contrast `least` or more that a walk from the control's middle
// to the edge of the picture crosses.
inline int crossings(const std::vector<double> &contrast, int w, int h, const QRect &control,
                     double least)
{
    const int inside = std::min({kInside, (control.width() - 1) / 2, (control.height() - 1) / 2});
    const QRect middle = control.adjusted(inside, inside, -inside, -inside);
    constexpr int kFar = std::numeric_limits<int>::max();
    std::vector<int> cost(std::size_t(w) * h, kFar);
    std::deque<int> queue;
    const auto weight = [&](int i) { return contrast[std::size_t(i)] >= least ? 1 : 0; };
    // The walks start on the cross through the middle, out to `kInside` from each side: a ring
    // goes round it, its corners rounded as the control's may be.
    const QPoint centre = middle.center();
    for (int y = std::max(0, middle.top()); y <= std::min(h - 1, middle.bottom()); ++y) {
        for (int x = std::max(0, middle.left()); x <= std::min(w - 1, middle.right()); ++x) {
            if (x != centre.x() && y != centre.y())
                continue;
            const int i = y * w + x;
            cost[std::size_t(i)] = weight(i);
            weight(i) ? queue.push_back(i) : queue.push_front(i);
        }
    }
    int best = kFar;
    while (!queue.empty()) {
        const int i = queue.front();
        queue.pop_front();
        const int x = i % w;
        const int y = i / w;
        const int c = cost[std::size_t(i)];
        if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
            best = std::min(best, c);
        const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
        for (const auto &n : next) {
            if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h)
                continue;
            const int j = n[1] * w + n[0];
            const int through = c + weight(j);
            if (through < cost[std::size_t(j)]) {
                cost[std::size_t(j)] = through;
                weight(j) ? queue.push_back(j) : queue.push_front(j);
            }
        }
    }
    return best == kFar ? 0 : best;
}

// The contrast a two-pixel ring reaches between the two pictures of one place: the greatest
// figure every pixel of some closed ring two pixels thick reaches. 1 when nothing changed.
inline double ringContrast(const Shot &marked, const Shot &plain)
{
    if (marked.image.isNull() || marked.image.size() != plain.image.size())
        return 1;
    const int w = marked.image.width();
    const int h = marked.image.height();
    std::vector<double> contrast(std::size_t(w) * h);
    std::vector<double> figures;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double c =
                qmContrast(marked.image.pixelColor(x, y), plain.image.pixelColor(x, y));
            contrast[std::size_t(y) * w + x] = c;
            figures.push_back(c);
        }
    }
    std::sort(figures.begin(), figures.end());
    figures.erase(std::unique(figures.begin(), figures.end()), figures.end());
    // The greatest figure that still rings: more pixels reach a smaller one.
    std::size_t low = 0;
    std::size_t high = figures.size();
    while (low + 1 < high) {
        const std::size_t mid = (low + high) / 2;
        if (crossings(contrast, w, h, marked.control, figures[mid]) >= 2)
            low = mid;
        else
            high = mid;
    }
    return figures.empty() ? 1 : figures[low];
}

} // namespace testrig::marks
