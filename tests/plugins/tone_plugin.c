/* A tone generator input plug-in for the host's tests, written in C against
 * the plug-in header alone. One source, built several times:
 *   TONE_MOD, TONE_MPEG, TONE_WAV   FileExtensions "MOD\0Modules\0XM\0..."
 *                    (an extension in a later group), "MPEG;MPG\0..." or
 *                    "WAV\0..." instead of "TON\0Tone files\0"
 *   TONE_LENGTH_MS   the length it reports and plays (default 2000)
 *   TONE_RATE, TONE_CHANNELS, TONE_BITS   the format it writes (44100, 2, 16)
 *   TONE_NEVER_WRITE opens the output but never writes
 *   TONE_OVERFILL    writes one block larger than the output holds
 *   TONE_NO_EOF      never posts WM_PLUGINEOF
 *   TONE_NO_QUIT     has no Quit (its Stop joins its thread)
 *   TONE_START_DELAY_MS  waits that long before it opens the output
 *   TONE_NO_EXPORT   exports no module at all
 *   TONE_NULL_MODULE its export returns no module
 *   TONE_NO_STOP     has no Stop
 * A reported length of 0 (TONE_LENGTH_MS=0) makes it decline every file.
 *
 * The samples count frames: frame n holds n & 0x7fff in every channel
 * (16-bit; 8-bit holds n & 0x7f offset to unsigned), so a test can tell which
 * frames were played. tone_Calls() lets the tests see what the host called. */
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "olvex_plugin.h"
#include "tone_calls.h"

#if defined(TONE_MOD)
#define TONE_EXTENSIONS "MOD\0Modules\0XM\0FastTracker\0"
#elif defined(TONE_MPEG)
#define TONE_EXTENSIONS "MPEG;MPG\0MPEG files\0"
#elif defined(TONE_WAV)
#define TONE_EXTENSIONS "WAV\0WAV files\0"
#else
#define TONE_EXTENSIONS "TON\0Tone files\0"
#endif
#ifndef TONE_LENGTH_MS
#define TONE_LENGTH_MS 2000
#endif
#ifndef TONE_RATE
#define TONE_RATE 44100
#endif
#ifndef TONE_CHANNELS
#define TONE_CHANNELS 2
#endif
#ifndef TONE_BITS
#define TONE_BITS 16
#endif

#define FRAME_BYTES (TONE_CHANNELS * TONE_BITS / 8)
#define TOTAL_FRAMES ((long long)TONE_RATE * TONE_LENGTH_MS / 1000)

static TToneCalls calls;
static In_Module module;

static pthread_t thread;
static int threadRunning; /* GUI thread only */
static atomic_int stopRequested;
static atomic_int seekTarget = -1; /* ms, -1: none */
static atomic_int outputOpen;
static atomic_int writeResult = -1;

static void Nap(void)
{
    struct timespec pause = {0, 2 * 1000 * 1000};
    nanosleep(&pause, NULL);
}

static void FillFrames(char *out, long long first, int frames)
{
    for (int i = 0; i < frames; ++i) {
        const long long n = first + i;
        for (int c = 0; c < TONE_CHANNELS; ++c) {
#if TONE_BITS == 8
            *out++ = (char)(unsigned char)(0x80 + (n & 0x7f));
#else
            const short value = (short)(n & 0x7fff);
            memcpy(out, &value, 2);
            out += 2;
#endif
        }
    }
}

#ifdef TONE_START_DELAY_MS
/* Naps until `ms` have passed or the host stops the plug-in. */
static void Delay(int ms)
{
    struct timespec start, now;
    clock_gettime(CLOCK_MONOTONIC, &start);
    do {
        Nap();
        clock_gettime(CLOCK_MONOTONIC, &now);
    } while (!atomic_load(&stopRequested) &&
             (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000 < ms);
}
#endif

static void *Decode(void *unused)
{
    (void)unused;
#ifdef TONE_START_DELAY_MS
    Delay(TONE_START_DELAY_MS);
#endif
    if (module.outMod->Open(TONE_RATE, TONE_CHANNELS, TONE_BITS, -1, -1) < 0) {
        module.PostMessage(module.hMainWindow, WM_PLUGINEOF, 0, 0);
        return NULL;
    }
    atomic_store(&outputOpen, 1);
    long long frame = 0;
    int ended = 0;
    static char block[88200 * 2];
    while (!atomic_load(&stopRequested)) {
        const int target = atomic_exchange(&seekTarget, -1);
        if (target >= 0) {
            frame = (long long)target * TONE_RATE / 1000;
            ended = 0;
            module.outMod->Flush(target);
        }
#if defined(TONE_NEVER_WRITE)
        Nap();
        continue;
#elif defined(TONE_OVERFILL)
        if (!ended) {
            FillFrames(block, 0, sizeof block / FRAME_BYTES);
            atomic_store(&writeResult, module.outMod->Write(block, (int)sizeof block));
            ended = 1;
        }
        Nap();
        continue;
#endif
        if (ended) {
            Nap();
            continue;
        }
        int frames = module.outMod->CanWrite() / FRAME_BYTES;
        if (frames > 4096)
            frames = 4096;
        if (frames > TOTAL_FRAMES - frame)
            frames = (int)(TOTAL_FRAMES - frame);
        if (frames > 0) {
            FillFrames(block, frame, frames);
            if (module.outMod->Write(block, frames * FRAME_BYTES) == 0)
                frame += frames;
        } else if (frame >= TOTAL_FRAMES) {
            ended = 1;
#ifndef TONE_NO_EOF
            module.PostMessage(module.hMainWindow, WM_PLUGINEOF, 0, 0);
#endif
        } else {
            Nap();
        }
    }
    return NULL;
}

static void Config(olvex_window parent)
{
    calls.Config++;
    calls.LastParent = parent;
}
static void About(olvex_window parent)
{
    calls.About++;
    calls.LastParent = parent;
}
static void Init(void)
{
    calls.Init++;
    /* A plug-in may set up its visualisation from Init. */
    calls.StubsAtInit = module.SAVSAInit && module.SAVSADeInit && module.SAAddPCMData && module.SAGetMode &&
        module.SAAdd && module.VSAAddPCMData && module.VSAGetMode && module.VSAAdd && module.VSASetInfo &&
        module.dsp_isactive && module.dsp_dosamples && module.SetInfo;
    if (calls.StubsAtInit)
        module.SAVSAInit(0, TONE_RATE);
}

static void Stop(void)
{
    calls.Stop++;
    if (!threadRunning)
        return;
    atomic_store(&stopRequested, 1);
    pthread_join(thread, NULL);
    threadRunning = 0;
    atomic_store(&outputOpen, 0);
    module.outMod->Close();
}

#ifndef TONE_NO_QUIT
static void Quit(void)
{
    calls.Quit++;
    Stop();
}
#endif

static void GetFileInfo(const char *file, char *title, int *length)
{
    calls.GetFileInfo++;
    snprintf(calls.LastFile, sizeof calls.LastFile, "%s", file);
    const char *slash = strrchr(file, '/');
    snprintf(title, 256, "Tone %s", slash ? slash + 1 : file);
    *length = TONE_LENGTH_MS;
}

static int Play(const char *file)
{
    calls.Play++;
    snprintf(calls.LastFile, sizeof calls.LastFile, "%s", file);
    Stop();
    calls.Stop--; /* not the host's call */
    atomic_store(&stopRequested, 0);
    atomic_store(&seekTarget, -1);
    if (pthread_create(&thread, NULL, Decode, NULL) != 0)
        return 1;
    threadRunning = 1;
    return 0;
}

static void Pause(void)
{
    calls.Pause++;
    module.outMod->Pause(1);
}
static void UnPause(void)
{
    calls.UnPause++;
    module.outMod->Pause(0);
}
static int IsPaused(void) { return 0; }
static int GetLength(void) { return TONE_LENGTH_MS; }

static int GetOutputTime(void) { return atomic_load(&outputOpen) ? module.outMod->GetOutputTime() : 0; }

static void SetOutputTime(int ms)
{
    calls.SetOutputTime++;
    calls.LastSeek = ms;
    atomic_store(&seekTarget, ms);
}

static void SetVolume(int volume)
{
    calls.SetVolume++;
    calls.LastVolume = volume;
    module.outMod->SetVolume(volume);
}

static void SetPan(int pan) { module.outMod->SetPan(pan); }
static int InfoBox(const char *file, olvex_window parent)
{
    (void)file;
    (void)parent;
    return 0;
}
static int IsOurFile(const char *file)
{
    (void)file;
    return 0;
}

static In_Module module = {
    .version = IN_VER,
    .description = "Tone generator " TONE_NAME,
    .FileExtensions = TONE_EXTENSIONS,
    .is_seekable = 1,
    .UsesOutputPlug = 1,
    .Config = Config,
    .About = About,
    .Init = Init,
#ifndef TONE_NO_QUIT
    .Quit = Quit,
#endif
    .GetFileInfo = GetFileInfo,
    .InfoBox = InfoBox,
    .IsOurFile = IsOurFile,
    .Play = Play,
    .Pause = Pause,
    .UnPause = UnPause,
    .IsPaused = IsPaused,
#ifndef TONE_NO_STOP
    .Stop = Stop,
#endif
    .GetLength = GetLength,
    .GetOutputTime = GetOutputTime,
    .SetOutputTime = SetOutputTime,
    .SetVolume = SetVolume,
    .SetPan = SetPan,
};

OLVEX_PLUGIN_EXPORT TToneCalls *tone_Calls(void) { return &calls; }
/* The result of the oversized block (TONE_OVERFILL); -1 before it. */
OLVEX_PLUGIN_EXPORT int tone_WriteResult(void) { return atomic_load(&writeResult); }

#if !defined(TONE_NO_EXPORT)
OLVEX_PLUGIN_EXPORT In_Module *winampGetInModule2(void)
{
#if defined(TONE_NULL_MODULE)
    return NULL;
#else
    return &module;
#endif
}
#endif
