/* C entry points of the platform for shared objects loaded by the player
 * (input plug-ins): posting a message to a window handle. */
#ifndef OLVEX_PLATFORM_C_H
#define OLVEX_PLATFORM_C_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* PostMessage (message_window.h): queues the message for the window's thread.
 * Returns 1 when queued, 0 when the handle names no window.
 * Thread: any; never blocks on a handler. */
int olvex_PostMessage(uint64_t window, uint32_t msg, uintptr_t wParam, intptr_t lParam);

#ifdef __cplusplus
}
#endif

#endif
