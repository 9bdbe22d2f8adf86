// The end of a session: when the desktop session ends the program with
// SIGTERM or SIGHUP, or the terminal with SIGINT, the program ends the
// orderly way (the message loop ends, the windows are destroyed and the
// state is saved), as the player ends when the system shuts down or the
// user logs off. It ends at any moment, a box or a menu open included.
#pragma once

namespace olvex::app {

// Installs the handlers. Needs the application object; call once, on the GUI
// thread.
void EndOnTerminationSignals();

} // namespace olvex::app
