/*
 * basswma.h - the C interface of Olvex's WMA add-on, libbasswma.so.
 *
 * The add-on opens Windows Media Audio files (ASF containers with WMA v1/v2,
 * WMA Pro or WMA Lossless audio) as streams of the main library, libbass.so.
 * A stream made here is an ordinary stream of the main library in every
 * other respect: BASS_StreamPlay, BASS_ChannelStop/Pause/Resume,
 * BASS_StreamGetLength, BASS_ChannelGetPosition/SetPosition (exact, byte
 * positions of 16-bit PCM at the file's own rate and channel count),
 * BASS_ChannelSetDSP, BASS_ChannelSetFX, BASS_ChannelGetData and
 * BASS_StreamFree all apply to it.
 *
 * The add-on lives in the program folder beside libbass.so and needs it: load
 * libbass.so first, then this library; the main library works without it.
 * Once loaded, the add-on stays in memory until the process ends (unloading
 * it is a no-op), since its decoders live on inside the main library's
 * streams. Errors are reported through the main library: after a failed
 * call, BASS_ErrorGetCode() (of libbass.so) gives the reason.
 *
 * The add-on reaches the main library through one entry of libbass.so that
 * is not part of bass.h, OLVEX_StreamCreateFileWith (addon_entry.h); the
 * player has no use for it.
 *
 * Both functions are thread-safe and may be called from the main library's
 * callbacks.
 */
#ifndef OLVEX_BASSWMA_H
#define OLVEX_BASSWMA_H

#include "bass.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Opens a WMA file as a stream of the main library. mem must be FALSE,
   offset and length 0; flags: 0. The stream is stopped at position 0.
   Returns the handle, or 0: BASS_ERROR_INIT (BASS_Init has not succeeded),
   _ILLPARAM (mem, offset, length or flags given, or no file name),
   _FILEOPEN (the file cannot be read), _FILEFORM (not an ASF file with a
   WMA audio stream, or the audio cannot be decoded), _FORMAT (a rate
   outside 100..192000 Hz). Mono files give mono streams; files with more
   than two channels are mixed down to stereo. The length is the duration the
   file declares. */
BASSDEF HSTREAM BASS_WMA_StreamCreateFile(BOOL mem, const void *file, QWORD offset, QWORD length, DWORD flags);

/* Sets a sync on a stream, as BASS_ChannelSetSync of the main library does:
   type BASS_SYNC_END (param 0) calls `proc` on the main library's sync thread
   each time the stream has played to its end. Returns the sync handle or 0
   (BASS_ERROR_HANDLE, _ILLTYPE). */
BASSDEF HSYNC BASS_WMA_ChannelSetSync(HSTREAM handle, DWORD type, QWORD param, SYNCPROC *proc, void *user);

#ifdef __cplusplus
}
#endif

#endif /* OLVEX_BASSWMA_H */
