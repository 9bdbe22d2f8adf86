// The reverb: a feedback delay network. The input passes a chain of allpass
// diffusers per side (a dense onset without a colour of its own), then feeds
// eight delay lines of unrelated lengths (their echoes do not pile up on a
// common period, which would ring) whose outputs are mixed back
// through an orthogonal (Hadamard) matrix, so no energy is gained or lost in
// the mixing. Each line's loss sets the decay: a first-order shelf per line
// gives low frequencies the reverb time and high frequencies the reverb time
// times the high-frequency ratio. The dry signal passes unchanged; the
// reverberation is added at the reverb mix level.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "effect.h"

namespace olvex::audio {

namespace {

constexpr size_t line_count = 8;
constexpr std::array<float, line_count> line_ms = {31.7f, 37.3f, 41.9f, 47.3f, 53.1f, 59.9f, 67.7f, 73.1f};
constexpr size_t diffuser_count = 4;
constexpr std::array<std::array<float, diffuser_count>, 2> diffuser_ms = {
    {{4.77f, 3.59f, 2.73f, 1.93f}, {5.09f, 3.91f, 2.87f, 1.81f}}};
// Short diffusers: they thicken the onset, while their own ring (under
// 80 ms) stays well inside the shortest reverb times worth setting.
constexpr float diffusion = 0.6f;
constexpr float shelf_hz = 4000.0f; // where "high frequencies" begin
constexpr size_t sub_block = 32;

float gain_of_db(float db) { return std::pow(10.0f, db / 20.0f); }

// A fixed delay as a ring of exactly its length: the slot read is the one
// written next.
class DelayLine {
public:
    explicit DelayLine(size_t frames) : ring_(std::max<size_t>(frames, 1), 0.0f) {}
    size_t length() const { return ring_.size(); }
    float oldest() const { return ring_[index_]; }
    void push(float value)
    {
        ring_[index_] = value;
        if (++index_ == ring_.size())
            index_ = 0;
    }

private:
    std::vector<float> ring_;
    size_t index_ = 0;
};

class Reverb final : public Effect {
public:
    explicit Reverb(uint32_t rate)
        : rate_(static_cast<float>(rate)), in_gain_(1.0f, glide_frames(rate)), mix_gain_(1.0f, glide_frames(rate)),
          log_time_(std::log2(params_.fReverbTime), glide_frames(rate)),
          hf_ratio_(params_.fHighFreqRTRatio, glide_frames(rate))
    {
        for (size_t side = 0; side < 2; ++side)
            for (float ms : diffuser_ms[side])
                diffusers_[side].emplace_back(frames_of(ms));
        for (float ms : line_ms)
            lines_.emplace_back(frames_of(ms));
        update_loss();
    }

    void process(float *samples, size_t frames) override
    {
        started_ = true;
        while (frames > 0) {
            const size_t run = std::min(frames, sub_block);
            if (log_time_.gliding() || hf_ratio_.gliding()) {
                const std::array<Shelf, line_count> from = shelves_;
                const float scale_from = wet_scale_;
                log_time_.advance(run);
                hf_ratio_.advance(run);
                update_loss();
                // The loss moves in even steps from the old to the new coefficients.
                std::array<Shelf, line_count> step;
                for (size_t l = 0; l < line_count; ++l) {
                    step[l].b0 = (shelves_[l].b0 - from[l].b0) / static_cast<float>(run);
                    step[l].b1 = (shelves_[l].b1 - from[l].b1) / static_cast<float>(run);
                    step[l].a1 = (shelves_[l].a1 - from[l].a1) / static_cast<float>(run);
                    shelves_[l].b0 = from[l].b0;
                    shelves_[l].b1 = from[l].b1;
                    shelves_[l].a1 = from[l].a1;
                }
                run_frames<true>(samples, run, step, scale_from);
            } else {
                run_frames<false>(samples, run, shelves_, wet_scale_);
            }
            samples += run * 2;
            frames -= run;
        }
    }

    void get_parameters(void *record) const override { *static_cast<BASS_FXREVERB *>(record) = params_; }

    bool set_parameters(const void *record) override
    {
        const auto &p = *static_cast<const BASS_FXREVERB *>(record);
        auto in = [](float v, float low, float high) { return v >= low && v <= high; };
        if (!in(p.fInGain, -96, 0) || !in(p.fReverbMix, -96, 0) || !in(p.fReverbTime, 0.001f, 3000) ||
            !in(p.fHighFreqRTRatio, 0.001f, 0.999f))
            return false;
        params_ = p;
        in_gain_.set(gain_of_db(p.fInGain), !started_);
        mix_gain_.set(gain_of_db(p.fReverbMix), !started_);
        // The time glides on a logarithmic scale, as it is heard.
        log_time_.set(std::log2(p.fReverbTime), !started_);
        hf_ratio_.set(p.fHighFreqRTRatio, !started_);
        if (!started_)
            update_loss();
        return true;
    }

private:
    struct Shelf { // y = b0 x + b1 x1 - a1 y1
        float b0 = 0, b1 = 0, a1 = 0, x1 = 0, y1 = 0;
        float run(float x)
        {
            const float y = b0 * x + b1 * x1 - a1 * y1;
            x1 = x;
            y1 = y;
            return y;
        }
    };

    size_t frames_of(float ms) const { return static_cast<size_t>(std::lround(ms * rate_ / 1000.0f)); }

    // The per-line loss for the current reverb time and ratio: after a line of
    // d frames, a sound has lost d / time of the 60 dB it loses over `time`.
    void update_loss()
    {
        const double time_frames = std::exp2(static_cast<double>(log_time_.value())) * rate_ / 1000.0;
        const double ratio = hf_ratio_.value();
        const double k = std::tan(std::numbers::pi * std::min(shelf_hz, 0.2f * rate_) / rate_);
        double mean_gain = 0;
        for (size_t i = 0; i < line_count; ++i) {
            const double d = static_cast<double>(lines_[i].length());
            const double low = std::pow(10.0, -3.0 * d / time_frames);
            const double high = std::pow(10.0, -3.0 * d / (time_frames * ratio));
            shelves_[i].b0 = static_cast<float>((low * k + high) / (1.0 + k));
            shelves_[i].b1 = static_cast<float>((low * k - high) / (1.0 + k));
            shelves_[i].a1 = static_cast<float>((k - 1.0) / (1.0 + k));
            mean_gain += low / line_count;
        }
        // Four lines reach each side; with lines that keep a share g^2 of their
        // energy per pass, this brings a long reverberation of steady noise to
        // about the level of the noise itself.
        wet_scale_ = static_cast<float>(0.5 * std::sqrt(1.0 - mean_gain * mean_gain));
    }

    static float diffuse(DelayLine &line, float x)
    {
        const float delayed = line.oldest();
        const float w = x + diffusion * delayed;
        line.push(w);
        return delayed - diffusion * w;
    }

    template <bool gliding>
    // `scale_from`: the wet scale at the start of the run; it moves evenly to
    // the current one.
    void run_frames(float *samples, size_t frames, const std::array<Shelf, line_count> &step, float scale_from)
    {
        const float in_start = in_gain_.value();
        const float in_step = (in_gain_.advance(frames) - in_start) / static_cast<float>(frames);
        const float mix_start = mix_gain_.value() * scale_from;
        const float mix_end = mix_gain_.advance(frames) * wet_scale_;
        const float norm = 1.0f / std::sqrt(static_cast<float>(line_count));
        float in_gain = in_start, mix = mix_start;
        const float mix_delta = (mix_end - mix_start) / static_cast<float>(frames);
        for (size_t i = 0; i < frames; ++i) {
            float *frame = samples + i * 2;
            float fed[2];
            for (size_t side = 0; side < 2; ++side) {
                float x = frame[side] * in_gain;
                for (DelayLine &d : diffusers_[side])
                    x = diffuse(d, x);
                fed[side] = x;
            }
            float s[line_count];
            for (size_t l = 0; l < line_count; ++l) {
                if constexpr (gliding) {
                    shelves_[l].b0 += step[l].b0;
                    shelves_[l].b1 += step[l].b1;
                    shelves_[l].a1 += step[l].a1;
                }
                s[l] = shelves_[l].run(lines_[l].oldest());
            }
            float m[line_count];
            for (size_t l = 0; l < line_count; ++l)
                m[l] = s[l];
            for (size_t half = 1; half < line_count; half *= 2) {
                for (size_t l = 0; l < line_count; l += half * 2) {
                    for (size_t j = l; j < l + half; ++j) {
                        const float a = m[j], b = m[j + half];
                        m[j] = a + b;
                        m[j + half] = a - b;
                    }
                }
            }
            for (size_t l = 0; l < line_count; ++l)
                lines_[l].push(m[l] * norm + fed[l & 1]);
            const float wet_left = s[0] + s[2] + s[4] + s[6];
            const float wet_right = s[1] + s[3] + s[5] + s[7];
            frame[0] += wet_left * mix;
            frame[1] += wet_right * mix;
            in_gain += in_step;
            mix += mix_delta;
        }
    }

    const float rate_;
    BASS_FXREVERB params_{0.0f, 0.0f, 1000.0f, 0.001f};
    Glide in_gain_, mix_gain_, log_time_, hf_ratio_;
    bool started_ = false;
    std::array<std::vector<DelayLine>, 2> diffusers_;
    std::vector<DelayLine> lines_;
    std::array<Shelf, line_count> shelves_;
    float wet_scale_ = 0;
};

} // namespace

std::unique_ptr<Effect> make_reverb(uint32_t rate) { return std::make_unique<Reverb>(rate); }

} // namespace olvex::audio
