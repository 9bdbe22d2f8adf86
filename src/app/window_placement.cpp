#include "app/window_placement.h"

#include <cstdlib>

namespace olvex::app {

namespace {

// Right and bottom as the first pixel past the rectangle (Left + Width).
int RightOf(const QRect &rect) { return rect.x() + rect.width(); }
int BottomOf(const QRect &rect) { return rect.y() + rect.height(); }

} // namespace

QRect KeepOnWorkArea(QRect proposed, const QRect &workArea)
{
    if (proposed.left() < workArea.left())
        proposed.moveLeft(workArea.left());
    if (proposed.top() < workArea.top())
        proposed.moveTop(workArea.top());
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
