/*
 * olvex_plugin.h - the interface between Olvex Player and its input plug-ins.
 *
 * An input plug-in is a shared object (*.so) in the "Plugins" folder beside
 * the player's program file. It exports one C function,
 *
 *     In_Module *winampGetInModule2(void);
 *
 * which returns the plug-in's module record: a static In_Module that lives as
 * long as the shared object is loaded. The player loads plug-ins only through
 * its plug-in configuration dialog. Declare the export with
 * OLVEX_PLUGIN_EXPORT so that it stays visible when the plug-in is built with
 * hidden symbols:
 *
 *     OLVEX_PLUGIN_EXPORT In_Module *winampGetInModule2(void) { return &module; }
 *
 * The player refuses a plug-in file that another user could have changed
 * (writable by group or others, or owned by someone other than the user or
 * root).
 *
 * Life of a plug-in
 *   1. The player loads the shared object and calls winampGetInModule2.
 *   2. It fills hMainWindow, hDllInstance, outMod, PostMessage and the
 *      visualisation and DSP slots (SAVSAInit .. SetInfo), then calls Init.
 *      The plug-in must not call any of them before Init.
 *   3. GetFileInfo is asked for every file whose extension the first
 *      FileExtensions group names; Play, Pause, UnPause, Stop, GetOutputTime,
 *      SetOutputTime and SetVolume drive the file the plug-in took. A module
 *      without Play, Pause, UnPause, Stop, SetOutputTime or SetVolume is not
 *      loaded.
 *   4. Quit is called before the shared object is unloaded. After Quit no
 *      thread of the plug-in may run: join them in Stop or Quit. Init and
 *      Quit may be left NULL; a plug-in without Quit must join its threads
 *      in Stop, which the player calls before the unload of a plug-in that
 *      is playing.
 *
 * Threads
 *   Every In_Module function is called on the player's GUI thread. The plug-in
 *   decodes on a thread of its own and drives outMod from there: Open with the
 *   decoded format, Write of at most CanWrite() bytes at a time (CanWrite is 0
 *   while the player is reading), Flush(ms) after a seek, Close when done. A
 *   plug-in reports the end of its file by posting WM_PLUGINEOF (0, 0) to
 *   hMainWindow once it has written its last block:
 *
 *       module.PostMessage(module.hMainWindow, WM_PLUGINEOF, 0, 0);
 *
 * Posting messages
 *   PostMessage is the player's own thread-safe posting entry point
 *   (olvex_PostMessage of the platform), resolved inside the player and
 *   handed to the plug-in through this record, so a plug-in needs no symbol
 *   of the player's program and no link flags to reach it. It queues the
 *   message for the window's thread and returns at once: 1 when queued, 0
 *   when the handle names no window. Any thread may call it.
 *
 * Audio format
 *   Out_Module.Open accepts 8-bit unsigned or 16-bit signed little-endian
 *   samples, one or two interleaved channels (left first), 100..192000 Hz;
 *   other formats are refused with -1.
 */
#ifndef OLVEX_PLUGIN_H
#define OLVEX_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define OLVEX_PLUGIN_EXPORT __attribute__((visibility("default")))
#else
#define OLVEX_PLUGIN_EXPORT
#endif

/* A window handle of the player; 0 names no window. */
typedef uint64_t olvex_window;

/* The version a plug-in puts into In_Module.version. Any value is accepted;
   the player only shows it. */
#define IN_VER 0x100

/* Window messages (WM_USER = 1024). */
enum {
    /* Posted by a plug-in to hMainWindow when its file has been written to
       the end; wParam and lParam 0. */
    WM_PLUGINEOF = 1024 + 2,
    /* May be posted by any thread of the player's process to hMainWindow:
       the plug-in played last is no longer needed, so it may be unloaded.
       Ignored while the player's current file is that plug-in's. */
    WM_CLEARACTIVEPLUGIN = 1024 + 103,
};

typedef int (*olvex_post_message_proc)(olvex_window window, uint32_t msg, uintptr_t wParam, intptr_t lParam);

/* The player's output, as the plug-in sees it. All functions may be called
   from the plug-in's decoding thread; the player fills every slot. */
typedef struct Out_Module {
    int version;              /* 16 */
    const char *description;  /* "BASS Winamp output plug-in emulator" */
    int id;                   /* 65537 */
    olvex_window hMainWindow; /* the player's application window */
    void *hDllInstance;       /* NULL */

    void (*Config)(olvex_window parent);
    void (*About)(olvex_window parent);
    void (*Init)(void); /* called by the player; plug-ins must not */
    void (*Quit)(void); /* called by the player; plug-ins must not */

    /* Prepares playback of PCM of the given format; the last two arguments
       are not used. 0 on success (the latency in ms), -1 when refused. */
    int (*Open)(int samplerate, int numchannels, int bitspersamp, int bufferlenms, int prebufferms);
    /* Stops and releases what Open prepared. */
    void (*Close)(void);
    /* Queues len bytes of PCM. 0 when taken; 1 when refused because it does
       not fit (the block is then lost: write at most CanWrite() bytes). */
    int (*Write)(const char *buf, int len);
    /* Bytes that Write takes now; 0 while the player is reading. */
    int (*CanWrite)(void);
    /* 1 while the output plays, else 0. */
    int (*IsPlaying)(void);
    /* pause != 0 pauses, 0 resumes; returns 1 when it was paused before. */
    int (*Pause)(int pause);
    /* 0..255. */
    void (*SetVolume)(int volume);
    /* -128 (left) .. 128 (right). */
    void (*SetPan)(int pan);
    /* Drops everything queued: the next block written is heard at `t` ms.
       Call it after a seek. */
    void (*Flush)(int t);
    /* Milliseconds heard, counted from the last Flush target (0 after Open). */
    int (*GetOutputTime)(void);
    /* Milliseconds written, counted the same way. */
    int (*GetWrittenTime)(void);
} Out_Module;

/* A plug-in's module record. Fields marked "player" are filled by the player
   before Init; the others are the plug-in's. */
typedef struct In_Module {
    int version;              /* IN_VER */
    const char *description;  /* shown in the player's plug-in list */
    olvex_window hMainWindow; /* player: post WM_PLUGINEOF here */
    void *hDllInstance;       /* player: the load address of this shared object */

    /* Groups of NUL-terminated texts, ended by an empty text: extensions
       without dots separated by ';', then a description, and so on, e.g.
       "FLAC;FLA\0FLAC files\0". Only the first group is matched. */
    const char *FileExtensions;
    int is_seekable;    /* 1 when SetOutputTime works */
    int UsesOutputPlug; /* not used by the player */

    void (*Config)(olvex_window parent); /* the plug-in's own settings box */
    void (*About)(olvex_window parent);
    void (*Init)(void);
    void (*Quit)(void);
    /* Describes `file` (a path): `title` receives a NUL-terminated title of at
       most 255 bytes (the buffer holds 256), `length_ms` the length in ms. A
       length above 0 means the plug-in plays the file; 0 declines it. */
    void (*GetFileInfo)(const char *file, char *title, int *length_ms);
    int (*InfoBox)(const char *file, olvex_window parent); /* not used */
    int (*IsOurFile)(const char *file);                    /* not used */
    /* Starts playing `file` from its beginning; 0 on success. */
    int (*Play)(const char *file);
    void (*Pause)(void);
    void (*UnPause)(void);
    int (*IsPaused)(void);  /* not used */
    void (*Stop)(void);     /* stops playing and closes the output */
    int (*GetLength)(void); /* not used */
    /* Milliseconds heard so far (outMod->GetOutputTime() while playing). */
    int (*GetOutputTime)(void);
    /* Seeks to `ms`: the decoding thread seeks and calls outMod->Flush(ms). */
    void (*SetOutputTime)(int ms);
    /* 0..255, forwarded to outMod->SetVolume. */
    void (*SetVolume)(int volume);
    void (*SetPan)(int pan); /* not used */

    /* Visualisation and DSP: the player fills these with functions that do
       nothing (SAGetMode, VSAGetMode and dsp_isactive return 0; dsp_dosamples
       returns numsamples and leaves the samples as they are). */
    void (*SAVSAInit)(int maxlatency_ms, int srate);
    void (*SAVSADeInit)(void);
    void (*SAAddPCMData)(void *pcm, int nch, int bps, int timestamp);
    int (*SAGetMode)(void);
    void (*SAAdd)(void *data, int timestamp, int csa);
    void (*VSAAddPCMData)(void *pcm, int nch, int bps, int timestamp);
    int (*VSAGetMode)(int *specNch, int *waveNch);
    void (*VSAAdd)(void *data, int timestamp);
    void (*VSASetInfo)(int srate, int nch);
    int (*dsp_isactive)(void);
    int (*dsp_dosamples)(short *samples, int numsamples, int bps, int nch, int srate);
    void (*EQSet)(int on, char data[10], int preamp); /* not used */
    void (*SetInfo)(int bitrate, int srate, int stereo, int synched);

    Out_Module *outMod; /* player: the output to write to */
    /* player: posts a message to a window of the player (see "Posting
       messages" above). */
    olvex_post_message_proc PostMessage;
} In_Module;

/* The export every plug-in provides. */
typedef In_Module *(*winampGetInModule2_proc)(void);

#ifdef __cplusplus
}
#endif

#endif /* OLVEX_PLUGIN_H */
