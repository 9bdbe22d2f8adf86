// Where the player window may be: the correction of a proposed rectangle
// while the user moves the window, and the snapping of its edges to the
// work area (the screen without panels) once it has moved.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

namespace olvex::app {

// Edges closer than this to the work area's edges snap onto them.
inline constexpr int SnapDistance = 15;

// `proposed` shifted into `workArea`: left, top, right, bottom in this
// order, each on the rectangle as already shifted (a window larger than the
// work area ends with its right and bottom edges on it).
QRect KeepOnWorkArea(QRect proposed, const QRect &workArea);

// The position of `window` with each edge that lies less than SnapDistance
// from the matching edge of `workArea` moved onto it: left, top, right,
// bottom. A window at exactly (0, 0) stays there.
QPoint SnapToWorkArea(const QRect &window, const QRect &workArea);

// How much of the window's title strip (its top edge, from the left) must lie
// on a screen for the user to reach it and drag the window back.
inline constexpr QSize ReachableTitle{100, 30};

// Where a window saved at `window` can be reached: where it is, when the
// title strip lies whole in one of `workAreas` (a screen without its
// panels); otherwise moved into the work area nearest to it. A window without
// any work area stays where it is.
QPoint OnAPresentScreen(const QRect &window, const std::vector<QRect> &workAreas);

} // namespace olvex::app
