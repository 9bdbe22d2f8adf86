/*
 * Implements the Channel class. Transport calls from any thread change state under `mutex_`. The
 * mixer thread's `render` pulls source frames through `pull`, which reads the decoder or the
 * stream callback and runs the DSP callbacks, then `accept`, which applies effects, records
 * history and resamples into `ready_`. `render` then mixes `ready_` with volume and pan and leaves
 * a marker tying output frame indexes to source frames, which `position_locked` reads against the
 * output's heard count. `restart_at` empties the pipeline and bumps `epoch_`, so data produced by
 * callbacks that ran unlocked is dropped, and `free` waits for running callbacks before releasing
 * the decoder.
 */
#include "channel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "fft_magnitudes.h"
#include "pcm.h"

namespace olvex::audio {

namespace {

// `native_` holds this many frames at 4 bytes each, and `render` clamps each pull to
// 64..pull_frames.
constexpr size_t pull_frames = 2048;     // most source frames pulled at once
// Source frame f sits at slot f % history_frames of `history_`, which holds two int16 values per
// slot.
constexpr size_t history_frames = 32768; // covers the output's lead plus an FFT window
// `render` drops the oldest marker once this many are queued.
constexpr size_t max_markers = 512;

// The channel whose callback the current thread is running, if any: freeing
// calls made from inside a callback must not wait for that callback.
thread_local const Channel *callback_channel = nullptr;

// Maps unsigned 8-bit PCM centred on 128 to 16-bit: 0 gives -32768, 128 gives 0 and 255 gives
// 32512.
int16_t sample_from_byte(uint8_t b) { return static_cast<int16_t>((b - 128) * 256); }

} // namespace

// Base of the public constructors. A 16-bit stereo source has 4 bytes per frame and an 8-bit mono
// one has 1. step_ counts source frames per output frame: 22050 Hz into a 44100 Hz mix gives 0.5.
Channel::Channel(HSTREAM handle, uint32_t mix_rate, PcmFormat format, DWORD flags)
    : handle_(handle), mix_rate_(mix_rate), format_(format), flags_(flags),
      bytes_per_frame_(format.channels * ((flags & BASS_SAMPLE_8BITS) ? 1 : 2)), freq_(format.rate),
      step_(static_cast<double>(format.rate) / mix_rate), history_(history_frames * 2)
{
    // Raw source bytes, 4 per frame; `stereo_` holds the same frame count as 16-bit stereo.
    native_.resize(pull_frames * 4);
    stereo_.resize(pull_frames * 2);
}

// `decoder` is read in the delegating call before the body moves it, and a mono format adds
// BASS_SAMPLE_MONO to the flags.
Channel::Channel(HSTREAM handle, uint32_t mix_rate, std::unique_ptr<Decoder> decoder)
    : Channel(handle, mix_rate, decoder->format(), decoder->format().channels == 1 ? BASS_SAMPLE_MONO : 0)
{
    length_ = decoder->length();
    decoder_ = std::move(decoder);
}

Channel::Channel(HMUSIC handle, uint32_t mix_rate, std::unique_ptr<Decoder> decoder, MusicInfo music)
    : Channel(handle, mix_rate, std::move(decoder))
{
    is_music_ = true;
    music_ = music;
}

// Only the 8-bit and mono bits of `flags` are kept. Setting `proc_` here is what makes `is_file()`
// false.
Channel::Channel(HSTREAM handle, uint32_t mix_rate, uint32_t rate, DWORD flags, STREAMPROC *proc, void *user)
    : Channel(handle, mix_rate, PcmFormat{rate, (flags & BASS_SAMPLE_MONO) ? 1u : 2u},
              flags & (BASS_SAMPLE_8BITS | BASS_SAMPLE_MONO))
{
    proc_ = proc;
    user_ = user;
}

Channel::~Channel() = default;

// ---- transport --------------------------------------------------------------

int Channel::play(bool flush, uint64_t heard)
{
    // A flush rewinds to frame 0. A stopped file stream whose position has reached its length, as
    // after playing to the end, also starts over; any other stopped stream resumes where `stop`
    // left it.
    std::lock_guard lock(mutex_);
    if (dead_)
        return BASS_ERROR_HANDLE;
    if (flush) {
        if (decoder_)
            decoder_->seek(0);
        restart_at(0);
    } else if (state_ == State::stopped && decoder_ && position_locked(heard) >= length_) {
        decoder_->seek(0);
        restart_at(0);
    }
    state_ = State::playing;
    return BASS_OK;
}

int Channel::pause()
{
    std::lock_guard lock(mutex_);
    if (dead_)
        return BASS_ERROR_HANDLE;
    if (state_ == State::paused)
        return BASS_ERROR_ALREADY;
    if (state_ != State::playing)
        return BASS_ERROR_NOPLAY;
    state_ = State::paused;
    return BASS_OK;
}

int Channel::resume()
{
    std::lock_guard lock(mutex_);
    if (dead_)
        return BASS_ERROR_HANDLE;
    if (state_ != State::paused)
        return BASS_ERROR_NOTPAUSED;
    state_ = State::playing;
    return BASS_OK;
}

void Channel::stop(uint64_t heard)
{
    std::lock_guard lock(mutex_);
    if (dead_)
        return;
    if (is_file()) {
        // Playing again continues with the first frame not yet heard.
        const int64_t frame = position_locked(heard);
        decoder_->seek(frame);
        restart_at(frame);
    } else {
        restart_at(0);
    }
    state_ = State::stopped;
}

int Channel::seek(int64_t frame)
{
    std::lock_guard lock(mutex_);
    if (dead_)
        return BASS_ERROR_HANDLE;
    if (!decoder_)
        return BASS_ERROR_NOTFILE;
    // `length_` itself is a valid target. Callback streams have no decoder and were already
    // refused above.
    if (frame < 0 || frame > length_)
        return BASS_ERROR_POSITION;
    if (!decoder_->seek(frame))
        return BASS_ERROR_POSITION;
    restart_at(frame);
    return BASS_OK;
}

// Empties the pipeline so that the next frame mixed is source frame `frame`.
void Channel::restart_at(int64_t frame)
{
    // The new epoch makes a `render` or `pull` whose callback ran unlocked drop what it produced.
    // Setting history begin and end to `frame` leaves `data` with nothing until new frames arrive.
    ++epoch_;
    resampler_.reset();
    ready_.clear();
    ready_pos_ = 0;
    source_done_ = false;
    pulled_ = frame;
    base_frame_ = static_cast<double>(frame);
    taken_ = 0;
    step_ = static_cast<double>(freq_) / mix_rate_;
    markers_.clear();
    stalled_ = false;
    at_end_ = false;
    draining_ = false;
    history_begin_ = history_end_ = frame;
}

DWORD Channel::active() const
{
    std::lock_guard lock(mutex_);
    switch (state_) {
    case State::stopped:
        return BASS_ACTIVE_STOPPED;
    case State::paused:
        return BASS_ACTIVE_PAUSED;
    case State::playing:
        break;
    }
    // The stalled state is only reported while the channel is playing.
    return stalled_ ? BASS_ACTIVE_STALLED : BASS_ACTIVE_PLAYING;
}

int64_t Channel::position(uint64_t heard) const
{
    std::lock_guard lock(mutex_);
    return position_locked(heard);
}

// The source frame being heard: found through the markers the mixer left for
// each block it mixed; before the first of them is heard, where it starts.
int64_t Channel::position_locked(uint64_t heard) const
{
    // With no markers the position is `head()`, and before the first marker is heard it is that
    // marker's start. For example, a marker with mix_index 1000, source_frame 500, taken 256 and
    // step 0.5 gives 550 at heard 1100. At heard 1400 the offset is capped at 256, giving 628.
    if (at_end_)
        return length_;
    double frame = head();
    if (!markers_.empty()) {
        auto after = std::upper_bound(markers_.begin(), markers_.end(), heard,
                                      [](uint64_t h, const Marker &m) { return h < m.mix_index; });
        if (after == markers_.begin()) {
            frame = markers_.front().source_frame;
        } else {
            const Marker &m = *std::prev(after);
            const uint64_t into = std::min<uint64_t>(heard - m.mix_index, m.taken);
            frame = m.source_frame + static_cast<double>(into) * m.step;
        }
    }
    // The small bias keeps a value such as 549.9999999 from flooring to 549. Callback streams have
    // length -1 and are not clamped.
    const auto whole = static_cast<int64_t>(std::floor(frame + 1e-6));
    return length_ >= 0 ? std::min(whole, length_) : whole;
}

void Channel::attributes(DWORD *freq, DWORD *volume, int *pan) const
{
    std::lock_guard lock(mutex_);
    if (freq)
        *freq = freq_;
    if (volume)
        *volume = volume_;
    if (pan)
        *pan = pan_;
}

void Channel::set_attributes(int freq, int volume, int pan)
{
    std::lock_guard lock(mutex_);
    // A value of -1 keeps the current volume or frequency. A frequency of 0 returns to the
    // source's own rate.
    if (volume != -1)
        volume_ = static_cast<uint32_t>(std::clamp(volume, 0, 100));
    if (pan != BASS_PAN_KEEP)
        pan_ = std::clamp(pan, -100, 100);
    if (freq == -1)
        return;
    const uint32_t new_freq = freq == 0 ? format_.rate : static_cast<uint32_t>(std::clamp(freq, 100, 192000));
    if (new_freq == freq_)
        return;
    // What is buffered keeps its timing; new audio plays at the new rate.
    base_frame_ = head();
    taken_ = 0;
    freq_ = new_freq;
    step_ = static_cast<double>(freq_) / mix_rate_;
}

void Channel::add_dsp(HDSP dsp, DSPPROC *proc, void *user)
{
    std::lock_guard lock(mutex_);
    dsps_.push_back({dsp, proc, user});
}

bool Channel::remove_dsp(HDSP dsp)
{
    // `pull` iterates a copy of the DSP list, so a removed DSP may still run in the current pass.
    // The call waits for that pass to end, except when made from a callback of this channel on
    // this thread, which would wait on itself.
    std::unique_lock lock(mutex_);
    const auto it = std::find_if(dsps_.begin(), dsps_.end(), [&](const Dsp &d) { return d.handle == dsp; });
    if (it == dsps_.end())
        return false;
    dsps_.erase(it);
    if (callback_channel != this)
        callbacks_done_.wait(lock, [&] { return !dsps_running_; });
    return true;
}

void Channel::add_sync(HSYNC sync, SYNCPROC *proc, void *user)
{
    std::lock_guard lock(mutex_);
    syncs_.push_back({sync, proc, user});
}

int Channel::add_effect(HFX fx, std::unique_ptr<Effect> effect)
{
    std::lock_guard lock(mutex_);
    if (dead_)
        return BASS_ERROR_HANDLE;
    effects_.push_back({fx, std::move(effect)});
    return BASS_OK;
}

int Channel::remove_effect(HFX fx)
{
    std::unique_ptr<Effect> removed; // freed after the lock is released
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(effects_.begin(), effects_.end(), [&](const Fx &e) { return e.handle == fx; });
    if (it == effects_.end())
        return BASS_ERROR_HANDLE;
    removed = std::move(it->effect);
    effects_.erase(it);
    return BASS_OK;
}

bool Channel::has_effect(HFX fx) const
{
    std::lock_guard lock(mutex_);
    return std::any_of(effects_.begin(), effects_.end(), [&](const Fx &e) { return e.handle == fx; });
}

int Channel::effect_parameters(HFX fx, void *record) const
{
    std::lock_guard lock(mutex_);
    for (const Fx &e : effects_) {
        if (e.handle != fx)
            continue;
        e.effect->get_parameters(record);
        return BASS_OK;
    }
    return BASS_ERROR_HANDLE;
}

int Channel::set_effect_parameters(HFX fx, const void *record)
{
    std::lock_guard lock(mutex_);
    for (const Fx &e : effects_) {
        if (e.handle != fx)
            continue;
        return e.effect->set_parameters(record) ? BASS_OK : BASS_ERROR_ILLPARAM;
    }
    return BASS_ERROR_HANDLE;
}

void Channel::free()
{
    std::vector<Fx> effects; // freed after the lock is released
    std::unique_lock lock(mutex_);
    // Setting `dead_` first makes `begin_callback`, `render` and `pull` refuse further work before
    // the wait begins.
    dead_ = true;
    effects.swap(effects_);
    state_ = State::stopped;
    ++epoch_;
    if (callback_channel != this)
        callbacks_done_.wait(lock, [&] { return callbacks_running_ == 0; });
    // A callback of this very channel may still be on the stack: the decoder
    // goes with the last reference instead.
    if (callback_channel != this)
        decoder_.reset();
}

// Lets the sync thread count its callback as running, so `free` waits for it.
bool Channel::begin_callback()
{
    std::lock_guard lock(mutex_);
    if (dead_)
        return false;
    enter_callback();
    return true;
}

void Channel::end_callback()
{
    std::lock_guard lock(mutex_);
    leave_callback();
}

// Called with `mutex_` held. The thread_local mark lets `free` and `remove_dsp`, when called from
// inside the callback, skip waiting on themselves.
void Channel::enter_callback()
{
    ++callbacks_running_;
    callback_channel = this;
}

void Channel::leave_callback()
{
    callback_channel = nullptr;
    if (--callbacks_running_ == 0)
        callbacks_done_.notify_all();
}

// ---- data -------------------------------------------------------------------

DWORD Channel::data(void *buffer, DWORD length, uint64_t heard, int &error) const
{
    std::lock_guard lock(mutex_);
    // Data is only given while the channel is playing; paused or stopped channels get -1.
    if (dead_ || state_ != State::playing) {
        error = BASS_ERROR_NOPLAY;
        return static_cast<DWORD>(-1);
    }
    const int64_t now = position_locked(heard);
    auto frame_at = [&](int64_t f, size_t side) -> int16_t {
        if (f < history_begin_ || f >= history_end_)
            return 0;
        return history_[static_cast<size_t>(f % history_frames) * 2 + side];
    };
    if (length == BASS_DATA_FFT512 || length == BASS_DATA_FFT2048) {
        const size_t size = length == BASS_DATA_FFT512 ? 512 : 2048;
        // The window starts at what is heard, or ends at the newest frame decoded.
        const int64_t start = std::max(history_begin_, std::min(now, history_end_ - static_cast<int64_t>(size)));
        int16_t frames[2048 * 2];
        for (size_t i = 0; i < size; ++i) {
            frames[i * 2] = frame_at(start + static_cast<int64_t>(i), 0);
            frames[i * 2 + 1] = frame_at(start + static_cast<int64_t>(i), 1);
        }
        magnitude_spectrum(frames, size, static_cast<float *>(buffer));
        // The result is half the window size in floats: 256 for FFT512, 1024 for FFT2048.
        return static_cast<DWORD>(size / 2 * sizeof(float));
    }
    // Any other request with this bit set is an unsupported flag combination.
    if (length & BASS_DATA_FFT512) {
        error = BASS_ERROR_ILLPARAM;
        return static_cast<DWORD>(-1);
    }
    const size_t channels = format_.channels;
    // `length` counts bytes of 16-bit samples at the channel's own count: 4096 bytes of stereo is
    // 1024 frames, limited by what history holds from `now` on. Mono output averages the two
    // stored sides.
    const size_t wanted = length / (2 * channels);
    const size_t available = now < history_end_ ? static_cast<size_t>(history_end_ - std::max(now, history_begin_)) : 0;
    const size_t frames = std::min(wanted, available);
    const int64_t start = std::max(now, history_begin_);
    auto *out = static_cast<int16_t *>(buffer);
    for (size_t i = 0; i < frames; ++i) {
        const int64_t f = start + static_cast<int64_t>(i);
        if (channels == 1) {
            out[i] = static_cast<int16_t>((frame_at(f, 0) + frame_at(f, 1)) / 2);
        } else {
            out[i * 2] = frame_at(f, 0);
            out[i * 2 + 1] = frame_at(f, 1);
        }
    }
    return static_cast<DWORD>(frames * 2 * channels);
}

// ---- mixing -----------------------------------------------------------------

bool Channel::mixing() const
{
    std::lock_guard lock(mutex_);
    return !dead_ && state_ == State::playing;
}

bool Channel::stalled() const
{
    std::lock_guard lock(mutex_);
    return stalled_;
}

void Channel::render(const MixBlock &block)
{
    std::unique_lock lock(mutex_);
    if (dead_ || state_ != State::playing || draining_)
        return;
    const uint64_t epoch = epoch_;
    // Frames mixed in the previous block are removed only now, so `ready_` keeps its head aligned
    // with `head()` between blocks.
    if (ready_pos_ > 0) {
        ready_.erase(ready_.begin(), ready_.begin() + static_cast<ptrdiff_t>(ready_pos_ * 2));
        ready_pos_ = 0;
    }
    while (ready_.size() / 2 < block.frames && !source_done_) {
        const size_t missing = block.frames - ready_.size() / 2;
        // Enough source frames to fill the missing output: 1024 missing at step 0.5 asks for 512.
        const auto wanted = static_cast<size_t>(std::ceil(static_cast<double>(missing) * step_));
        if (!pull(lock, std::clamp<size_t>(wanted, 64, pull_frames)))
            break;
    }
    // A call made while a callback ran (stop, seek, flush) has the last word.
    if (dead_ || state_ != State::playing || epoch_ != epoch)
        return;

    const size_t n = std::min(ready_.size() / 2, block.frames);
    const float gain = static_cast<float>(volume_) / 100.0f * block.stream_gain;
    // Example: volume 50 and stream gain 1 give 0.5; pan 40 lowers the left to 0.5 × 60 / 100 =
    // 0.3 and keeps the right at 0.5.
    const float left = pan_ > 0 ? gain * static_cast<float>(100 - pan_) / 100.0f : gain;
    const float right = pan_ < 0 ? gain * static_cast<float>(100 + pan_) / 100.0f : gain;
    const float *in = ready_.data();
    for (size_t i = 0; i < n; ++i) {
        block.mix[i * 2] += in[i * 2] * left;
        block.mix[i * 2 + 1] += in[i * 2 + 1] * right;
    }
    ready_pos_ = n;

    if (n > 0) {
        // The front marker is kept while it is still being heard. It goes once the next marker's
        // first frame has been heard, or when the cap is reached.
        while (markers_.size() >= max_markers || (markers_.size() > 1 && markers_[1].mix_index <= block.heard))
            markers_.pop_front();
        markers_.push_back({block.mix_index, head(), static_cast<uint32_t>(n), step_});
        taken_ += n;
    }
    if (n < block.frames) {
        // A finished source drains: the channel keeps playing until output frame `end_index_` is
        // heard. Otherwise the callback ran short and the channel stalls.
        if (source_done_) {
            draining_ = true;
            end_index_ = block.mix_index + n;
        } else {
            stalled_ = true;
        }
    } else {
        stalled_ = false;
    }
}

void Channel::reap_end(uint64_t heard, std::vector<SyncCall> &due)
{
    std::lock_guard lock(mutex_);
    // Reached only after `render` has set `draining_`, once the output has played past the last
    // mixed frame. `at_end_` then makes the position report `length_`.
    if (dead_ || state_ != State::playing || !draining_ || heard < end_index_)
        return;
    state_ = State::stopped;
    draining_ = false;
    at_end_ = true;
    markers_.clear();
    // The syncs are copied out so the sync thread can call them with the lock released.
    due.insert(due.end(), syncs_.begin(), syncs_.end());
}

// Pulls up to `wanted` source frames into the ready frames. False when no more
// should be pulled for this block: the source ended, the callback ran short,
// or the channel changed while a callback ran.
bool Channel::pull(std::unique_lock<std::mutex> &lock, size_t wanted)
{
    // After a restart, bytes of a partial frame left by the callback belong to the old data and
    // are dropped.
    if (mixer_epoch_ != epoch_) {
        mixer_epoch_ = epoch_;
        carry_ = 0;
    }
    const uint64_t epoch = epoch_;
    size_t frames = 0;
    bool short_read = false;
    if (is_file()) {
        frames = decoder_->read(reinterpret_cast<int16_t *>(native_.data()), wanted);
        if (frames == 0) {
            finish_source();
            return false;
        }
        const auto *pcm = reinterpret_cast<const int16_t *>(native_.data());
        // Only the first and last channels are taken; for mono both are channel 0, so the sample
        // is duplicated.
        const size_t last = format_.channels - 1;
        for (size_t i = 0; i < frames; ++i) {
            stereo_[i * 2] = pcm[i * format_.channels];
            stereo_[i * 2 + 1] = pcm[i * format_.channels + last];
        }
    } else {
        // The stream callback runs unlocked but counted, so `free` waits for it, and the epoch
        // check afterwards drops its data if the channel changed.
        enter_callback();
        lock.unlock();
        frames = read_callback(wanted);
        lock.lock();
        leave_callback();
        if (dead_ || epoch_ != epoch)
            return false;
        short_read = frames < wanted;
    }
    if (frames > 0 && !dsps_.empty()) {
        // The DSPs run on a copy of the list, so `add_dsp` or `remove_dsp` during the pass does
        // not disturb the loop. Each gets frames × 4 bytes of 16-bit stereo.
        running_dsps_ = dsps_;
        dsps_running_ = true;
        enter_callback();
        lock.unlock();
        for (const Dsp &dsp : running_dsps_)
            dsp.proc(dsp.handle, handle_, stereo_.data(), static_cast<DWORD>(frames * 4), dsp.user);
        lock.lock();
        dsps_running_ = false;
        leave_callback();
        if (dead_ || epoch_ != epoch)
            return false;
    }
    accept(frames);
    // Silence follows a short read: what the resampler holds back is played
    // out now, and data that comes later starts a fresh filter.
    if (short_read && resampler_) {
        resampler_->flush(ready_);
        resampler_.reset();
    }
    return !short_read;
}

// Mixer thread, without the lock: asks the stream's callback for `frames`
// frames and converts what it gives to 16-bit stereo. Returns whole frames.
size_t Channel::read_callback(size_t frames)
{
    // The callback writes after the carried bytes. Example: 4 bytes per frame, no carry and 4094
    // bytes returned give 1023 whole frames; the 2 leftover bytes move to the front for the next
    // call.
    const size_t wanted = frames * bytes_per_frame_;
    DWORD got = proc_(handle_, native_.data() + carry_, static_cast<DWORD>(wanted), user_);
    if (got > wanted)
        got = static_cast<DWORD>(wanted);
    const size_t bytes = carry_ + got;
    const size_t whole = bytes / bytes_per_frame_;
    const uint8_t *raw = native_.data();
    const bool eight_bit = flags_ & BASS_SAMPLE_8BITS;
    const auto *pcm = reinterpret_cast<const int16_t *>(raw);
    for (size_t i = 0; i < whole; ++i) {
        for (size_t side = 0; side < 2; ++side) {
            // Mono sources read the same sample for both sides.
            const size_t index = i * format_.channels + (format_.channels == 2 ? side : 0);
            stereo_[i * 2 + side] = eight_bit ? sample_from_byte(raw[index]) : pcm[index];
        }
    }
    carry_ = bytes - whole * bytes_per_frame_;
    std::memmove(native_.data(), native_.data() + whole * bytes_per_frame_, carry_);
    return whole;
}

// Under the lock: `frames` 16-bit stereo frames in `stereo_` go through the
// effects, join the history and go on, resampled when needed, to the ready
// frames.
void Channel::accept(size_t frames)
{
    constexpr float scale = 1.0f / 32768.0f;
    floats_.resize(frames * 2);
    for (size_t i = 0; i < frames * 2; ++i)
        floats_[i] = stereo_[i] * scale;
    // Effects work on the floats, and the result is written back to 16-bit so the history matches
    // what is heard.
    if (!effects_.empty()) {
        for (const Fx &e : effects_)
            e.effect->process(floats_.data(), frames);
        // The history holds what is heard.
        to_pcm16(floats_.data(), stereo_.data(), frames * 2);
    }

    const size_t slot = static_cast<size_t>(pulled_) % history_frames;
    // The copy is split at the ring's wrap: pulled_ 32700 with 100 frames puts 68 at the end and
    // 32 at the start.
    const size_t first = std::min(frames, history_frames - slot);
    std::copy_n(stereo_.begin(), first * 2, history_.begin() + static_cast<ptrdiff_t>(slot * 2));
    std::copy_n(stereo_.begin() + static_cast<ptrdiff_t>(first * 2), (frames - first) * 2, history_.begin());
    pulled_ += static_cast<int64_t>(frames);
    history_end_ = pulled_;
    // The history keeps at most the last history_frames frames.
    history_begin_ = std::max(history_begin_, history_end_ - static_cast<int64_t>(history_frames));

    if (freq_ == mix_rate_) {
        resampler_.reset();
        ready_.insert(ready_.end(), floats_.begin(), floats_.end());
        return;
    }
    // A new resampler is built when the channel frequency changes. A matching rate skips it
    // entirely and drops any old one.
    if (!resampler_ || resampler_->in_rate() != freq_)
        resampler_ = std::make_unique<Resampler>(freq_, mix_rate_);
    resampler_->process(floats_.data(), frames, ready_);
}

void Channel::finish_source()
{
    // The resampler's held-back tail is flushed so the last frames reach the mix before draining
    // starts.
    if (resampler_)
        resampler_->flush(ready_);
    source_done_ = true;
}

} // namespace olvex::audio
