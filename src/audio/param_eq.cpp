// One band of the parametric equaliser: a peaking (bell) filter, built as a
// trapezoidal state-variable filter. That structure stays well-behaved in
// single precision down to the lowest centre frequencies and while its
// coefficients move, which is how a new setting glides in without a click:
// the coefficients are computed every few frames and interpolated between.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "effect.h"

namespace olvex::audio {

namespace {

constexpr size_t sub_block = 32; // frames between coefficient updates while gliding

struct Coefficients {
    float a1 = 0, a2 = 0, a3 = 0, m1 = 0;
};

class ParamEq final : public Effect {
public:
    explicit ParamEq(uint32_t rate)
        : rate_(static_cast<float>(rate)), log_centre_(std::log2(8000.0f), glide_frames(rate)),
          bandwidth_(12.0f, glide_frames(rate)), gain_(0.0f, glide_frames(rate))
    {
        update_coefficients();
    }

    void process(float *samples, size_t frames) override
    {
        started_ = true;
        while (frames > 0) {
            const bool gliding = log_centre_.gliding() || bandwidth_.gliding() || gain_.gliding();
            const size_t run = gliding ? std::min(frames, sub_block) : frames;
            if (gliding) {
                const Coefficients from = now_;
                log_centre_.advance(run);
                bandwidth_.advance(run);
                gain_.advance(run);
                update_coefficients();
                filter<true>(samples, run, from);
            } else {
                filter<false>(samples, run, now_);
            }
            samples += run * 2;
            frames -= run;
        }
    }

    void get_parameters(void *record) const override
    {
        auto *p = static_cast<BASS_FXPARAMEQ *>(record);
        p->fCenter = centre_;
        p->fBandwidth = bandwidth_.target();
        p->fGain = gain_.target();
    }

    bool set_parameters(const void *record) override
    {
        const auto *p = static_cast<const BASS_FXPARAMEQ *>(record);
        if (!(p->fCenter >= 80.0f && p->fCenter <= 16000.0f) || !(p->fBandwidth >= 1.0f && p->fBandwidth <= 36.0f) ||
            !(p->fGain >= -15.0f && p->fGain <= 15.0f))
            return false;
        centre_ = p->fCenter;
        // The centre glides on a logarithmic scale: evenly in musical terms.
        log_centre_.set(std::log2(p->fCenter), !started_);
        bandwidth_.set(p->fBandwidth, !started_);
        gain_.set(p->fGain, !started_);
        if (!started_)
            update_coefficients();
        return true;
    }

private:
    void update_coefficients()
    {
        // A centre at or above half the rate cannot be filtered: it is held just
        // below, where the band still lifts the top of the spectrum.
        const double centre = std::min<double>(std::exp2(log_centre_.value()), 0.45 * rate_);
        const double w0 = 2.0 * std::numbers::pi * centre / rate_;
        const double octaves = bandwidth_.value() / 12.0;
        // Bandwidth between the half-gain (in dB) points of the digital filter.
        const double q = 1.0 / (2.0 * std::sinh(std::numbers::ln2 / 2.0 * octaves * w0 / std::sin(w0)));
        const double a = std::pow(10.0, gain_.value() / 40.0);
        const double g = std::tan(w0 / 2.0);
        const double k = 1.0 / (q * a);
        const double a1 = 1.0 / (1.0 + g * (g + k));
        now_.a1 = static_cast<float>(a1);
        now_.a2 = static_cast<float>(g * a1);
        now_.a3 = static_cast<float>(g * g * a1);
        now_.m1 = static_cast<float>(k * (a * a - 1.0));
    }

    // Filters with the coefficients `now_`, or, gliding, with coefficients
    // that move in even steps from `from` to `now_`.
    template <bool gliding> void filter(float *samples, size_t frames, const Coefficients &from)
    {
        float a1 = from.a1, a2 = from.a2, a3 = from.a3, m1 = from.m1;
        const float inverse = 1.0f / static_cast<float>(frames);
        const float d1 = (now_.a1 - a1) * inverse, d2 = (now_.a2 - a2) * inverse, d3 = (now_.a3 - a3) * inverse,
                    dm = (now_.m1 - m1) * inverse;
        float l1 = ic1_[0], l2 = ic2_[0], r1 = ic1_[1], r2 = ic2_[1];
        for (size_t i = 0; i < frames; ++i) {
            if constexpr (gliding) {
                a1 += d1;
                a2 += d2;
                a3 += d3;
                m1 += dm;
            }
            const float xl = samples[i * 2];
            const float xr = samples[i * 2 + 1];
            const float vl3 = xl - l2, vr3 = xr - r2;
            const float vl1 = a1 * l1 + a2 * vl3, vr1 = a1 * r1 + a2 * vr3;
            const float vl2 = l2 + a2 * l1 + a3 * vl3, vr2 = r2 + a2 * r1 + a3 * vr3;
            l1 = 2.0f * vl1 - l1;
            r1 = 2.0f * vr1 - r1;
            l2 = 2.0f * vl2 - l2;
            r2 = 2.0f * vr2 - r2;
            samples[i * 2] = xl + m1 * vl1;
            samples[i * 2 + 1] = xr + m1 * vr1;
        }
        ic1_[0] = l1;
        ic2_[0] = l2;
        ic1_[1] = r1;
        ic2_[1] = r2;
    }

    const float rate_;
    float centre_ = 8000.0f; // as set; the filter may hold it below half the rate
    Glide log_centre_;
    Glide bandwidth_;
    Glide gain_;
    bool started_ = false;
    Coefficients now_;
    float ic1_[2] = {}, ic2_[2] = {}; // filter state, left and right
};

} // namespace

std::unique_ptr<Effect> make_param_eq(uint32_t rate) { return std::make_unique<ParamEq>(rate); }

} // namespace olvex::audio
