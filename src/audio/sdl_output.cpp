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
#include <cstring>
#include <mutex>
#include <type_traits>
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
};

// Loaded once and kept for the life of the process (SDL's threads and
// handlers must not outlive its code); null when SDL cannot be loaded.
const SdlApi *sdl()
{
    static const SdlApi *const api = []() -> const SdlApi * {
        void *library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return nullptr;
        const auto resolve = [library](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            return function != nullptr;
        };
        static SdlApi loaded;
        if (resolve(loaded.SetHint, "SDL_SetHint") && resolve(loaded.InitSubSystem, "SDL_InitSubSystem") &&
            resolve(loaded.QuitSubSystem, "SDL_QuitSubSystem") &&
            resolve(loaded.OpenAudioDevice, "SDL_OpenAudioDevice") &&
            resolve(loaded.PauseAudioDevice, "SDL_PauseAudioDevice") &&
            resolve(loaded.CloseAudioDevice, "SDL_CloseAudioDevice"))
            return &loaded;
        dlclose(library);
        return nullptr;
    }();
    return api;
}

class SdlOutput final : public Output {
public:
    SdlOutput(const SdlApi &sdl, uint32_t rate) : sdl_(sdl), ring_(ring_frames * 2)
    {
        sdl_.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (sdl_.InitSubSystem(SDL_INIT_AUDIO) != 0)
            return;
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
        if (device_ == 0)
            return;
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

std::unique_ptr<Output> open_device_output(uint32_t rate)
{
    const SdlApi *api = sdl();
    if (!api)
        return nullptr;
    auto output = std::make_unique<SdlOutput>(*api, rate);
    if (!output->opened())
        return nullptr;
    return output;
}

} // namespace olvex::audio
