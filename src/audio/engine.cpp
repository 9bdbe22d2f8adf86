#include "engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "library_thread.h"
#include "pcm.h"

namespace olvex::audio {

namespace {

constexpr size_t block_frames = 1024; // frames mixed at a time

// A program without a sound device still plays (to the null output); it is
// told so once, in one line, and not again at each BASS_Init.
void report_null_output(const std::string &why)
{
    static std::once_flag once;
    std::call_once(once, [&] {
        std::fprintf(stderr, "libbass: no sound device could be opened, playing to the null output: %s\n", why.c_str());
    });
}

} // namespace

Engine &Engine::instance()
{
    static Engine engine;
    return engine;
}

Engine::~Engine()
{
    // Unloaded or exiting without BASS_Free: close the output (and complete a
    // capture file) unless a library thread is the one exiting.
    if (!on_library_thread)
        free();
}

int Engine::init(uint32_t rate, DWORD flags)
{
    std::lock_guard life(lifecycle_);
    if (on_library_thread)
        return BASS_ERROR_NOTAVAIL;
    {
        std::lock_guard lock(mutex_);
        if (initialised_)
            return BASS_ERROR_ALREADY;
    }
    OutputChoice choice;
    if (!read_output_choice(choice))
        return BASS_ERROR_ILLPARAM;
    std::unique_ptr<Output> output;
    switch (choice.kind) {
    case OutputChoice::device: {
        std::string why;
        output = open_device_output(rate, why);
        if (!output) {
            output = open_clocked_output(rate, 1.0, {});
            report_null_output(why);
        }
        break;
    }
    case OutputChoice::null:
        output = open_clocked_output(rate, choice.speed, {});
        break;
    case OutputChoice::capture:
        output = open_clocked_output(rate, choice.speed, choice.capture_path);
        if (!output)
            return BASS_ERROR_FILEOPEN;
        break;
    }
    if (!output)
        return BASS_ERROR_DRIVER;

    std::lock_guard lock(mutex_);
    rate_ = rate;
    init_flags_ = flags;
    output_ = std::move(output);
    syncs_ = std::make_unique<SyncDispatcher>();
    running_ = true;
    woken_ = false;
    initialised_ = true;
    mixer_ = std::thread([this] {
        on_library_thread = true;
#if defined(__SSE__)
        // Effect tails fade into denormal numbers, which cost many times more
        // than normal ones: the mixer flushes them to zero.
        _mm_setcsr(_mm_getcsr() | _MM_FLUSH_ZERO_ON | 0x0040 /* denormals are zero */);
#endif
        mix_loop();
    });
    return BASS_OK;
}

int Engine::free()
{
    std::lock_guard life(lifecycle_);
    if (on_library_thread)
        return BASS_ERROR_NOTAVAIL;
    {
        std::lock_guard lock(mutex_);
        if (!initialised_)
            return BASS_ERROR_INIT;
        running_ = false;
    }
    wake_.notify_all();
    output_->stop_waiting();
    mixer_.join();
    // Syncs still queued are not called: their channels are going away.
    syncs_.reset();
    std::unordered_map<DWORD, std::shared_ptr<Channel>> channels;
    std::shared_ptr<Output> output;
    {
        std::lock_guard lock(mutex_);
        channels.swap(channels_);
        output.swap(output_);
        initialised_ = false;
    }
    for (auto &[handle, channel] : channels)
        channel->free();
    return BASS_OK;
}

int Engine::check_initialised() const
{
    std::lock_guard lock(mutex_);
    return initialised_ ? BASS_OK : BASS_ERROR_INIT;
}

uint32_t Engine::latency_ms() const
{
    std::lock_guard lock(mutex_);
    if (!output_ || rate_ == 0)
        return 0;
    return static_cast<uint32_t>((output_->latency_frames() + block_frames) * 1000ull / rate_);
}

int Engine::add(std::shared_ptr<Channel> channel)
{
    std::lock_guard lock(mutex_);
    if (!initialised_)
        return BASS_ERROR_INIT;
    channels_.emplace(channel->handle(), std::move(channel));
    return BASS_OK;
}

int Engine::find(DWORD handle, Found &found) const
{
    std::lock_guard lock(mutex_);
    if (!initialised_)
        return BASS_ERROR_INIT;
    const auto it = channels_.find(handle);
    if (it == channels_.end())
        return BASS_ERROR_HANDLE;
    found.channel = it->second;
    found.heard = output_->heard();
    return BASS_OK;
}

int Engine::find_effect(HFX fx, Found &found) const
{
    std::lock_guard lock(mutex_);
    if (!initialised_)
        return BASS_ERROR_INIT;
    for (const auto &[handle, channel] : channels_) {
        if (channel->has_effect(fx)) {
            found.channel = channel;
            found.heard = output_->heard();
            return BASS_OK;
        }
    }
    return BASS_ERROR_HANDLE;
}

std::shared_ptr<Channel> Engine::remove(DWORD handle)
{
    std::lock_guard lock(mutex_);
    const auto it = channels_.find(handle);
    if (it == channels_.end())
        return nullptr;
    auto channel = std::move(it->second);
    channels_.erase(it);
    return channel;
}

void Engine::wake()
{
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    wake_.notify_all();
}

void Engine::mix_loop()
{
    std::vector<float> mix(block_frames * 2);
    std::vector<int16_t> pcm(block_frames * 2);
    std::vector<std::shared_ptr<Channel>> playing;
    std::vector<SyncCall> due;
    uint64_t mix_index = 0;
    for (;;) {
        playing.clear();
        {
            std::unique_lock lock(mutex_);
            if (!running_)
                return;
            for (const auto &[handle, channel] : channels_)
                if (channel->mixing())
                    playing.push_back(channel);
            if (playing.empty()) {
                // Nothing to play: the output runs dry (the null and capture clocks
                // stop) until a channel starts, and the mixer sleeps till then.
                wake_.wait(lock, [&] { return !running_ || woken_; });
                woken_ = false;
                continue;
            }
        }

        std::fill(mix.begin(), mix.end(), 0.0f);
        const MixBlock block{mix.data(), block_frames, mix_index, output_->heard(),
                             static_cast<float>(stream_volume.load()) / 100.0f};
        for (const auto &channel : playing)
            channel->render(block);
        to_pcm16(mix.data(), pcm.data(), block_frames * 2);
        output_->write(pcm.data(), block_frames);
        mix_index += block_frames;

        const uint64_t heard = output_->heard();
        bool all_stalled = true;
        for (const auto &channel : playing) {
            due.clear();
            channel->reap_end(heard, due);
            for (const SyncCall &call : due)
                syncs_->post(channel, call);
            all_stalled = all_stalled && channel->stalled();
        }
        // Starving callbacks are asked again soon, but not in a busy loop when the
        // output clock is unlimited.
        if (all_stalled)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace olvex::audio
