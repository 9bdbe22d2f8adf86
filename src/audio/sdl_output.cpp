// The system's default output through SDL2 (PipeWire, PulseAudio or ALSA).
// The mixer thread fills a ring of frames; SDL's audio callback only copies
// out of it, never waits, and plays silence when the ring runs dry.
//
// SDL and the forty-odd libraries it brings are loaded when a device is first
// opened, not with the library: programs on the null or capture output never
// pay for them.
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "output.h"

namespace olvex::audio {

namespace {

constexpr uint32_t ring_frames = 2048;
constexpr uint16_t device_buffer_frames = 1024;

// The SDL functions the output calls.
struct SdlApi {
    decltype(&SDL_SetHint) SetHint;
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_QuitSubSystem) QuitSubSystem;
    decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
    decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
    decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
    decltype(&SDL_GetError) GetError;
};

template <typename Function> bool resolve(void *library, Function &function, const char *name)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Loaded once and kept for the life of the process (SDL's threads and
// handlers must not outlive its code); null when SDL cannot be loaded.
const SdlApi *sdl()
{
    static const SdlApi *const api = []() -> const SdlApi * {
        void *library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return nullptr;
        static SdlApi loaded;
        if (resolve(library, loaded.SetHint, "SDL_SetHint") &&
            resolve(library, loaded.InitSubSystem, "SDL_InitSubSystem") &&
            resolve(library, loaded.QuitSubSystem, "SDL_QuitSubSystem") &&
            resolve(library, loaded.OpenAudioDevice, "SDL_OpenAudioDevice") &&
            resolve(library, loaded.PauseAudioDevice, "SDL_PauseAudioDevice") &&
            resolve(library, loaded.CloseAudioDevice, "SDL_CloseAudioDevice") &&
            resolve(library, loaded.GetError, "SDL_GetError"))
            return &loaded;
        dlclose(library);
        return nullptr;
    }();
    return api;
}

// ALSA writes its errors to stderr itself ("ALSA lib confmisc.c:855:
// (parse_card) cannot find card '0'" and seven more on a machine without a
// sound card) when SDL probes it. While a device is being opened, an error
// handler of ours keeps the last one, ALSA's conclusion, for our own report
// instead. The handler is process-wide state of libasound, which SDL loads
// with dlopen too and so shares with us; the one before is put back
// afterwards, since this library may be unloaded while libasound stays.
class QuietAlsa {
public:
    QuietAlsa()
    {
        library_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library_ && !resolve(library_, set_handler_, "snd_lib_error_set_handler"))
            set_handler_ = nullptr;
        // The handler in force is the library's variable snd_lib_error.
        if (library_) {
            if (auto *current = static_cast<ErrorHandler *>(dlsym(library_, "snd_lib_error")))
                previous_ = *current;
        }
        if (set_handler_) {
            last_error_[0] = '\0';
            set_handler_(&QuietAlsa::keep_last);
        }
    }

    ~QuietAlsa()
    {
        if (set_handler_)
            set_handler_(previous_); // null: ALSA's own
        if (library_)
            dlclose(library_);
    }

    QuietAlsa(const QuietAlsa &) = delete;
    QuietAlsa &operator=(const QuietAlsa &) = delete;

    // The last message ALSA gave while this object lived; empty for none.
    static std::string last_error() { return last_error_; }

private:
    using ErrorHandler = void (*)(const char *file, int line, const char *function, int error, const char *format, ...);

    static void keep_last(const char *, int, const char *, int, const char *format, ...)
    {
        if (format == nullptr)
            return;
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(last_error_, sizeof last_error_, format, arguments);
        va_end(arguments);
    }

    void *library_ = nullptr;
    int (*set_handler_)(ErrorHandler) = nullptr;
    ErrorHandler previous_ = nullptr;
    // Written only by the thread opening the device: ALSA reports there.
    static inline char last_error_[256] = {};
};

class SdlOutput final : public Output {
public:
    // `why` tells, when the device could not be opened, what went wrong.
    SdlOutput(const SdlApi &sdl, uint32_t rate, std::string &why) : sdl_(sdl), ring_(ring_frames * 2)
    {
        const QuietAlsa quiet;
        sdl_.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        const auto failed = [&] {
            why = sdl_.GetError();
            if (const std::string alsa = QuietAlsa::last_error(); !alsa.empty())
                why += " (ALSA said: " + alsa + ")";
        };
        if (sdl_.InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failed();
            return;
        }
        subsystem_ = true;
        SDL_AudioSpec want{};
        want.freq = static_cast<int>(rate);
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = device_buffer_frames;
        want.callback = &SdlOutput::callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // SDL converts whatever the device wants from this format.
        device_ = sdl_.OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            failed();
            return;
        }
        buffer_frames_ = have.samples;
        sdl_.PauseAudioDevice(device_, 0);
    }

    ~SdlOutput() override
    {
        if (device_ != 0)
            sdl_.CloseAudioDevice(device_);
        if (subsystem_)
            sdl_.QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool opened() const { return device_ != 0; }

    void write(const int16_t *data, size_t frames) override
    {
        while (frames > 0) {
            std::unique_lock lock(wait_mutex_);
            // The callback notifies without the lock; the timeout covers a missed wake.
            space_.wait_for(lock, std::chrono::milliseconds(5), [&] { return stopping_ || free_frames() > 0; });
            if (stopping_)
                return;
            lock.unlock();
            const uint64_t head = written_.load(std::memory_order_relaxed);
            const size_t n = std::min<size_t>(frames, free_frames());
            for (size_t i = 0; i < n; ++i) {
                const size_t slot = ((head + i) % ring_frames) * 2;
                ring_[slot] = data[i * 2];
                ring_[slot + 1] = data[i * 2 + 1];
            }
            written_.store(head + n, std::memory_order_release);
            data += n * 2;
            frames -= n;
        }
    }

    void stop_waiting() override
    {
        {
            std::lock_guard lock(wait_mutex_);
            stopping_ = true;
        }
        space_.notify_all();
    }

    uint64_t heard() const override
    {
        const uint64_t consumed = consumed_.load(std::memory_order_acquire);
        return consumed > buffer_frames_ ? consumed - buffer_frames_ : 0;
    }

    uint32_t latency_frames() const override { return ring_frames + buffer_frames_; }

private:
    size_t free_frames() const
    {
        return ring_frames -
            static_cast<size_t>(written_.load(std::memory_order_acquire) - consumed_.load(std::memory_order_acquire));
    }

    static void callback(void *userdata, Uint8 *stream, int length)
    {
        auto *self = static_cast<SdlOutput *>(userdata);
        auto *out = reinterpret_cast<int16_t *>(stream);
        const size_t wanted = static_cast<size_t>(length) / 4;
        const uint64_t tail = self->consumed_.load(std::memory_order_relaxed);
        const size_t available = static_cast<size_t>(self->written_.load(std::memory_order_acquire) - tail);
        const size_t n = std::min(wanted, available);
        for (size_t i = 0; i < n; ++i) {
            const size_t slot = ((tail + i) % ring_frames) * 2;
            out[i * 2] = self->ring_[slot];
            out[i * 2 + 1] = self->ring_[slot + 1];
        }
        std::memset(out + n * 2, 0, (wanted - n) * 4);
        self->consumed_.store(tail + n, std::memory_order_release);
        self->space_.notify_one();
    }

    const SdlApi &sdl_;
    std::vector<int16_t> ring_;
    std::atomic<uint64_t> written_{0};  // advanced by the mixer thread
    std::atomic<uint64_t> consumed_{0}; // advanced by SDL's callback
    std::mutex wait_mutex_;             // guards stopping_
    std::condition_variable space_;
    bool stopping_ = false;
    bool subsystem_ = false;
    SDL_AudioDeviceID device_ = 0;
    uint32_t buffer_frames_ = device_buffer_frames;
};

} // namespace

std::unique_ptr<Output> open_device_output(uint32_t rate, std::string &why)
{
    const SdlApi *api = sdl();
    if (!api) {
        why = "SDL2 (libSDL2-2.0.so.0) cannot be loaded";
        return nullptr;
    }
    auto output = std::make_unique<SdlOutput>(*api, rate, why);
    if (!output->opened())
        return nullptr;
    return output;
}

} // namespace olvex::audio
