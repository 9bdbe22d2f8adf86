// The library's state while initialised: the output, the channels by handle,
// the mixer thread and the sync thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "bass.h"
#include "channel.h"
#include "output.h"
#include "sync_dispatcher.h"

namespace olvex::audio {

// A channel found by handle, with the output's heard count at that moment.
struct Found {
    std::shared_ptr<Channel> channel;
    uint64_t heard = 0;
};

class Engine {
public:
    static Engine &instance();
    ~Engine();

    // Each returns BASS_OK or an error code.
    int init(uint32_t rate, DWORD flags);
    int free();
    int check_initialised() const;

    uint32_t mix_rate() const { return rate_; }
    uint32_t latency_ms() const;
    DWORD init_flags() const { return init_flags_; }

    DWORD new_handle() { return next_handle_.fetch_add(1); }
    int add(std::shared_ptr<Channel> channel);
    // Error code BASS_ERROR_INIT or BASS_ERROR_HANDLE when not found.
    int find(DWORD handle, Found &found) const;
    // The channel that holds effect `fx`; errors as find.
    int find_effect(HFX fx, Found &found) const;
    std::shared_ptr<Channel> remove(DWORD handle);
    // A channel started playing: the mixer wakes if it idles.
    void wake();

    std::atomic<int> music_volume{100}, sample_volume{100}, stream_volume{100};

private:
    Engine() = default;
    void mix_loop();

    std::mutex lifecycle_;     // serialises init and free
    mutable std::mutex mutex_; // guards everything below
    std::condition_variable wake_;
    bool initialised_ = false;
    bool running_ = false;
    bool woken_ = false;
    uint32_t rate_ = 0;
    DWORD init_flags_ = 0;
    std::shared_ptr<Output> output_;
    std::unordered_map<DWORD, std::shared_ptr<Channel>> channels_;
    std::unique_ptr<SyncDispatcher> syncs_;
    std::thread mixer_;
    // Handles are never reused in a process: 0 is "no handle".
    std::atomic<DWORD> next_handle_{1};
};

} // namespace olvex::audio
