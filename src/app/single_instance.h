// The single-instance test: whether another running program owns an
// application window with our title.
#pragma once

namespace olvex::app {

// Walks the user's top-level windows in Z order, skipping our own
// application window and every owned window, and tells whether one of them
// is titled exactly (case counts; the first 127 characters of the title) as
// our application. Enters our application window first when it is not yet.
bool AnotherInstanceRuns();

} // namespace olvex::app
