// The output emulator: the Out_Module every input plug-in writes its decoded
// audio to. It keeps the blocks in one ring buffer and plays them through a
// callback stream of our audio library, whose callback reads that buffer. Its
// hidden window is the plug-ins' hMainWindow: it takes their end-of-file
// message and its own start notification and relays both to the player.
//
// Threads (one emulator per process):
//   - the GUI thread: set-up, Init, Quit, the hidden window, GetOutputTime
//     polled by the player, SetSeekWhilePaused;
//   - a plug-in's decoding thread: Open, Write, CanWrite, IsPlaying, Flush,
//     Close, and what the plug-in forwards (Pause, SetVolume, SetPan);
//   - the audio library's mixer thread: EmulatorStreamProc.
// The ring buffer has one user at a time, the writer (Write, Flush) or the
// reader (the stream callback); taking it is one atomic step, and whoever
// finds it taken waits in the system's polling style (PumpMessages, sleep).
// The table of starts (StartFormat) is held under a lock for a copy at a
// time; every other value shared between the threads is an atomic.
#pragma once

#include <atomic>
#include <cstdint>

#include "bass.h"
#include "olvex_plugin.h"
#include "platform/message_window.h"

namespace olvex::plugins {

// The functions of the audio library the emulator calls; the player hands
// over the ones it resolved.
struct TEmulatorBass {
    decltype(&::BASS_StreamCreate) BASS_StreamCreate = nullptr;
    decltype(&::BASS_StreamPlay) BASS_StreamPlay = nullptr;
    decltype(&::BASS_StreamFree) BASS_StreamFree = nullptr;
    decltype(&::BASS_ChannelIsActive) BASS_ChannelIsActive = nullptr;
    decltype(&::BASS_ChannelStop) BASS_ChannelStop = nullptr;
    decltype(&::BASS_ChannelPause) BASS_ChannelPause = nullptr;
    decltype(&::BASS_ChannelResume) BASS_ChannelResume = nullptr;
    decltype(&::BASS_ChannelGetPosition) BASS_ChannelGetPosition = nullptr;
    decltype(&::BASS_ChannelSetAttributes) BASS_ChannelSetAttributes = nullptr;
    decltype(&::BASS_SetGlobalVolumes) BASS_SetGlobalVolumes = nullptr;

    // Takes the functions of the same names from any table that has them
    // (the player's binding of the whole library).
    template <typename Functions> static TEmulatorBass From(const Functions &f)
    {
        return {f.BASS_StreamCreate,         f.BASS_StreamPlay,      f.BASS_StreamFree,    f.BASS_ChannelIsActive,
                f.BASS_ChannelStop,          f.BASS_ChannelPause,    f.BASS_ChannelResume, f.BASS_ChannelGetPosition,
                f.BASS_ChannelSetAttributes, f.BASS_SetGlobalVolumes};
    }
    bool Complete() const;
};

// Messages the emulator posts to the player's message window (besides the
// relayed WM_PLUGINEOF of the plug-in interface).
inline constexpr platform::UINT WM_PLUGINSTARTPLAY = platform::WM_USER + 101; // lParam: a start (StartFormat)
inline constexpr platform::UINT WM_PLUGINCHANNEL = platform::WM_USER + 105;   // wParam: stream handle

// The format of a stream that starts.
struct TOutputFormat {
    std::uint16_t BitsPerSample = 0;
    std::uint32_t SampleRate = 0;
    std::uint16_t Channels = 0;

    bool operator==(const TOutputFormat &) const = default;
};

namespace OutputEmulator {

inline constexpr std::uint32_t RingBufferSize = 88200;
// While a start is pending, the stream also starts once no more than this
// many bytes are free (formats whose 400 ms exceed the buffer).
inline constexpr std::uint32_t StartFreeSpace = 8192;

// The bytes of 200 ms of the format: the stream starts with twice that.
std::int32_t StartThreshold(std::int32_t bitsPerSample, std::int32_t sampleRate, std::int32_t channels);

// The host's set-up. AllocateRingBuffer before SetUp; ReleaseRingBuffer
// after Quit. Thread: GUI thread.
bool AllocateRingBuffer();
void ReleaseRingBuffer();
// Fills the Out_Module (its window is the application window) and calls its
// Init, which creates the hidden window.
void SetUp(const TEmulatorBass &bass);
// Closes a stream a plug-in left open, then the module's Quit (the hidden
// window goes away).
void ShutDown();

// The Out_Module handed to every plug-in.
Out_Module *Module();
// The hidden window exists (between Init and Quit). Thread: any.
bool Ready();
platform::HWND Window();

// The next Flush belongs to a seek and acts on a paused stream too.
// Thread: any.
void SetSeekWhilePaused();
// Bytes written and not yet handed to the stream. Thread: any.
std::uint32_t BufferedBytes();

// The format of the start that a WM_PLUGINSTARTPLAY names by its lParam: a
// handle the emulator issued for one of the latest starts of the stream that
// is open now, never an address. False for any other value, and once that
// stream has closed. Thread: any.
bool StartFormat(platform::LPARAM start, TOutputFormat &format);

// The stream callback (the audio library's mixer thread): copies up to
// `length` buffered bytes to `buffer`, waiting a bounded time for data.
DWORD EmulatorStreamProc(HSTREAM handle, void *buffer, DWORD length, void *user);

} // namespace OutputEmulator

} // namespace olvex::plugins
