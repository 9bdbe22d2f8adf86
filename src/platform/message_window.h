// Message windows: a handle plus a handler, the way the player's hidden
// windows, timers and cross-thread notifications work.
//
// A message window belongs to the thread that created it (normally the Qt GUI
// thread). Messages posted to it from any thread are queued for that thread and
// delivered there, in order per sending thread, by the thread's Qt event loop
// or by PumpMessages(). The thread needs a Qt event loop (the GUI thread, or a
// QThread running exec()) for delivery outside PumpMessages(); a
// QCoreApplication must exist before the first window is created.
//
// Every call into a handler goes through the handler boundary
// (handler_guard.h): an exception escaping it is shown in an error box
// captioned with the application title and the program goes on.
#pragma once

#include <cstdint>
#include <functional>

class QWidget;

namespace olvex::platform {

// A window handle. Opaque to callers; 0 never names a window. A handle holds
// the creating process id in its high 32 bits and a per-process counter in its
// low 32 bits, so handles are never reused within a run and can name windows
// of other processes of the same user.
using HWND = std::uint64_t;
using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;

// The handler of a window: (message, wParam, lParam) -> result.
using WindowProc = std::function<LRESULT(UINT msg, WPARAM wParam, LPARAM lParam)>;

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;  // sent by CreateMessageWindow
inline constexpr UINT WM_DESTROY = 0x0002; // sent by DestroyWindow
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUERYENDSESSION = 0x0011;
inline constexpr UINT WM_QUIT = 0x0012;  // never reaches a handler
inline constexpr UINT WM_TIMER = 0x0113; // wParam = timer id, lParam = 0
inline constexpr UINT WM_USER = 0x0400;

// Creates a message window owned by the calling thread and sends it WM_CREATE
// (0, 0) before returning. `handler` may be empty (messages are then dropped
// and SendMessage returns 0). `widget`, when given, is the Qt widget the window
// stands for: message boxes owned by this window are parented to it.
// Thread: any thread; the window belongs to the caller's thread.
// Raises: nothing (an exception from the WM_CREATE handler is handled at the
// boundary; the window exists afterwards, as on Windows).
HWND CreateMessageWindow(WindowProc handler, QWidget *widget = nullptr);

// Sends WM_DESTROY (0, 0), kills the window's timers, discards its pending
// messages and invalidates the handle. A window may destroy itself from its
// own handler. Returns false for an invalid handle or when called from a
// thread other than the owner's (nothing happens then).
// Thread: the window's thread.
bool DestroyWindow(HWND window);

// True while `window` names a live window of this process. Thread: any.
bool IsWindow(HWND window);

// The widget given at creation, or nullptr. Thread: the window's thread.
QWidget *WindowWidget(HWND window);

// Queues the message for the window's thread and returns at once. Returns
// false, doing nothing, when the handle names no window. Messages from one
// sending thread to one receiving thread are delivered in posting order; a
// message still queued when its window is destroyed is dropped.
// Thread: any; safe to call from audio and plug-in threads (never blocks
// on a handler).
bool PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

// PostMessage that never waits for another process: a post to a window of
// another process is handed to that process when it can take it at once, and
// whether the window exists there is not awaited. True when the message was
// queued here or handed over (the other process may still drop it); false
// when the handle names no window here and the other process is gone or
// cannot take the message now (stopped, say, with a full mailbox). For
// notifications a stalled receiver must not hold up, such as the
// visualisation program's on every tick.
// Thread: any.
bool PostMessageNoWait(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

// Lets other processes of the user post `msg` to `window`. A message from
// another process reaches a window only when the window accepts it this way;
// every other post from outside is dropped (and the sender's PostMessage
// fails), so a window's private messages, whose parameters may name objects
// of this process, only ever come from this process. Only registered message
// numbers (registered_messages.h) can be accepted: false for any other
// number and for a handle that names no window of this process.
// Thread: any.
bool AcceptFromOtherProcesses(HWND window, UINT msg);

// Calls the window's handler directly and returns its result. Only valid on
// the window's own thread: for an invalid handle or another thread it does
// nothing and returns 0. An exception from the handler is handled at the
// boundary and the result is 0.
// Thread: the window's thread.
LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

// Starts timer `id` on the window: every `milliseconds` the window receives
// WM_TIMER (id, 0) on its thread. Setting an id that runs already restarts it
// with the new interval. Intervals below 10 ms are raised to 10 ms. Ticks do
// not pile up: a thread busy for several intervals gets one tick afterwards.
// Returns false for an invalid window or a call from another thread.
// Thread: the window's thread.
bool SetTimer(HWND window, UINT_PTR id, UINT milliseconds);

// Stops timer `id`; false when the window or the timer does not exist.
// A tick already due but not yet delivered is not delivered.
// Thread: the window's thread.
bool KillTimer(HWND window, UINT_PTR id);

// Dispatches everything pending for the calling thread, then returns: the
// thread's posted messages, due timer ticks, and on a Qt thread the pending Qt
// events (input, painting, requests of other threads such as message boxes).
// Stops early at a quit message (see PostQuitMessage), which is removed and
// not dispatched. Safe to call nested inside a handler. On a thread that owns
// no window and is not the GUI thread it returns at once. Cheap enough for
// "PumpMessages(); sleep" wait loops.
// Thread: any.
void PumpMessages();

// Queues a quit message for the calling thread. When it is taken from the
// queue (by the thread's event loop or by PumpMessages) the thread's Qt event
// loops end with `exitCode`; on the GUI thread this ends the application's
// message loop (see TApplication::Terminate).
// Thread: any; acts on the caller's own queue.
void PostQuitMessage(int exitCode);

} // namespace olvex::platform
