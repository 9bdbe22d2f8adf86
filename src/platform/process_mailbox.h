// Posting to windows of other processes of the user.
//
// Each process that enters a window in the window directory opens a mailbox:
// a Unix seqpacket socket "post-<pid>" in the runtime folder. A post to a
// handle of another process connects to the mailbox of the pid in the
// handle's high 32 bits and sends (window, message, wParam, lParam); the
// receiving process's mailbox thread hands it to PostMessage there, which
// queues it for the window's thread like any local post, and answers whether
// the window exists. So a post to a window that is gone, or to a process that
// has ended, returns false, and the posts of one sending thread arrive in
// order. A window takes from other processes only the messages it accepts
// (AcceptFromOtherProcesses); any other post is answered as undelivered. The
// mailbox thread never runs a window handler, so a post never waits for one.
#pragma once

#include "platform/message_window.h"

namespace olvex::platform::detail {

// Opens this process's mailbox and starts its thread, once. False when it
// cannot be opened (no runtime folder, socket error). Thread: any.
bool OpenMailbox();

enum class MailboxWait {
    ForAnswer, // the receiver's answer: whether the window took the message
    No,        // hand the post over only if the receiver takes it at once
};

// PostMessage for a handle of another process: false for a handle of this
// process, of no process, or of a window that no longer exists there or
// does not accept the message from other processes (AcceptFromOtherProcesses).
// Without waiting, true once the receiver's mailbox has taken the post,
// false when it cannot take it at once (a stopped receiver whose mailbox is
// full); the answer is not read.
// Thread: any; waits at most about a second for an unresponsive receiver,
// and never with MailboxWait::No.
bool PostToOtherProcess(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, MailboxWait wait = MailboxWait::ForAnswer);

} // namespace olvex::platform::detail
