// The channel effects (BASS_ChannelSetFX): a parametric equaliser band, an
// echo and a reverb. A channel runs its effects on the mixer thread, under
// its lock, on stereo float frames at its own rate, after the DSP callbacks;
// parameters are set from any thread under the same lock. New parameters do
// not jump: each effect glides to them over a few milliseconds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "bass.h"

namespace olvex::audio {

class Effect {
public:
    virtual ~Effect() = default;
    // Processes `frames` interleaved stereo frames in place.
    virtual void process(float *samples, size_t frames) = 0;
    // Copies the parameters into the type's record.
    virtual void get_parameters(void *record) const = 0;
    // Takes the type's record; false (nothing changes) when a value is out of
    // range.
    virtual bool set_parameters(const void *record) = 0;
};

// An effect of `type` (BASS_FX_PARAMEQ, _ECHO, _REVERB) with its default
// parameters for audio at `rate` Hz; null for other types.
std::unique_ptr<Effect> make_effect(DWORD type, uint32_t rate);

std::unique_ptr<Effect> make_param_eq(uint32_t rate);
std::unique_ptr<Effect> make_echo(uint32_t rate);
std::unique_ptr<Effect> make_reverb(uint32_t rate);

// A value that glides linearly to a new target over a fixed number of frames,
// so that a parameter change does not click.
class Glide {
public:
    Glide(float value, size_t frames) : value_(value), target_(value), frames_(frames) {}
    // Jumps (no audio has been processed yet) or glides to `target`.
    void set(float target, bool jump)
    {
        target_ = target;
        if (jump)
            value_ = target;
        remaining_ = jump ? 0 : frames_;
    }
    float target() const { return target_; }
    float value() const { return value_; }
    bool gliding() const { return remaining_ > 0; }
    // Moves `frames` frames on and returns the new value.
    float advance(size_t frames)
    {
        if (remaining_ == 0)
            return value_;
        if (frames >= remaining_) {
            value_ = target_;
            remaining_ = 0;
        } else {
            value_ += (target_ - value_) * static_cast<float>(frames) / static_cast<float>(remaining_);
            remaining_ -= frames;
        }
        return value_;
    }

private:
    float value_;
    float target_;
    size_t frames_;
    size_t remaining_ = 0;
};

// Frames a parameter change takes: about 20 ms.
inline size_t glide_frames(uint32_t rate) { return rate / 50 + 1; }

} // namespace olvex::audio
