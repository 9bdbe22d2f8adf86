// One playable channel: a file stream (a Decoder) or a stream fed by a
// callback. Callers on any thread drive its transport; the mixer thread pulls
// its audio through the pipeline
//
//   source (decoder, or the stream callback) -> 16-bit stereo -> DSP callbacks
//   -> float -> effects -> resampler (to the mix rate, at the channel's
//   frequency) -> ready frames -> volume and pan -> mix
//
// Effects run under `mutex_` (they are the library's own code, not callbacks).
//
// Locking: `mutex_` guards all state below except what is marked "mixer
// thread". Callbacks (stream, DSP, sync) are always called with `mutex_`
// released; a call that changed the channel meanwhile bumps `epoch_`, and the
// mixer then drops what the callback produced.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "bass.h"
#include "decoder.h"
#include "effect.h"
#include "resampler.h"

namespace olvex::audio {

struct SyncCall {
    HSYNC handle;
    SYNCPROC *proc;
    void *user;
};

// What the mixer hands to every channel for one block.
struct MixBlock {
    float *mix; // interleaved stereo, `frames` frames, added to
    size_t frames;
    uint64_t mix_index; // output frame index of the block's first frame
    uint64_t heard;     // output frames heard so far
    float stream_gain;  // global stream volume as a gain
};

// What module music adds to a channel.
struct MusicInfo {
    DWORD orders = 0;          // patterns in the play list
    bool length_known = false; // loaded with BASS_MUSIC_CALCLEN
};

class Channel {
public:
    // A file stream playing `decoder`.
    Channel(HSTREAM handle, uint32_t mix_rate, std::unique_ptr<Decoder> decoder);
    // Module music playing `decoder`.
    Channel(HMUSIC handle, uint32_t mix_rate, std::unique_ptr<Decoder> decoder, MusicInfo music);
    // A stream whose data comes from `proc`.
    Channel(HSTREAM handle, uint32_t mix_rate, uint32_t rate, DWORD flags, STREAMPROC *proc, void *user);
    ~Channel();
    Channel(const Channel &) = delete;
    Channel &operator=(const Channel &) = delete;

    // Fixed at creation, readable without the lock.
    HSTREAM handle() const { return handle_; }
    bool is_file() const { return proc_ == nullptr; }
    DWORD flags() const { return flags_; }
    uint32_t rate() const { return format_.rate; }
    uint32_t bytes_per_frame() const { return bytes_per_frame_; }
    int64_t length() const { return length_; } // frames; -1 for callback streams
    const MusicInfo *music() const { return is_music_ ? &music_ : nullptr; }

    // Transport and queries, any thread. `heard` is the output's count now.
    // Each returns BASS_OK or an error code.
    int play(bool flush, uint64_t heard);
    int pause();
    int resume();
    void stop(uint64_t heard);
    int seek(int64_t frame);
    DWORD active() const;
    int64_t position(uint64_t heard) const; // frames
    void attributes(DWORD *freq, DWORD *volume, int *pan) const;
    void set_attributes(int freq, int volume, int pan);
    void add_dsp(HDSP dsp, DSPPROC *proc, void *user);
    bool remove_dsp(HDSP dsp);
    void add_sync(HSYNC sync, SYNCPROC *proc, void *user);
    // Effects, in the order they were added; each returns BASS_OK or an error
    // code (BASS_ERROR_HANDLE: no such effect on this channel, or the channel
    // is dead; BASS_ERROR_ILLPARAM: out-of-range parameters).
    int add_effect(HFX fx, std::unique_ptr<Effect> effect);
    int remove_effect(HFX fx);
    bool has_effect(HFX fx) const;
    int effect_parameters(HFX fx, void *record) const;
    int set_effect_parameters(HFX fx, const void *record);
    // BASS_ChannelGetData: bytes written, or -1 with `error` set.
    DWORD data(void *buffer, DWORD length, uint64_t heard, int &error) const;
    // Makes the channel dead: nothing plays or calls back any more. Waits for a
    // running callback of the channel unless called from inside one.
    void free();

    // Mixer thread.
    bool mixing() const; // playing, stalled or playing out its end
    bool stalled() const;
    void render(const MixBlock &block);
    // Once the end has been heard: stops the channel and adds its end syncs.
    void reap_end(uint64_t heard, std::vector<SyncCall> &due);

    // Sync thread: brackets a callback; false when the channel is dead.
    bool begin_callback();
    void end_callback();

private:
    struct Dsp {
        HDSP handle;
        DSPPROC *proc;
        void *user;
    };
    struct Fx {
        HFX handle;
        std::unique_ptr<Effect> effect;
    };
    struct Marker { // `taken` source-timed frames mixed at `mix_index`
        uint64_t mix_index;
        double source_frame;
        uint32_t taken;
        double step; // source frames per output frame
    };

    Channel(HSTREAM handle, uint32_t mix_rate, PcmFormat format, DWORD flags);
    double head() const { return base_frame_ + static_cast<double>(taken_) * step_; }
    int64_t position_locked(uint64_t heard) const;
    void restart_at(int64_t frame);
    bool pull(std::unique_lock<std::mutex> &lock, size_t wanted);
    size_t read_callback(size_t frames);
    void accept(size_t frames);
    void finish_source();
    void enter_callback();
    void leave_callback();

    const HSTREAM handle_;
    const uint32_t mix_rate_;
    const PcmFormat format_;
    const DWORD flags_;
    const uint32_t bytes_per_frame_;
    STREAMPROC *proc_ = nullptr; // set once by the constructor
    void *user_ = nullptr;
    int64_t length_ = -1;
    bool is_music_ = false; // set once by the constructor
    MusicInfo music_;

    mutable std::mutex mutex_;
    std::condition_variable callbacks_done_;
    std::unique_ptr<Decoder> decoder_;
    enum class State { stopped, playing, paused } state_ = State::stopped;
    bool dead_ = false;
    int callbacks_running_ = 0; // stream, DSP and sync callbacks now running
    bool dsps_running_ = false;
    uint64_t epoch_ = 0;
    bool stalled_ = false;
    bool at_end_ = false;   // played to its end: the position is the length
    bool draining_ = false; // all mixed; playing until `end_index_` is heard
    uint64_t end_index_ = 0;
    uint32_t freq_;
    uint32_t volume_ = 100;
    int pan_ = 0;
    std::vector<Dsp> dsps_;
    std::vector<SyncCall> syncs_;
    std::vector<Fx> effects_;

    // The pipeline.
    std::unique_ptr<Resampler> resampler_;
    std::vector<float> ready_; // stereo frames at the mix rate
    size_t ready_pos_ = 0;     // frames of `ready_` already mixed
    bool source_done_ = false;
    int64_t pulled_ = 0;    // source frame of the next frame to pull
    double base_frame_ = 0; // source frame at ready_ head = base + taken × step
    uint64_t taken_ = 0;
    double step_;
    std::deque<Marker> markers_;

    // Recent 16-bit stereo source frames (after DSP), for BASS_ChannelGetData.
    std::vector<int16_t> history_;
    int64_t history_begin_ = 0;
    int64_t history_end_ = 0;

    // Mixer thread.
    std::vector<uint8_t> native_;
    std::vector<int16_t> stereo_;
    std::vector<float> floats_;
    std::vector<Dsp> running_dsps_;
    size_t carry_ = 0; // bytes of an incomplete frame left by the callback
    uint64_t mixer_epoch_ = 0;
};

} // namespace olvex::audio
