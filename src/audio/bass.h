/*
 * bass.h - the C interface of Olvex's audio library, libbass.so.
 *
 * The library plays file streams (MP3/MP2/MP1, Ogg Vorbis, WAV), module music
 * and streams fed by a callback, applies effects (a parametric equaliser, an
 * echo, a reverb), mixes every playing channel in floating point and sends
 * the mix to the system's default output (or to a null or capture output, see
 * the README's "Audio output" section).
 *
 * Conventions
 *   - Every function returns a value that tells failure apart (0, FALSE or -1
 *     as documented); the reason is then kept for BASS_ErrorGetCode(), per
 *     calling thread. A successful call sets the code to BASS_OK.
 *   - Handles are non-zero 32-bit numbers and are not reused while the library
 *     stays initialised. A freed or unknown handle gives BASS_ERROR_HANDLE.
 *   - Positions and lengths are byte counts of PCM data at the channel's own
 *     sample rate and channel count: 16-bit samples for file streams, the
 *     stream's own sample size for callback streams.
 *   - Volumes are 0..100 (linear gain volume/100); pan is -100 (left) .. 100.
 *
 * Threads
 *   The library runs a mixer thread (it decodes, calls stream and DSP
 *   callbacks, and mixes) and a sync thread (it calls sync callbacks). Unless
 *   a function says otherwise it is thread-safe: any thread may call it while
 *   the mixer runs, and it never waits for a callback to return. No callback is
 *   ever called while the library holds a lock that a caller may wait for, so
 *   callbacks may call back into the library (except BASS_Init/BASS_Free).
 *   Functions marked "waits" may wait for a callback of the same channel that
 *   is running on another thread; they do not wait when called from inside
 *   that callback. A callback must therefore not block on a thread that may be
 *   inside such a call.
 */
#ifndef OLVEX_BASS_H
#define OLVEX_BASS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define BASSDEF __attribute__((visibility("default")))
#else
#define BASSDEF
#endif

typedef uint32_t DWORD;
typedef uint64_t QWORD;
typedef int BOOL;
#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

typedef DWORD HSTREAM;  /* file or callback stream */
typedef DWORD HMUSIC;   /* module music */
typedef DWORD HCHANNEL; /* any playable channel: a stream or a music */
typedef DWORD HSYNC;
typedef DWORD HDSP;
typedef DWORD HFX;

/* Library version returned by BASS_GetVersion: low word major, high word
   minor. This library reports 1.8. */
#define BASS_VERSION_MAJOR 1
#define BASS_VERSION_MINOR 8

/* Error codes (BASS_ErrorGetCode). */
#define BASS_OK 0
#define BASS_ERROR_MEM 1        /* out of memory */
#define BASS_ERROR_FILEOPEN 2   /* the file could not be opened */
#define BASS_ERROR_DRIVER 3     /* no output could be opened, not even the null one */
#define BASS_ERROR_HANDLE 5     /* unknown or freed handle */
#define BASS_ERROR_FORMAT 6     /* sample format not supported (rate, channel count) */
#define BASS_ERROR_POSITION 7   /* position outside the stream */
#define BASS_ERROR_INIT 8       /* BASS_Init has not succeeded */
#define BASS_ERROR_ALREADY 14   /* already initialised, or already paused */
#define BASS_ERROR_NOTPAUSED 16 /* resume of a channel that is not paused */
#define BASS_ERROR_ILLTYPE 19   /* unsupported sync or effect type */
#define BASS_ERROR_ILLPARAM 20  /* an argument is invalid */
#define BASS_ERROR_DEVICE 23    /* unknown device number */
#define BASS_ERROR_NOPLAY 24    /* the channel is not playing */
#define BASS_ERROR_NOTFILE 27   /* the call needs a file stream */
#define BASS_ERROR_NOFX 34      /* effects are not available */
#define BASS_ERROR_NOTAVAIL 37  /* the requested data is not available */
#define BASS_ERROR_FILEFORM 41  /* the file's format is not recognised */
#define BASS_ERROR_UNKNOWN ((int)-1)

/* Channel flags (BASS_StreamCreate, BASS_ChannelGetFlags). */
#define BASS_SAMPLE_8BITS 1 /* 8-bit unsigned samples */
#define BASS_SAMPLE_MONO 2  /* one channel */

/* BASS_MusicLoad flag: compute the playing length while loading. */
#define BASS_MUSIC_CALCLEN 8192

/* BASS_ChannelIsActive results. */
#define BASS_ACTIVE_STOPPED 0
#define BASS_ACTIVE_PLAYING 1
#define BASS_ACTIVE_STALLED 2 /* playing, but its callback gave too little data */
#define BASS_ACTIVE_PAUSED 3

/* BASS_ChannelSetSync types. */
#define BASS_SYNC_END 2 /* the channel has played to its end */

/* BASS_ChannelGetData requests; any other value is a byte count. */
#define BASS_DATA_FFT512 0x80000000u  /* 256 floats: 512-point FFT magnitudes */
#define BASS_DATA_FFT2048 0x80000002u /* 1024 floats: 2048-point FFT magnitudes */

/* BASS_ChannelSetAttributes: the pan value that keeps the current pan
   (-1 is a real pan there; frequency and volume use -1 to keep). */
#define BASS_PAN_KEEP (-101)

/* BASS_ChannelSetFX effect types. */
#define BASS_FX_ECHO 3
#define BASS_FX_PARAMEQ 7
#define BASS_FX_REVERB 8

/* Device information filled by BASS_GetInfo; set `size` before the call.
   The record is 56 bytes; a smaller `size` receives that many leading bytes. */
typedef struct {
    DWORD size;      /* in: size of the record, 56 */
    DWORD flags;     /* 0 */
    DWORD hwsize;    /* hardware mixing buffers: 0 */
    DWORD hwfree;    /* 0 */
    DWORD freesam;   /* 0 */
    DWORD free3d;    /* 0 */
    DWORD minrate;   /* lowest channel rate accepted, Hz */
    DWORD maxrate;   /* highest channel rate accepted, Hz */
    BOOL eax;        /* FALSE */
    DWORD a3d;       /* 0 */
    DWORD dsver;     /* effect level of the output, 8: effects are provided */
    DWORD latency;   /* output latency, ms */
    DWORD initflags; /* flags given to BASS_Init */
    DWORD speakers;  /* output channels, 2 */
} BASS_INFO;

/* Parameter records of the effects (BASS_FXGetParameters/SetParameters). */
typedef struct {
    float fCenter;    /* centre frequency, Hz */
    float fBandwidth; /* bandwidth, semitones */
    float fGain;      /* gain, dB */
} BASS_FXPARAMEQ;

typedef struct {
    float fWetDryMix;  /* percent */
    float fFeedback;   /* percent */
    float fLeftDelay;  /* ms */
    float fRightDelay; /* ms */
    BOOL lPanDelay;
} BASS_FXECHO;

typedef struct {
    float fInGain;     /* dB */
    float fReverbMix;  /* dB */
    float fReverbTime; /* ms */
    float fHighFreqRTRatio;
} BASS_FXREVERB;

/* Fills `buffer` with up to `length` bytes of the stream's format and returns
   how many it placed. Called on the mixer thread. A short count is not the end:
   the channel reports BASS_ACTIVE_STALLED until a later call gives data, and
   the mixer asks again at its next block. The mixer waits for the callback,
   so a callback that blocks delays every channel (the output itself never
   waits: it plays silence meanwhile). */
typedef DWORD STREAMPROC(HSTREAM handle, void *buffer, DWORD length, void *user);

/* Edits `length` bytes of 16-bit stereo frames (4 bytes each, left first) in
   place, before the channel is mixed. Called on the mixer thread. */
typedef void DSPPROC(HDSP handle, DWORD channel, void *buffer, DWORD length, void *user);

/* Called on the library's sync thread, once each time the event happens. */
typedef void SYNCPROC(HSYNC handle, DWORD channel, DWORD data, void *user);

/* --- Library ------------------------------------------------------------- */

/* Version of the library: MAKELONG(major, minor) = 0x00080001 for 1.8.
   Thread-safe; callable from callbacks; needs no BASS_Init. */
BASSDEF DWORD BASS_GetVersion(void);

/* The error code of the last library call made by this thread.
   Thread-safe; callable from callbacks. */
BASSDEF int BASS_ErrorGetCode(void);

/* Opens the output. device: -1 = the default output (the only one); freq: the
   mix rate in Hz (8000..192000); flags: reserved, 0; win: the caller's window,
   not used. When the system's output cannot be opened the null output is
   used. Starts the mixer. Returns TRUE on success; BASS_ERROR_ALREADY when
   already initialised. Call from one thread at a time; never from a callback. */
BASSDEF BOOL BASS_Init(int device, DWORD freq, DWORD flags, void *win);

/* Starts (or keeps) the output running. TRUE when initialised.
   Thread-safe; callable from callbacks. */
BASSDEF BOOL BASS_Start(void);

/* Stops the mixer and the output, frees every channel and closes the output
   (a capture file is completed). Waits for running callbacks to return.
   Never call it from a callback. TRUE when it was initialised. */
BASSDEF BOOL BASS_Free(void);

/* Fills the device record; info->size must be set (up to 56 bytes are
   written). Thread-safe; callable from callbacks. */
BASSDEF BOOL BASS_GetInfo(BASS_INFO *info);

/* Global volumes 0..100 applied to module music, samples and streams.
   Set: -1 keeps a value, other values are clamped to 0..100. Get: any pointer
   may be NULL. Thread-safe; callable from callbacks; take effect at the next
   mix block. */
BASSDEF BOOL BASS_SetGlobalVolumes(int music, int sample, int stream);
BASSDEF BOOL BASS_GetGlobalVolumes(DWORD *music, DWORD *sample, DWORD *stream);

/* --- Streams --------------------------------------------------------------- */

/* Opens a file stream: MPEG audio layer 1-3 (libmpg123), Ogg Vorbis and WAV.
   mem must be FALSE, offset and length 0; flags: 0. The stream is stopped at
   position 0. Returns the handle, or 0 (BASS_ERROR_FILEOPEN, _FILEFORM,
   _FORMAT, _ILLPARAM, _INIT). Thread-safe; callable from callbacks. */
BASSDEF HSTREAM BASS_StreamCreateFile(BOOL mem, const void *file, QWORD offset, QWORD length, DWORD flags);

/* Creates a stream fed by `proc` at `freq` Hz (100..192000); flags:
   BASS_SAMPLE_8BITS, BASS_SAMPLE_MONO. Returns the handle or 0.
   Thread-safe; callable from callbacks. */
BASSDEF HSTREAM BASS_StreamCreate(DWORD freq, DWORD flags, STREAMPROC *proc, void *user);

/* Frees a stream. Waits: when it returns, none of the stream's callbacks
   (stream, DSP, sync) is running or will run. Thread-safe. */
BASSDEF BOOL BASS_StreamFree(HSTREAM handle);

/* Starts a stream. flush = TRUE discards what was buffered and starts again
   from the beginning: a file stream from its first sample, a callback stream
   with a new call of its callback and its position counted from 0.
   flush = FALSE continues from the current position; a file stream that has
   played to its end starts again from its first sample. flags: 0.
   Playing a paused stream resumes it. Thread-safe; callable from callbacks. */
BASSDEF BOOL BASS_StreamPlay(HSTREAM handle, BOOL flush, DWORD flags);

/* Length of a stream in bytes; (QWORD)-1 on failure. A callback stream has
   no length: BASS_ERROR_NOTFILE. Thread-safe; callable from callbacks. */
BASSDEF QWORD BASS_StreamGetLength(HSTREAM handle);

/* --- Module music ---------------------------------------------------------- */

/* Loads module music (MOD, S3M, XM, IT and the other tracker formats
   libopenmpt reads) as a channel rendered in 16-bit stereo at the mix rate
   given to BASS_Init. mem must be FALSE, offset and length 0; flags: 0 or
   BASS_MUSIC_CALCLEN, which makes the playing length available to
   BASS_MusicGetLength. The music is stopped at its start. Returns the handle,
   or 0 (BASS_ERROR_FILEOPEN, _FILEFORM, _ILLPARAM, _INIT). The channel
   functions below apply to it as to a file stream (position, seeking, DSP,
   effects, data, syncs). Thread-safe; callable from callbacks. */
BASSDEF HMUSIC BASS_MusicLoad(BOOL mem, const void *file, QWORD offset, DWORD length, DWORD flags);

/* Frees module music. Waits, as BASS_StreamFree. Thread-safe. */
BASSDEF BOOL BASS_MusicFree(HMUSIC handle);

/* Plays module music from its current position; music that has played to
   its end starts again from its start; paused music resumes.
   Thread-safe; callable from callbacks. */
BASSDEF BOOL BASS_MusicPlay(HMUSIC handle);

/* playlen TRUE: the playing length in bytes (needs BASS_MUSIC_CALCLEN at
   load, else BASS_ERROR_NOTAVAIL); FALSE: the number of orders (patterns in
   the play list). (DWORD)-1 on failure; a playing length beyond 4 GiB reads
   as 0xFFFFFFFE. Thread-safe; callable from callbacks. */
BASSDEF DWORD BASS_MusicGetLength(HMUSIC handle, BOOL playlen);

/* --- Channels (streams and music) ----------------------------------------- */

/* BASS_SAMPLE_8BITS and BASS_SAMPLE_MONO as they apply to the channel's own
   data; (DWORD)-1 on failure. Thread-safe; callable from callbacks. */
BASSDEF DWORD BASS_ChannelGetFlags(HCHANNEL handle);

/* Pause keeps everything buffered; resume continues seamlessly. Pausing a
   channel that is not playing fails (BASS_ERROR_NOPLAY, or _ALREADY when
   paused); resuming one that is not paused fails (BASS_ERROR_NOTPAUSED).
   Thread-safe; callable from callbacks. */
BASSDEF BOOL BASS_ChannelPause(HCHANNEL handle);
BASSDEF BOOL BASS_ChannelResume(HCHANNEL handle);

/* Stops a channel and discards what was buffered. A file stream keeps its
   position (playing it again continues there); a callback stream's position
   counts from 0 when it plays again. Thread-safe; callable from callbacks. */
BASSDEF BOOL BASS_ChannelStop(HCHANNEL handle);

/* BASS_ACTIVE_STOPPED, _PLAYING, _STALLED or _PAUSED. A channel plays until
   its last sample has been heard. Unknown handles read as stopped.
   Thread-safe; callable from callbacks. */
BASSDEF DWORD BASS_ChannelIsActive(HCHANNEL handle);

/* Position of what is being heard, in bytes; (QWORD)-1 on failure.
   Thread-safe; callable from callbacks. */
BASSDEF QWORD BASS_ChannelGetPosition(HCHANNEL handle);

/* Seeks a file stream or module music to `pos` bytes (rounded down to a
   whole frame); the next sample heard is that one. Beyond the length:
   BASS_ERROR_POSITION.
   Thread-safe; callable from callbacks. */
BASSDEF BOOL BASS_ChannelSetPosition(HCHANNEL handle, QWORD pos);

/* Conversions between bytes and seconds at the channel's own rate and format.
   Seconds2Bytes gives a whole number of frames, to the nearest (0..1e9 s).
   On failure: a negative number of seconds, (QWORD)-1 bytes.
   Thread-safe; callable from callbacks. */
BASSDEF float BASS_ChannelBytes2Seconds(HCHANNEL handle, QWORD pos);
BASSDEF QWORD BASS_ChannelSeconds2Bytes(HCHANNEL handle, float seconds);

/* Frequency (Hz), volume (0..100) and pan (-100..100) of a channel; any
   pointer may be NULL. Set: freq -1 keeps, 0 restores the channel's own rate,
   others are clamped to 100..192000 (the channel plays faster or slower);
   volume -1 keeps, others clamped to 0..100; pan BASS_PAN_KEEP keeps, others
   clamped to -100..100. Thread-safe; callable from callbacks; take effect at
   the next mix block. */
BASSDEF BOOL BASS_ChannelGetAttributes(HCHANNEL handle, DWORD *freq, DWORD *volume, int *pan);
BASSDEF BOOL BASS_ChannelSetAttributes(HCHANNEL handle, int freq, int volume, int pan);

/* Sets a sync: type BASS_SYNC_END (param 0) calls `proc` on the sync thread
   each time the channel has played to its end, once per end. Returns the sync
   handle or 0 (BASS_ERROR_ILLTYPE for other types). Thread-safe; callable
   from callbacks. */
BASSDEF HSYNC BASS_ChannelSetSync(HCHANNEL handle, DWORD type, QWORD param, SYNCPROC *proc, void *user);

/* Adds a DSP callback to the channel; DSPs run in the order they were set.
   Returns its handle or 0. Thread-safe; callable from callbacks. */
BASSDEF HDSP BASS_ChannelSetDSP(HCHANNEL handle, DSPPROC *proc, void *user);

/* Removes a DSP. Waits: when it returns the DSP is not running and will not
   run again. Thread-safe; callable from callbacks (then it does not wait). */
BASSDEF BOOL BASS_ChannelRemoveDSP(HCHANNEL handle, HDSP dsp);

/* Effects. An effect works on the channel's audio at the channel's own rate,
   in stereo, after its DSP callbacks and before it is resampled and mixed;
   several effects run in the order they were set. They go away with their
   channel. Types and their parameter records (defaults as
   BASS_FXGetParameters reports them on a new effect; out-of-range values
   make BASS_FXSetParameters fail with BASS_ERROR_ILLPARAM and keep the
   previous ones):
     BASS_FX_PARAMEQ, BASS_FXPARAMEQ: a peaking filter. fCenter 80..16000 Hz
       (default 8000; limited to below half the channel's rate when it runs),
       fBandwidth 1..36 semitones (12), fGain -15..15 dB (0).
     BASS_FX_ECHO, BASS_FXECHO: fWetDryMix 0..100 % of echo in the output
       (50), fFeedback 0..100 % fed back into the delay (50), fLeftDelay and
       fRightDelay 1..2000 ms (500), lPanDelay FALSE/TRUE (FALSE; TRUE swaps
       the sides at each repeat).
     BASS_FX_REVERB, BASS_FXREVERB: fInGain -96..0 dB (0; the level of the
       signal fed to the reverberation), fReverbMix -96..0 dB (0; the level
       of the reverberation added to the unchanged signal), fReverbTime
       0.001..3000 ms (1000; time for the reverberation to fall by 60 dB),
       fHighFreqRTRatio 0.001..0.999 (0.001; the reverb time above a few kHz
       as a share of fReverbTime).
   New parameters take effect within a few milliseconds, smoothly.

   SetFX returns the effect's handle, or 0 (BASS_ERROR_HANDLE, _ILLTYPE).
   RemoveFX: TRUE when the effect was on the channel (BASS_ERROR_HANDLE
   otherwise); the audio that follows is dry of it. Get/SetParameters take the
   type's record. All four are thread-safe and callable from callbacks. */
BASSDEF HFX BASS_ChannelSetFX(HCHANNEL handle, DWORD type);
BASSDEF BOOL BASS_ChannelRemoveFX(HCHANNEL handle, HFX fx);
BASSDEF BOOL BASS_FXGetParameters(HFX handle, void *params);
BASSDEF BOOL BASS_FXSetParameters(HFX handle, const void *params);

/* Data of what is being heard. length BASS_DATA_FFT512: 256 floats, the
   magnitudes of a 512-point FFT (Hann window, channels averaged; a full-scale
   sine reads about 1.0 at its bin); BASS_DATA_FFT2048: 1024 floats of a
   2048-point FFT. Any other length: that many bytes of 16-bit sample data in
   the channel's channel count, starting at the position being heard. Returns
   the number of bytes written, or (DWORD)-1 when the channel is not playing
   (BASS_ERROR_NOPLAY). Thread-safe; callable from callbacks. */
BASSDEF DWORD BASS_ChannelGetData(HCHANNEL handle, void *buffer, DWORD length);

#ifdef __cplusplus
}
#endif

#endif /* OLVEX_BASS_H */
