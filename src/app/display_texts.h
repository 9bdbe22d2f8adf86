// The texts the player window shows while it plays: the time labels and the
// title of the current entry, which scrolls one character per step.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

namespace olvex::app {

// "nn:ss": the minutes within the hour and the whole seconds, two digits
// each (a stream of 61:05 shows 01:05).
QString MinutesSeconds(std::uint32_t milliseconds);

// "  .:" + name + ":.  ".
QString TitleText(const std::string &displayName);

// The text turned right by one character: its last character moves to the
// front. Characters are whole code points, so scrolling never splits one.
QString RotatedRight(const QString &text);

} // namespace olvex::app
