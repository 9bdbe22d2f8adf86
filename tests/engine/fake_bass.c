/*
 * A stand-in for libbass.so (or, with FAKE_WMA, libbasswma.so) for the
 * failures the real library cannot produce: compiled once per case with
 * these switches:
 *   FAKE_OMIT_GETDATA   leaves out BASS_ChannelGetData (an incomplete library)
 *   FAKE_VERSION=n      what BASS_GetVersion returns (default 1.8)
 *   FAKE_ERROR=n        what BASS_ErrorGetCode returns (default 0)
 *   FAKE_INIT_FAILS     BASS_Init returns FALSE
 *   FAKE_START_FAILS    BASS_Start returns FALSE
 *   FAKE_DSVER=n        DirectSound version reported by BASS_GetInfo (default 8)
 *   FAKE_FLAGS=n        what BASS_ChannelGetFlags returns (default 0)
 *   FAKE_WMA            the two functions of the WMA add-on instead
 *   FAKE_WMA_INCOMPLETE with FAKE_WMA: only BASS_WMA_StreamCreateFile
 * Every file stream it "opens" is handle 7. Calls are appended, one line
 * each ("name arg"), to the file named by FAKE_BASS_LOG when it is set.
 */
#include <stdio.h>
#include <stdlib.h>

#include "bass.h"
#include "basswma.h"

#ifndef FAKE_VERSION
/* Each default applies only when the build defines no value, so every compiled variant can replace
   any one of them. */
#define FAKE_VERSION 0x00080001
#endif
#ifndef FAKE_ERROR
#define FAKE_ERROR 0
#endif
#ifndef FAKE_DSVER
/* Copied into dsver by BASS_GetInfo; with the directsound7 variant the tests expect DX8EffectReady
   to be false. */
#define FAKE_DSVER 8
#endif
#ifndef FAKE_FLAGS
#define FAKE_FLAGS 0
#endif

/* Opens, appends and closes the log on each call, so every line is on disk before the call returns
   and tests may read the file at any time; with FAKE_BASS_LOG unset or unopenable it does nothing. */
static void note(const char *name, long long argument)
{
    const char *path = getenv("FAKE_BASS_LOG");
    if (!path)
        return;
    FILE *log = fopen(path, "a");
    if (!log)
        return;
    fprintf(log, "%s %lld\n", name, argument);
    fclose(log);
}

#ifdef FAKE_WMA

HSTREAM BASS_WMA_StreamCreateFile(BOOL mem, const void *file, QWORD offset, QWORD length, DWORD flags)
{
    (void)mem, (void)file, (void)offset, (void)length, (void)flags;
    /* Logs 0 in place of a handle and fails, so a WMA stream never opens on this variant. */
    note("BASS_WMA_StreamCreateFile", 0);
    return 0;
}

#ifndef FAKE_WMA_INCOMPLETE
/* Compiled out under FAKE_WMA_INCOMPLETE, leaving the add-on with only its stream function. */
HSYNC BASS_WMA_ChannelSetSync(HSTREAM handle, DWORD type, QWORD param, SYNCPROC *proc, void *user)
{
    (void)type, (void)param, (void)proc, (void)user;
    note("BASS_WMA_ChannelSetSync", handle);
    return 1;
}
#endif

#else

/* Shared by the global volume setter and getter: the last music and stream volumes set, both
   starting at 100. */
static int music_volume = 100, stream_volume = 100;

DWORD BASS_GetVersion(void) { return FAKE_VERSION; }
int BASS_ErrorGetCode(void) { return FAKE_ERROR; }

BOOL BASS_Init(int device, DWORD freq, DWORD flags, void *win)
{
    (void)device, (void)flags, (void)win;
    note("BASS_Init", freq);
#ifdef FAKE_INIT_FAILS
    return FALSE;
#else
    return TRUE;
#endif
}

BOOL BASS_Start(void)
{
    note("BASS_Start", 0);
#ifdef FAKE_START_FAILS
    return FALSE;
#else
    return TRUE;
#endif
}

BOOL BASS_Free(void)
{
    note("BASS_Free", 0);
    return TRUE;
}

/* Only dsver is filled; every other field of info stays as the caller left it. */
BOOL BASS_GetInfo(BASS_INFO *info)
{
    info->dsver = FAKE_DSVER;
    return TRUE;
}

BOOL BASS_SetGlobalVolumes(int music, int sample, int stream)
{
    (void)sample;
    /* -1 leaves a volume unchanged; any other value is stored without range checks, and the sample
       volume is ignored. */
    if (music != -1)
        music_volume = music;
    if (stream != -1)
        stream_volume = stream;
    return TRUE;
}

BOOL BASS_GetGlobalVolumes(DWORD *music, DWORD *sample, DWORD *stream)
{
    if (music)
        *music = (DWORD)music_volume;
    /* The sample volume always reads back 100, as it is never stored. */
    if (sample)
        *sample = 100;
    if (stream)
        *stream = (DWORD)stream_volume;
    return TRUE;
}

HSTREAM BASS_StreamCreateFile(BOOL mem, const void *file, QWORD offset, QWORD length, DWORD flags)
{
    (void)mem, (void)file, (void)offset, (void)length, (void)flags;
    /* Every file stream is handle 7, whatever the file, and the call is logged with that handle. */
    note("BASS_StreamCreateFile", 7);
    return 7;
}

HSTREAM BASS_StreamCreate(DWORD freq, DWORD flags, STREAMPROC *proc, void *user)
{
    (void)freq, (void)flags, (void)proc, (void)user;
    /* Fails with 0 and logs nothing. */
    return 0;
}

BOOL BASS_StreamFree(HSTREAM handle)
{
    note("BASS_StreamFree", handle);
    return TRUE;
}

BOOL BASS_StreamPlay(HSTREAM handle, BOOL flush, DWORD flags)
{
    (void)flush, (void)flags;
    note("BASS_StreamPlay", handle);
    return TRUE;
}

QWORD BASS_StreamGetLength(HSTREAM handle)
{
    (void)handle;
    return 0;
}

HMUSIC BASS_MusicLoad(BOOL mem, const void *file, QWORD offset, DWORD length, DWORD flags)
{
    (void)mem, (void)file, (void)offset, (void)length, (void)flags;
    /* Music loading always fails, so a file can open only through the stream call. */
    return 0;
}

BOOL BASS_MusicFree(HMUSIC handle)
{
    note("BASS_MusicFree", handle);
    return TRUE;
}

BOOL BASS_MusicPlay(HMUSIC handle)
{
    (void)handle;
    return FALSE;
}
DWORD BASS_MusicGetLength(HMUSIC handle, BOOL playlen)
{
    (void)handle, (void)playlen;
    return (DWORD)-1;
}
DWORD BASS_ChannelGetFlags(HCHANNEL handle)
{
    (void)handle;
    return FAKE_FLAGS;
}
BOOL BASS_ChannelPause(HCHANNEL handle)
{
    (void)handle;
    return TRUE;
}
BOOL BASS_ChannelResume(HCHANNEL handle)
{
    (void)handle;
    return TRUE;
}
BOOL BASS_ChannelStop(HCHANNEL handle)
{
    note("BASS_ChannelStop", handle);
    return TRUE;
}

DWORD BASS_ChannelIsActive(HCHANNEL handle)
{
    (void)handle;
    /* Every channel reports stopped, whatever its handle. */
    return BASS_ACTIVE_STOPPED;
}
QWORD BASS_ChannelGetPosition(HCHANNEL handle)
{
    (void)handle;
    return 0;
}
BOOL BASS_ChannelSetPosition(HCHANNEL handle, QWORD pos)
{
    (void)handle;
    /* The position is logged as given, cast to signed for printing. */
    note("BASS_ChannelSetPosition", (long long)pos);
    return TRUE;
}

float BASS_ChannelBytes2Seconds(HCHANNEL handle, QWORD pos)
{
    (void)handle;
    /* Both conversions treat every channel as 16-bit stereo at 44100 Hz, 176400 bytes a second. */
    return (float)pos / 176400;
}
QWORD BASS_ChannelSeconds2Bytes(HCHANNEL handle, float seconds)
{
    (void)handle;
    /* Seconds are cut to whole frames before the multiply, so 1.5 s gives 66150 frames, 264600
       bytes, always a multiple of 4. */
    return (QWORD)(seconds * 44100) * 4;
}

BOOL BASS_ChannelGetAttributes(HCHANNEL handle, DWORD *freq, DWORD *volume, int *pan)
{
    (void)handle, (void)freq, (void)volume, (void)pan;
    return FALSE;
}

BOOL BASS_ChannelSetAttributes(HCHANNEL handle, int freq, int volume, int pan)
{
    (void)handle, (void)freq, (void)volume, (void)pan;
    return FALSE;
}

HSYNC BASS_ChannelSetSync(HCHANNEL handle, DWORD type, QWORD param, SYNCPROC *proc, void *user)
{
    (void)type, (void)param, (void)proc, (void)user;
    /* Logs the channel, not the sync type, and gives sync handle 1 to every request. */
    note("BASS_ChannelSetSync", handle);
    return 1;
}

HDSP BASS_ChannelSetDSP(HCHANNEL handle, DSPPROC *proc, void *user)
{
    (void)proc, (void)user;
    note("BASS_ChannelSetDSP", handle);
    /* Every DSP is handle 11; the effects test expects BASS_ChannelRemoveDSP 11 when the flanger
       is switched off. */
    return 11;
}

BOOL BASS_ChannelRemoveDSP(HCHANNEL handle, HDSP dsp)
{
    (void)handle;
    /* Logs the DSP handle rather than the channel, so tests can tell which DSP was removed. */
    note("BASS_ChannelRemoveDSP", dsp);
    return TRUE;
}

HFX BASS_ChannelSetFX(HCHANNEL handle, DWORD type)
{
    (void)handle;
    /* Logs the effect type and returns 0, so no library effect ever attaches on this fake. */
    note("BASS_ChannelSetFX", type);
    return 0;
}

BOOL BASS_ChannelRemoveFX(HCHANNEL handle, HFX fx)
{
    (void)handle, (void)fx;
    return FALSE;
}
BOOL BASS_FXGetParameters(HFX handle, void *params)
{
    (void)handle, (void)params;
    /* Parameter reads and writes always fail. */
    return FALSE;
}
BOOL BASS_FXSetParameters(HFX handle, const void *params)
{
    (void)handle, (void)params;
    return FALSE;
}

#ifndef FAKE_OMIT_GETDATA
/* Compiled out under FAKE_OMIT_GETDATA, giving a library that loads but lacks one function, which
   the loader must reject as a whole. */
DWORD BASS_ChannelGetData(HCHANNEL handle, void *buffer, DWORD length)
{
    (void)handle, (void)buffer, (void)length;
    return (DWORD)-1;
}
#endif

#endif
