#include "plugins/output_emulator.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "platform/application.h"
#include "platform/message_box.h"
#include "plugins/plugin_host.h"

namespace olvex::plugins {

bool TEmulatorBass::Complete() const
{
    return BASS_StreamCreate && BASS_StreamPlay && BASS_StreamFree && BASS_ChannelIsActive && BASS_ChannelStop &&
        BASS_ChannelPause && BASS_ChannelResume && BASS_ChannelGetPosition && BASS_ChannelSetAttributes &&
        BASS_SetGlobalVolumes;
}

namespace OutputEmulator {
namespace {

using platform::HWND;
using platform::LPARAM;
using platform::LRESULT;
using platform::UINT;
using platform::WPARAM;

constexpr std::uint32_t B = RingBufferSize;

// Who is copying into or out of the ring buffer.
enum class TBufferUser : int { None, Reader, Writer };

// The starts of the open stream, by the handle WM_PLUGINSTARTPLAY carries: a
// message is only ever a number, and a number that names no start of the
// open stream is refused. Handles count up and are never 0; the latest ones
// are kept (a stream starts again after each seek).
class TStartTable {
public:
    LPARAM Note(const TOutputFormat &format)
    {
        std::lock_guard lock(mutex_);
        if (++last_ <= 0)
            last_ = 1;
        Slot(last_) = {last_, format};
        return last_;
    }

    bool Find(LPARAM handle, TOutputFormat &format)
    {
        std::lock_guard lock(mutex_);
        if (handle <= 0 || Slot(handle).Handle != handle)
            return false;
        format = Slot(handle).Format;
        return true;
    }

    // The stream closed: none of its starts is live any more.
    void Forget()
    {
        std::lock_guard lock(mutex_);
        starts_.fill({});
    }

private:
    struct TStart {
        LPARAM Handle = 0;
        TOutputFormat Format;
    };

    TStart &Slot(LPARAM handle) { return starts_[static_cast<std::size_t>(handle) % starts_.size()]; }

    std::mutex mutex_; // held for a copy, never across a call
    LPARAM last_ = 0;
    std::array<TStart, 16> starts_{};
};

struct TEmulator {
    std::unique_ptr<std::uint8_t[]> RingBuffer; // GUI thread allocates and releases
    std::atomic<std::uint32_t> ReadPos{0};      // moved by the buffer's user
    std::atomic<std::uint32_t> WritePos{0};
    std::atomic<HSTREAM> StreamHandle{0};    // plug-in thread
    std::atomic<std::int32_t> SampleRate{0}; // plug-in thread (Open)
    std::atomic<std::int32_t> Channels{0};
    std::atomic<std::int32_t> BitsPerSample{0};
    std::atomic<std::int32_t> StartThreshold{0};
    std::atomic<std::int32_t> TimeOffset{0}; // plug-in thread (Open, Flush)
    std::atomic<std::int64_t> WrittenBytes{0};
    std::atomic<TBufferUser> BufferUser{TBufferUser::None};
    std::atomic<bool> EndOfFile{false};
    std::atomic<bool> StartPending{false};
    std::atomic<bool> ResumePending{false};
    std::atomic<bool> SeekWhilePaused{false};
    // Counts the restarts (Flush, a flushing play) after which the audio
    // library drops what a callback that began before returns. Counted
    // after the restart, while the buffer is held, so such a callback sees
    // the change before it copies anything.
    std::atomic<std::uint32_t> Restarts{0};
    TStartTable Starts;
    std::atomic<HWND> EmulatorWindow{0}; // GUI thread creates and destroys
    std::atomic<bool> EmulatorReady{false};
    TEmulatorBass Bass; // set before the first plug-in loads
    Out_Module Module{};
};

TEmulator &E()
{
    static TEmulator emulator;
    return emulator;
}

// The system's way of waiting: let the thread's messages through, then sleep.
void WaitRound(int milliseconds)
{
    platform::PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::uint32_t Buffered()
{
    const std::uint32_t read = E().ReadPos.load();
    const std::uint32_t write = E().WritePos.load();
    return write >= read ? write - read : write + B - read;
}

// One byte always stays unused, so a full buffer never looks empty.
std::uint32_t FreeSpace()
{
    const std::uint32_t read = E().ReadPos.load();
    const std::uint32_t write = E().WritePos.load();
    return write < read ? read - write : read + B - write;
}

// Takes the ring buffer for `user`, waiting while the other side has it.
void TakeBuffer(TBufferUser user, int waitMilliseconds)
{
    TBufferUser expected = TBufferUser::None;
    while (!E().BufferUser.compare_exchange_strong(expected, user)) {
        expected = TBufferUser::None;
        WaitRound(waitMilliseconds);
    }
}

void ReleaseBuffer() { E().BufferUser.store(TBufferUser::None); }

DWORD ActiveState()
{
    const HSTREAM stream = E().StreamHandle.load();
    return stream ? E().Bass.BASS_ChannelIsActive(stream) : BASS_ACTIVE_STOPPED;
}

std::int32_t BytesPerSecond() { return E().BitsPerSample.load() / 8 * E().SampleRate.load() * E().Channels.load(); }

std::int32_t BytesToMilliseconds(std::uint64_t bytes)
{
    const std::int32_t perSecond = BytesPerSecond();
    const double ms = perSecond > 0 ? std::nearbyint(static_cast<double>(bytes) * 1000.0 / perSecond) : 0.0;
    return static_cast<std::int32_t>(ms) + E().TimeOffset.load();
}

void ResetPositions()
{
    E().ReadPos = 0;
    E().WritePos = 0;
    E().WrittenBytes = 0;
}

// Notes a start of the stream in its format; the handle for WM_PLUGINSTARTPLAY.
LPARAM NoteStart()
{
    return E().Starts.Note({static_cast<std::uint16_t>(E().BitsPerSample.load()),
                            static_cast<std::uint32_t>(E().SampleRate.load()),
                            static_cast<std::uint16_t>(E().Channels.load())});
}

// --- The Out_Module functions ------------------------------------------------

void Config(olvex_window) { platform::MessageBox(0, "No configuration is needed.", "Confirm", platform::MB_OK); }

void About(olvex_window)
{
    platform::MessageBox(0, "This is a Winamp output plug-in emulator using BASS", "Confirm", platform::MB_OK);
}

LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

void Init()
{
    if (E().EmulatorReady)
        return;
    E().EmulatorWindow = platform::CreateMessageWindow(WindowProc);
    E().EmulatorReady = true;
}

void Quit()
{
    E().EmulatorReady = false;
    platform::DestroyWindow(E().EmulatorWindow.exchange(0));
}

void Close()
{
    const HSTREAM stream = E().StreamHandle.load();
    if (!stream)
        return;
    // Freeing waits for a running callback; this lets one that waits for
    // data give up at once.
    E().EndOfFile = true;
    if (E().Bass.BASS_ChannelIsActive(stream) == BASS_ACTIVE_PLAYING)
        E().Bass.BASS_ChannelStop(stream);
    E().Bass.BASS_StreamFree(stream);
    E().StreamHandle = 0;
    E().Starts.Forget();
}

int Open(int sampleRate, int channels, int bitsPerSample, int, int)
{
    if (!E().EmulatorReady)
        return -1;
    // A stream left open would be a second reader of the one ring buffer.
    Close();
    // Callback streams take 8-bit or 16-bit samples, mono or stereo; other
    // data would be played as noise.
    const bool playable = (bitsPerSample == 8 || bitsPerSample == 16) && (channels == 1 || channels == 2);
    DWORD flags = 0;
    if (bitsPerSample == 8)
        flags |= BASS_SAMPLE_8BITS;
    if (channels == 1)
        flags |= BASS_SAMPLE_MONO;
    const HSTREAM stream = playable
        ? E().Bass.BASS_StreamCreate(static_cast<DWORD>(sampleRate), flags, EmulatorStreamProc, nullptr)
        : 0;
    int result = -1;
    if (stream) {
        E().SampleRate = sampleRate;
        E().Channels = channels;
        E().BitsPerSample = bitsPerSample;
        E().StartThreshold = StartThreshold(bitsPerSample, sampleRate, channels);
        E().TimeOffset = 0;
        result = 0;
    }
    ResetPositions();
    E().BufferUser = TBufferUser::None;
    E().SeekWhilePaused = false;
    E().StartPending = true;
    E().EndOfFile = false;
    E().StreamHandle = stream;
    if (stream) {
        if (const HWND player = PlayerWindow())
            platform::PostMessage(player, WM_PLUGINCHANNEL, stream, 0);
    }
    return result;
}

void PostStartIfDue()
{
    if (!E().StartPending)
        return;
    if (FreeSpace() > StartFreeSpace && Buffered() < 2 * static_cast<std::uint32_t>(E().StartThreshold.load()))
        return;
    if (!E().StartPending.exchange(false) || !E().StreamHandle.load())
        return;
    platform::PostMessage(E().EmulatorWindow, WM_PLUGINSTARTPLAY, 0, NoteStart());
}

int Write(const char *data, int length)
{
    if (length < 0 || (length > 0 && !data) || !E().RingBuffer)
        return 1;
    TakeBuffer(TBufferUser::Writer, 20);
    const auto n = static_cast<std::uint32_t>(length);
    int result = 0;
    if (n >= FreeSpace()) {
        // The box waits for the user: the buffer is not held meanwhile, so
        // playback goes on.
        ReleaseBuffer();
        platform::MessageBox(0, "Write error : No Space", "Error", platform::MB_OKCANCEL);
        result = 1;
    } else {
        const std::uint32_t at = E().WritePos.load();
        const std::uint32_t first = std::min(n, B - at);
        std::memcpy(E().RingBuffer.get() + at, data, first);
        std::memcpy(E().RingBuffer.get(), data + first, n - first);
        E().WritePos = (at + n) % B;
        E().WrittenBytes += n;
        ReleaseBuffer();
    }
    PostStartIfDue();
    return result;
}

int CanWrite()
{
    if (E().BufferUser.load() == TBufferUser::Reader)
        return 0;
    return static_cast<int>(FreeSpace()) - 1;
}

int IsPlaying() { return ActiveState() == BASS_ACTIVE_PLAYING ? 1 : 0; }

int Pause(int pause)
{
    const HSTREAM stream = E().StreamHandle.load();
    const bool paused = ActiveState() == BASS_ACTIVE_PAUSED;
    if (!stream)
        return paused ? 1 : 0;
    if (pause == 0) {
        E().ResumePending = true;
        if (paused) {
            E().Bass.BASS_ChannelResume(stream);
        } else {
            TakeBuffer(TBufferUser::Writer, 20);
            E().Bass.BASS_StreamPlay(stream, TRUE, 0);
            ++E().Restarts;
            ReleaseBuffer();
        }
    } else if (!paused) {
        E().Bass.BASS_ChannelPause(stream);
    }
    return paused ? 1 : 0;
}

void SetVolume(int volume)
{
    auto r = static_cast<int>(std::nearbyint(volume * 0.39215686274509803922));
    if (r < 0)
        r = 99;
    E().Bass.BASS_SetGlobalVolumes(r, r, r);
}

void SetPan(int pan)
{
    const HSTREAM stream = E().StreamHandle.load();
    if (stream)
        E().Bass.BASS_ChannelSetAttributes(stream, -1, -1, static_cast<int>(std::nearbyint(pan * 0.78125)));
}

void Flush(int t)
{
    const DWORD state = ActiveState();
    const bool restart = state == BASS_ACTIVE_PLAYING || state == BASS_ACTIVE_STALLED;
    if (state == BASS_ACTIVE_PAUSED && !E().SeekWhilePaused)
        return;
    TakeBuffer(TBufferUser::Writer, 20);
    if (const HSTREAM stream = E().StreamHandle.load())
        E().Bass.BASS_ChannelStop(stream);
    ++E().Restarts;
    if (restart)
        E().StartPending = true;
    E().TimeOffset = t;
    ResetPositions();
    E().SeekWhilePaused = false;
    ReleaseBuffer();
}

int GetOutputTime()
{
    const HSTREAM stream = E().StreamHandle.load();
    QWORD position = stream ? E().Bass.BASS_ChannelGetPosition(stream) : 0;
    if (position == static_cast<QWORD>(-1))
        position = 0;
    return BytesToMilliseconds(position);
}

int GetWrittenTime() { return BytesToMilliseconds(static_cast<std::uint64_t>(E().WrittenBytes.load())); }

// --- The hidden window ---------------------------------------------------------

// GUI thread: the stream starts here, never on a plug-in's thread.
void StartStream(WPARAM wParam, LPARAM start)
{
    if (const HSTREAM stream = E().StreamHandle.load())
        E().Bass.BASS_StreamPlay(stream, FALSE, 0);
    E().ResumePending = false;
    if (const HWND player = PlayerWindow())
        platform::PostMessage(player, WM_PLUGINSTARTPLAY, wParam, start);
}

LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case platform::WM_QUERYENDSESSION:
        return 1;
    case WM_PLUGINEOF:
        E().EndOfFile = true;
        // All there is was written and too little to start on: a short
        // file, or a seek close to the end. It plays now.
        if (E().StartPending.exchange(false) && E().StreamHandle.load())
            StartStream(0, NoteStart());
        if (const HWND player = PlayerWindow())
            platform::PostMessage(player, WM_PLUGINEOF, 0, 0);
        return 0;
    case WM_PLUGINSTARTPLAY: {
        // Only a start the emulator noted for the open stream: any thread
        // may post here.
        TOutputFormat format;
        if (E().Starts.Find(lParam, format))
            StartStream(wParam, lParam);
        return 0;
    }
    case WM_CLEARACTIVEPLUGIN:
        ClearActivePlugin();
        return 0;
    default:
        return 0;
    }
}

} // namespace

std::int32_t StartThreshold(std::int32_t bitsPerSample, std::int32_t sampleRate, std::int32_t channels)
{
    return bitsPerSample / 8 * sampleRate * channels * 2 / 10;
}

bool AllocateRingBuffer()
{
    E().RingBuffer.reset(new (std::nothrow) std::uint8_t[B]);
    return E().RingBuffer != nullptr;
}

void ReleaseRingBuffer() { E().RingBuffer.reset(); }

void SetUp(const TEmulatorBass &bass)
{
    E().Bass = bass;
    Out_Module &m = E().Module;
    m = Out_Module{};
    m.version = 0x10;
    m.description = "BASS Winamp output plug-in emulator";
    m.id = 0x10001;
    m.hMainWindow = platform::Application().Handle();
    m.hDllInstance = nullptr;
    m.Config = Config;
    m.About = About;
    m.Init = Init;
    m.Quit = Quit;
    m.Open = Open;
    m.Close = Close;
    m.Write = Write;
    m.CanWrite = CanWrite;
    m.IsPlaying = IsPlaying;
    m.Pause = Pause;
    m.SetVolume = SetVolume;
    m.SetPan = SetPan;
    m.Flush = Flush;
    m.GetOutputTime = GetOutputTime;
    m.GetWrittenTime = GetWrittenTime;
    m.Init();
}

void ShutDown()
{
    // The stream's callback reads the ring buffer, which goes next.
    Close();
    E().Module.Quit();
}

Out_Module *Module() { return &E().Module; }

bool Ready() { return E().EmulatorReady; }

platform::HWND Window() { return E().EmulatorWindow; }

void SetSeekWhilePaused() { E().SeekWhilePaused = true; }

std::uint32_t BufferedBytes() { return Buffered(); }

bool StartFormat(platform::LPARAM start, TOutputFormat &format) { return E().Starts.Find(start, format); }

DWORD EmulatorStreamProc(HSTREAM, void *buffer, DWORD length, void *)
{
    const std::uint32_t restarts = E().Restarts.load();
    if (!E().EndOfFile) {
        for (int round = 0; round < 60 && Buffered() < length && !E().EndOfFile; ++round)
            WaitRound(50);
    }
    E().ResumePending = false;

    TakeBuffer(TBufferUser::Reader, 20);
    // After a restart the library drops what this call returns: the data
    // stays buffered for the next call.
    const std::uint32_t n = E().Restarts.load() == restarts ? std::min<std::uint32_t>(length, Buffered()) : 0;
    const std::uint32_t at = E().ReadPos.load();
    const std::uint32_t first = std::min(n, B - at);
    auto *out = static_cast<std::uint8_t *>(buffer);
    std::memcpy(out, E().RingBuffer.get() + at, first);
    std::memcpy(out + first, E().RingBuffer.get(), n - first);
    E().ReadPos = (at + n) % B;
    ReleaseBuffer();

    // A resume that came while copying: give the writer, now free to write,
    // a bounded time to bring fresh data.
    if (E().ResumePending) {
        for (int round = 0; round < 50 && Buffered() < length && !E().EndOfFile; ++round)
            WaitRound(200);
        E().ResumePending = false;
    }
    return n;
}

} // namespace OutputEmulator
} // namespace olvex::plugins
