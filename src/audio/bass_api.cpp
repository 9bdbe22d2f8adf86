// The exported C functions: argument checks, error codes, and the hand-over
// to the engine and its channels.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "addon_entry.h"
#include "bass.h"
#include "engine.h"

using namespace olvex::audio;

namespace {

// Each calling thread keeps its own code, so a failure on one thread never changes what
// BASS_ErrorGetCode reports on another. A thread that has made no call yet reads BASS_OK.
thread_local int last_error = BASS_OK;

// Failure value for QWORD results: all bits set, the (QWORD)-1 that the header documents.
constexpr QWORD no_bytes = static_cast<QWORD>(-1);
constexpr DWORD no_dword = static_cast<DWORD>(-1);

// Records the error and hands back the caller's failure value. It serves the functions whose
// result is a handle, count or position rather than a BOOL.
template <typename T> T fail(int error, T value)
{
    last_error = error;
    return value;
}

// Also used on success: done(BASS_OK) resets the thread's code and gives TRUE. Any other code
// gives FALSE.
BOOL done(int error)
{
    last_error = error;
    return error == BASS_OK;
}

Engine &engine() { return Engine::instance(); }

// Finds a channel; on failure sets the error and returns false.
bool lookup(DWORD handle, Found &found)
{
    // The code is stored even when it is BASS_OK, so a successful lookup already clears an earlier
    // error. Callers that then return without calling done still leave BASS_OK behind.
    const int error = engine().find(handle, found);
    last_error = error;
    return error == BASS_OK;
}

// Like lookup, for module music only: other channels are BASS_ERROR_HANDLE.
bool lookup_music(DWORD handle, Found &found)
{
    if (!lookup(handle, found))
        return false;
    // A non-null music() record marks module music. A stream handle passes lookup, but then fails
    // here with BASS_ERROR_HANDLE.
    if (found.channel->music())
        return true;
    last_error = BASS_ERROR_HANDLE;
    return false;
}

DWORD add_channel(std::shared_ptr<Channel> channel)
{
    // The handle is read before the shared_ptr is moved into the engine, because afterwards
    // `channel` is empty. If add fails, the result is 0 with the engine's error.
    const DWORD handle = channel->handle();
    const int error = engine().add(std::move(channel));
    return error == BASS_OK ? handle : fail<DWORD>(error, 0);
}

} // namespace

extern "C" {

DWORD BASS_GetVersion(void)
{
    last_error = BASS_OK;
    // The minor number goes in the high word: (8 << 16) | 1 = 0x00080001.
    return (static_cast<DWORD>(BASS_VERSION_MINOR) << 16) | BASS_VERSION_MAJOR;
}

int BASS_ErrorGetCode(void) { return last_error; }

BOOL BASS_Init(int device, DWORD freq, DWORD flags, void * /*win*/)
{
    // Only the default output, -1, exists. Every other number is BASS_ERROR_DEVICE.
    if (device != -1)
        return done(BASS_ERROR_DEVICE);
    if (freq < 8000 || freq > 192000)
        return done(BASS_ERROR_ILLPARAM);
    return done(engine().init(freq, flags));
}

// Only reports whether BASS_Init has succeeded. TRUE when initialised, else the engine's error.
BOOL BASS_Start(void) { return done(engine().check_initialised()); }

BOOL BASS_Free(void) { return done(engine().free()); }

BOOL BASS_GetInfo(BASS_INFO *info)
{
    // The caller's size must at least cover the size field itself, because it is read before
    // anything is written.
    if (!info || info->size < sizeof(DWORD))
        return done(BASS_ERROR_ILLPARAM);
    if (const int error = engine().check_initialised())
        return done(error);
    // Built zeroed, so every field not set below reads 0. The caller's own size is echoed back in
    // the record.
    BASS_INFO full{};
    full.size = info->size;
    full.minrate = 100;
    full.maxrate = 192000;
    full.dsver = 8;
    full.latency = engine().latency_ms();
    full.initflags = engine().init_flags();
    full.speakers = 2;
    // Copies min(size, 56) bytes. For example, size 8 receives only size and flags, and a size
    // above 56 still gets 56.
    std::memcpy(info, &full, std::min<size_t>(info->size, sizeof full));
    return done(BASS_OK);
}

BOOL BASS_SetGlobalVolumes(int music, int sample, int stream)
{
    if (const int error = engine().check_initialised())
        return done(error);
    // -1 keeps the current volume, and other values are clamped: 150 becomes 100, -5 becomes 0.
    auto set = [](std::atomic<int> &volume, int value) {
        if (value != -1)
            volume = std::clamp(value, 0, 100);
    };
    set(engine().music_volume, music);
    set(engine().sample_volume, sample);
    set(engine().stream_volume, stream);
    return done(BASS_OK);
}

BOOL BASS_GetGlobalVolumes(DWORD *music, DWORD *sample, DWORD *stream)
{
    if (const int error = engine().check_initialised())
        return done(error);
    if (music)
        *music = static_cast<DWORD>(engine().music_volume.load());
    if (sample)
        *sample = static_cast<DWORD>(engine().sample_volume.load());
    if (stream)
        *stream = static_cast<DWORD>(engine().stream_volume.load());
    return done(BASS_OK);
}

HSTREAM BASS_StreamCreateFile(BOOL mem, const void *file, QWORD offset, QWORD length, DWORD flags)
{
    // Goes through the add-on entry with the built-in decoder choice, so both paths share the same
    // checks and errors.
    return OLVEX_StreamCreateFileWith(mem, file, offset, length, flags, &open_file_decoder);
}

HSTREAM OLVEX_StreamCreateFileWith(BOOL mem, const void *file, QWORD offset, QWORD length, DWORD /*flags*/,
                                   OlvexOpenDecoder *open)
{
    if (const int error = engine().check_initialised())
        return fail<HSTREAM>(error, 0);
    // Only a named file with no memory buffer, offset or length is accepted.
    if (mem || !file || offset != 0 || length != 0)
        return fail<HSTREAM>(BASS_ERROR_ILLPARAM, 0);
    // An allocation failure while opening the decoder or building the channel becomes
    // BASS_ERROR_MEM, returned as handle 0.
    try {
        OpenResult opened = open(static_cast<const char *>(file));
        // An empty decoder means the opener failed, and its own error code is passed on.
        if (!opened.decoder)
            return fail<HSTREAM>(opened.error, 0);
        const PcmFormat format = opened.decoder->format();
        // File streams must fall in the same 100..192000 Hz range as callback streams.
        if (format.rate < 100 || format.rate > 192000)
            return fail<HSTREAM>(BASS_ERROR_FORMAT, 0);
        return add_channel(
            std::make_shared<Channel>(engine().new_handle(), engine().mix_rate(), std::move(opened.decoder)));
    } catch (const std::bad_alloc &) {
        return fail<HSTREAM>(BASS_ERROR_MEM, 0);
    }
}

HSTREAM BASS_StreamCreate(DWORD freq, DWORD flags, STREAMPROC *proc, void *user)
{
    if (const int error = engine().check_initialised())
        return fail<HSTREAM>(error, 0);
    // A callback is required. freq is checked against the range that BASS_GetInfo reports as
    // minrate and maxrate.
    if (!proc || freq < 100 || freq > 192000)
        return fail<HSTREAM>(BASS_ERROR_ILLPARAM, 0);
    return add_channel(std::make_shared<Channel>(engine().new_handle(), engine().mix_rate(), freq, flags, proc, user));
}

BOOL BASS_StreamFree(HSTREAM handle)
{
    if (const int error = engine().check_initialised())
        return done(error);
    // The channel is first detached from the engine and returned (null for an unknown handle).
    // free() then runs on that detached channel.
    const auto channel = engine().remove(handle);
    if (!channel)
        return done(BASS_ERROR_HANDLE);
    channel->free();
    return done(BASS_OK);
}

BOOL BASS_StreamPlay(HSTREAM handle, BOOL flush, DWORD /*flags*/)
{
    Found found;
    if (!lookup(handle, found))
        return FALSE;
    // found.heard is passed so that play can work from what is being heard. The engine is woken
    // only when play succeeds.
    const int error = found.channel->play(flush != 0, found.heard);
    if (error == BASS_OK)
        engine().wake();
    return done(error);
}

QWORD BASS_StreamGetLength(HSTREAM handle)
{
    Found found;
    if (!lookup(handle, found))
        return no_bytes;
    if (!found.channel->is_file())
        return fail(BASS_ERROR_NOTFILE, no_bytes);
    // The length is in frames and is scaled to bytes. For example, 44100 frames at 4 bytes each
    // give 176400.
    return static_cast<QWORD>(found.channel->length()) * found.channel->bytes_per_frame();
}

HMUSIC BASS_MusicLoad(BOOL mem, const void *file, QWORD offset, DWORD length, DWORD flags)
{
    if (const int error = engine().check_initialised())
        return fail<HMUSIC>(error, 0);
    if (mem || !file || offset != 0 || length != 0)
        return fail<HMUSIC>(BASS_ERROR_ILLPARAM, 0);
    try {
        // Music is rendered at the mix rate given to BASS_Init, so the decoder is opened at that
        // rate.
        OpenedMusic opened = open_music_decoder(static_cast<const char *>(file), engine().mix_rate());
        if (!opened.decoder)
            return fail<HMUSIC>(opened.error, 0);
        // BASS_MUSIC_CALCLEN only records whether BASS_MusicGetLength may report a playing length
        // later.
        const MusicInfo music{opened.orders, (flags & BASS_MUSIC_CALCLEN) != 0};
        return add_channel(
            std::make_shared<Channel>(engine().new_handle(), engine().mix_rate(), std::move(opened.decoder), music));
    } catch (const std::bad_alloc &) {
        return fail<HMUSIC>(BASS_ERROR_MEM, 0);
    }
}

BOOL BASS_MusicFree(HMUSIC handle)
{
    Found found;
    // The music check comes first, so a stream handle fails here instead of being freed by
    // BASS_StreamFree.
    if (!lookup_music(handle, found))
        return FALSE;
    return BASS_StreamFree(handle);
}

BOOL BASS_MusicPlay(HMUSIC handle)
{
    Found found;
    if (!lookup_music(handle, found))
        return FALSE;
    // Music always continues from its position: this is StreamPlay with flush FALSE.
    return BASS_StreamPlay(handle, FALSE, 0);
}

DWORD BASS_MusicGetLength(HMUSIC handle, BOOL playlen)
{
    Found found;
    if (!lookup_music(handle, found))
        return no_dword;
    const MusicInfo &music = *found.channel->music();
    // Orders are returned with the BASS_OK that the lookup left behind.
    if (!playlen)
        return music.orders;
    if (!music.length_known)
        return fail(BASS_ERROR_NOTAVAIL, no_dword);
    const QWORD bytes = static_cast<QWORD>(found.channel->length()) * found.channel->bytes_per_frame();
    // Clamped to 0xFFFFFFFE so a long length never reads as the (DWORD)-1 failure value. For
    // example, 5 GiB reads as 0xFFFFFFFE.
    return static_cast<DWORD>(std::min<QWORD>(bytes, no_dword - 1));
}

DWORD BASS_ChannelGetFlags(HCHANNEL handle)
{
    Found found;
    if (!lookup(handle, found))
        return no_dword;
    return found.channel->flags();
}

BOOL BASS_ChannelPause(HCHANNEL handle)
{
    Found found;
    if (!lookup(handle, found))
        return FALSE;
    return done(found.channel->pause());
}

BOOL BASS_ChannelResume(HCHANNEL handle)
{
    Found found;
    if (!lookup(handle, found))
        return FALSE;
    const int error = found.channel->resume();
    if (error == BASS_OK)
        engine().wake();
    return done(error);
}

BOOL BASS_ChannelStop(HCHANNEL handle)
{
    Found found;
    if (!lookup(handle, found))
        return FALSE;
    // Stop reports no error, so any channel that was found succeeds.
    found.channel->stop(found.heard);
    return done(BASS_OK);
}

DWORD BASS_ChannelIsActive(HCHANNEL handle)
{
    Found found;
    // An unknown handle returns stopped, yet last_error still holds BASS_ERROR_HANDLE from the
    // lookup.
    if (!lookup(handle, found))
        return BASS_ACTIVE_STOPPED;
    return found.channel->active();
}

QWORD BASS_ChannelGetPosition(HCHANNEL handle)
{
    Found found;
    if (!lookup(handle, found))
        return no_bytes;
    return static_cast<QWORD>(found.channel->position(found.heard)) * found.channel->bytes_per_frame();
}

BOOL BASS_ChannelSetPosition(HCHANNEL handle, QWORD pos)
{
    Found found;
    if (!lookup(handle, found))
        return FALSE;
    // Rounds down to a whole frame: pos 10 with 4-byte frames gives frame 2, which is byte 8. The
    // check below keeps the frame within what int64_t can hold.
    const QWORD frame = pos / found.channel->bytes_per_frame();
    if (frame > static_cast<QWORD>(INT64_MAX))
        return done(BASS_ERROR_POSITION);
    return done(found.channel->seek(static_cast<int64_t>(frame)));
}

float BASS_ChannelBytes2Seconds(HCHANNEL handle, QWORD pos)
{
    Found found;
    if (!lookup(handle, found))
        return -1.0f;
    const Channel &channel = *found.channel;
    // Computed in double: 176400 bytes at 44100 Hz with 4-byte frames gives 1.0 s.
    return static_cast<float>(static_cast<double>(pos) /
                              (static_cast<double>(channel.rate()) * channel.bytes_per_frame()));
}

QWORD BASS_ChannelSeconds2Bytes(HCHANNEL handle, float seconds)
{
    Found found;
    if (!lookup(handle, found))
        return no_bytes;
    // !(seconds >= 0) rejects NaN as well as negative values.
    if (!(seconds >= 0) || seconds > 1e9f)
        return fail(BASS_ERROR_ILLPARAM, no_bytes);
    // To the nearest frame: 0.7f seconds is a hair below 0.7 and must not lose one.
    const double frames = std::round(static_cast<double>(seconds) * found.channel->rate());
    return static_cast<QWORD>(frames) * found.channel->bytes_per_frame();
}

BOOL BASS_ChannelGetAttributes(HCHANNEL handle, DWORD *freq, DWORD *volume, int *pan)
{
    Found found;
    if (!lookup(handle, found))
        return FALSE;
    // This and SetAttributes cannot fail once the lookup succeeds, and they leave its BASS_OK in
    // place.
    found.channel->attributes(freq, volume, pan);
    return TRUE;
}

BOOL BASS_ChannelSetAttributes(HCHANNEL handle, int freq, int volume, int pan)
{
    Found found;
    if (!lookup(handle, found))
        return FALSE;
    found.channel->set_attributes(freq, volume, pan);
    return TRUE;
}

HSYNC BASS_ChannelSetSync(HCHANNEL handle, DWORD type, QWORD /*param*/, SYNCPROC *proc, void *user)
{
    Found found;
    if (!lookup(handle, found))
        return 0;
    // The type is checked before the callback, so an unknown type with a null proc reports
    // BASS_ERROR_ILLTYPE.
    if (type != BASS_SYNC_END)
        return fail<HSYNC>(BASS_ERROR_ILLTYPE, 0);
    if (!proc)
        return fail<HSYNC>(BASS_ERROR_ILLPARAM, 0);
    // Sync, DSP and effect handles come from the same new_handle source as channels.
    const HSYNC sync = engine().new_handle();
    found.channel->add_sync(sync, proc, user);
    return sync;
}

HDSP BASS_ChannelSetDSP(HCHANNEL handle, DSPPROC *proc, void *user)
{
    Found found;
    if (!lookup(handle, found))
        return 0;
    if (!proc)
        return fail<HDSP>(BASS_ERROR_ILLPARAM, 0);
    const HDSP dsp = engine().new_handle();
    found.channel->add_dsp(dsp, proc, user);
    return dsp;
}

BOOL BASS_ChannelRemoveDSP(HCHANNEL handle, HDSP dsp)
{
    Found found;
    if (!lookup(handle, found))
        return FALSE;
    // remove_dsp only reports whether the DSP was found. Not found becomes BASS_ERROR_HANDLE.
    return done(found.channel->remove_dsp(dsp) ? BASS_OK : BASS_ERROR_HANDLE);
}

HFX BASS_ChannelSetFX(HCHANNEL handle, DWORD type)
{
    Found found;
    if (!lookup(handle, found))
        return 0;
    try {
        // The effect is built at the channel's own rate, where it runs. A null result means the
        // type is unknown.
        auto effect = make_effect(type, found.channel->rate());
        if (!effect)
            return fail<HFX>(BASS_ERROR_ILLTYPE, 0);
        // The handle is taken before add_effect. If adding fails, that handle is never returned.
        const HFX fx = engine().new_handle();
        if (const int error = found.channel->add_effect(fx, std::move(effect)))
            return fail<HFX>(error, 0);
        return fx;
    } catch (const std::bad_alloc &) {
        return fail<HFX>(BASS_ERROR_MEM, 0);
    }
}

BOOL BASS_ChannelRemoveFX(HCHANNEL handle, HFX fx)
{
    Found found;
    if (!lookup(handle, found))
        return FALSE;
    return done(found.channel->remove_effect(fx));
}

BOOL BASS_FXGetParameters(HFX handle, void *params)
{
    // The pointer is checked before the lookup, so a null params gives BASS_ERROR_ILLPARAM even
    // for an unknown handle.
    if (!params)
        return done(BASS_ERROR_ILLPARAM);
    Found found;
    // Effects are found by their own handle, which also yields the channel that owns them.
    if (const int error = engine().find_effect(handle, found))
        return done(error);
    return done(found.channel->effect_parameters(handle, params));
}

BOOL BASS_FXSetParameters(HFX handle, const void *params)
{
    if (!params)
        return done(BASS_ERROR_ILLPARAM);
    Found found;
    if (const int error = engine().find_effect(handle, found))
        return done(error);
    return done(found.channel->set_effect_parameters(handle, params));
}

DWORD BASS_ChannelGetData(HCHANNEL handle, void *buffer, DWORD length)
{
    Found found;
    if (!lookup(handle, found))
        return no_dword;
    if (!buffer)
        return fail(BASS_ERROR_ILLPARAM, no_dword);
    int error = BASS_OK;
    // The channel reports its error through `error`, because the result alone may be a byte count
    // or (DWORD)-1.
    const DWORD result = found.channel->data(buffer, length, found.heard, error);
    last_error = error;
    return result;
}

} // extern "C"
