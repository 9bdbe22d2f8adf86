/* What the tone plug-in records of the host's calls (GUI thread only). */
#ifndef TONE_CALLS_H
#define TONE_CALLS_H

#include "olvex_plugin.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
    int Init, Quit, Config, About, GetFileInfo, Play, Pause, UnPause, Stop, SetVolume, SetOutputTime;
    int StubsAtInit; /* the visualisation and DSP slots were filled before Init */
    int LastVolume;
    int LastSeek;
    olvex_window LastParent;
    char LastFile[4096];
} TToneCalls;

typedef TToneCalls *(*tone_Calls_proc)(void);
typedef int (*tone_WriteResult_proc)(void);

#ifdef __cplusplus
}
#endif

#endif
