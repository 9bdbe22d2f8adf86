/*
 * Rectangle arithmetic in window pixels, with right and bottom one past the rectangle rather than
 * QRect's inclusive right(). OnAPresentScreen tests whether the title strip is reachable, else
 * picks the nearest work area and moves the window into it with KeepOnWorkArea; SnapToWorkArea is
 * applied separately after a move.
 */
#include "app/window_placement.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace olvex::app {

namespace {

// Right and bottom as the first pixel past the rectangle (Left + Width).
int RightOf(const QRect &rect) { return rect.x() + rect.width(); }
int BottomOf(const QRect &rect) { return rect.y() + rect.height(); }

// The square of the distance between the rectangles (0 when they meet).
std::int64_t DistanceSquared(const QRect &a, const QRect &b)
{
    // Each gap is 0 when the extents overlap or touch: a from x 0 with width 100 (right 100) and b
    // from x 150 give dx 50.
    const std::int64_t dx = std::max({0, b.left() - RightOf(a), a.left() - RightOf(b)});
    const std::int64_t dy = std::max({0, b.top() - BottomOf(a), a.top() - BottomOf(b)});
    return dx * dx + dy * dy;
}

} // namespace

QPoint OnAPresentScreen(const QRect &window, const std::vector<QRect> &workAreas)
{
    // The strip is cut to the window's size, so a window smaller than 100 by 30 only needs itself
    // inside an area.
    const QRect title(window.topLeft(), ReachableTitle.boundedTo(window.size()));
    std::int64_t nearest = std::numeric_limits<std::int64_t>::max();
    QRect target;
    for (const QRect &area : workAreas) {
        if (area.contains(title))
            return window.topLeft();
        // Ties keep the area found first.
        if (const std::int64_t distance = DistanceSquared(window, area); distance < nearest) {
            nearest = distance;
            target = area;
        }
    }
    // With no work area the target stays null and the window keeps its place.
    if (target.isNull())
        return window.topLeft();
    return KeepOnWorkArea(window, target).topLeft();
}

QRect KeepOnWorkArea(QRect proposed, const QRect &workArea)
{
    if (proposed.left() < workArea.left())
        proposed.moveLeft(workArea.left());
    if (proposed.top() < workArea.top())
        proposed.moveTop(workArea.top());
    // Right is checked after left: in an area from 0 of width 1920, a window 2000 wide at -50 goes
    // first to 0, then its right edge 2000 exceeds 1920 and its left becomes -80.
    if (RightOf(proposed) > RightOf(workArea))
        proposed.moveLeft(RightOf(workArea) - proposed.width());
    if (BottomOf(proposed) > BottomOf(workArea))
        proposed.moveTop(BottomOf(workArea) - proposed.height());
    return proposed;
}

QPoint SnapToWorkArea(const QRect &window, const QRect &workArea)
{
    QRect snapped = window;
    if (snapped.topLeft() == QPoint(0, 0))
        return snapped.topLeft();
    // With the area's left at 0, a left edge at 12 snaps to 0 while one at 15 stays; for a window
    // nearly as wide as the area, the right snap runs last and wins.
    if (std::abs(snapped.left() - workArea.left()) < SnapDistance)
        snapped.moveLeft(workArea.left());
    if (std::abs(snapped.top() - workArea.top()) < SnapDistance)
        snapped.moveTop(workArea.top());
    if (std::abs(RightOf(snapped) - RightOf(workArea)) < SnapDistance)
        snapped.moveLeft(RightOf(workArea) - snapped.width());
    if (std::abs(BottomOf(snapped) - BottomOf(workArea)) < SnapDistance)
        snapped.moveTop(BottomOf(workArea) - snapped.height());
    return snapped.topLeft();
}

} // namespace olvex::app
