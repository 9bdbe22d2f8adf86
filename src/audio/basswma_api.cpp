// The exported functions of the WMA add-on: streams of the main library with
// the add-on's decoder.
#include "addon_entry.h"
#include "basswma.h"
#include "wma_decoder.h"

extern "C" {

HSTREAM BASS_WMA_StreamCreateFile(BOOL mem, const void *file, QWORD offset, QWORD length, DWORD flags)
{
    return OLVEX_StreamCreateFileWith(mem, file, offset, length, flags, &olvex::audio::open_wma_decoder);
}

HSYNC BASS_WMA_ChannelSetSync(HSTREAM handle, DWORD type, QWORD param, SYNCPROC *proc, void *user)
{
    return BASS_ChannelSetSync(handle, type, param, proc, user);
}

} // extern "C"
