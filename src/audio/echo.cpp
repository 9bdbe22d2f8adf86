// The echo: one delay line per side with feedback. The output is the input
// and its repeats, mixed by the wet/dry percentage; with the pan switch each
// repeat crosses to the other side. Mix, feedback and the pan switch glide;
// a new delay fades from the old tap to the new one, since sliding a tap
// along the line would bend the pitch of everything in it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "effect.h"

namespace olvex::audio {

namespace {

constexpr float max_delay_ms = 2000.0f;
constexpr size_t sub_block = 32;

size_t frames_of(float ms, uint32_t rate)
{
    return std::max<size_t>(1, static_cast<size_t>(std::lround(ms * static_cast<float>(rate) / 1000.0f)));
}

// Linear steps of a glide across one run of frames.
struct Ramp {
    float value, step;
    Ramp(Glide &glide, size_t frames)
    {
        value = glide.value();
        step = (glide.advance(frames) - value) / static_cast<float>(frames);
    }
};

class Echo final : public Effect {
public:
    explicit Echo(uint32_t rate)
        : rate_(rate), fade_frames_(glide_frames(rate)), mix_(0.5f, glide_frames(rate)),
          feedback_(0.5f, glide_frames(rate)), cross_(0.0f, glide_frames(rate))
    {
        size_t size = 1;
        while (size < frames_of(max_delay_ms, rate) + 1)
            size <<= 1;
        line_.assign(size * 2, 0.0f);
        mask_ = size - 1;
        delay_[0] = delay_[1] = target_[0] = target_[1] = frames_of(params_.fLeftDelay, rate);
    }

    void process(float *samples, size_t frames) override
    {
        started_ = true;
        while (frames > 0) {
            if (fade_ == 0 && (target_[0] != delay_[0] || target_[1] != delay_[1])) {
                from_[0] = delay_[0];
                from_[1] = delay_[1];
                delay_[0] = target_[0];
                delay_[1] = target_[1];
                fade_ = fade_frames_;
            }
            const size_t run = std::min(frames, sub_block);
            run_frames(samples, run);
            samples += run * 2;
            frames -= run;
        }
    }

    void get_parameters(void *record) const override { *static_cast<BASS_FXECHO *>(record) = params_; }

    bool set_parameters(const void *record) override
    {
        const auto &p = *static_cast<const BASS_FXECHO *>(record);
        auto in = [](float v, float low, float high) { return v >= low && v <= high; };
        if (!in(p.fWetDryMix, 0, 100) || !in(p.fFeedback, 0, 100) || !in(p.fLeftDelay, 1, max_delay_ms) ||
            !in(p.fRightDelay, 1, max_delay_ms) || (p.lPanDelay != FALSE && p.lPanDelay != TRUE))
            return false;
        params_ = p;
        mix_.set(p.fWetDryMix / 100.0f, !started_);
        feedback_.set(p.fFeedback / 100.0f, !started_);
        cross_.set(p.lPanDelay ? 1.0f : 0.0f, !started_);
        target_[0] = frames_of(p.fLeftDelay, rate_);
        target_[1] = frames_of(p.fRightDelay, rate_);
        if (!started_) {
            delay_[0] = target_[0];
            delay_[1] = target_[1];
        }
        return true;
    }

private:
    float tap(size_t side, size_t delay) const { return line_[((write_ - delay) & mask_) * 2 + side]; }

    void run_frames(float *samples, size_t frames)
    {
        Ramp mix(mix_, frames), feedback(feedback_, frames), cross(cross_, frames);
        const float fade_step = 1.0f / static_cast<float>(fade_frames_);
        for (size_t i = 0; i < frames; ++i) {
            float wet[2];
            for (size_t side = 0; side < 2; ++side) {
                wet[side] = tap(side, delay_[side]);
                if (fade_ > 0) {
                    const float f = static_cast<float>(fade_) * fade_step; // weight of the old tap
                    wet[side] = wet[side] * (1.0f - f) + tap(side, from_[side]) * f;
                }
            }
            if (fade_ > 0)
                --fade_;
            const float c = cross.value;
            const float back[2] = {wet[0] + (wet[1] - wet[0]) * c, wet[1] + (wet[0] - wet[1]) * c};
            float *frame = samples + i * 2;
            float *slot = &line_[(write_ & mask_) * 2];
            for (size_t side = 0; side < 2; ++side) {
                const float dry = frame[side];
                slot[side] = dry + feedback.value * back[side];
                frame[side] = dry + (wet[side] - dry) * mix.value;
            }
            ++write_;
            mix.value += mix.step;
            feedback.value += feedback.step;
            cross.value += cross.step;
        }
    }

    const uint32_t rate_;
    const size_t fade_frames_;
    BASS_FXECHO params_{50.0f, 50.0f, 500.0f, 500.0f, FALSE};
    Glide mix_, feedback_, cross_;
    bool started_ = false;
    std::vector<float> line_; // stereo frames, a power of two of them
    size_t mask_ = 0;
    size_t write_ = 0;
    size_t delay_[2] = {};  // taps now heard, frames
    size_t target_[2] = {}; // taps set
    size_t from_[2] = {};   // taps fading out
    size_t fade_ = 0;       // frames left of the fade
};

} // namespace

std::unique_ptr<Effect> make_echo(uint32_t rate) { return std::make_unique<Echo>(rate); }

} // namespace olvex::audio
