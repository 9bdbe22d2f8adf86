/*
 * Wraps a libsoxr stream of interleaved stereo float32 at high quality. The constructor throws
 * std::bad_alloc when soxr cannot be created. process() appends converted frames to a growing
 * vector, and flush() drains the filter's tail once the input has ended.
 */
#include "resampler.h"

#include <soxr.h>

#include <cmath>
#include <new>

namespace olvex::audio {

Resampler::Resampler(double in_rate, double out_rate) : in_rate_(in_rate), ratio_(out_rate / in_rate)
{
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_error_t error = nullptr;
    soxr_ = soxr_create(in_rate, out_rate, 2, &error, &io, &quality, nullptr);
    if (error || !soxr_)
        throw std::bad_alloc();
}

Resampler::~Resampler() { soxr_delete(soxr_); }

void Resampler::process(const float *in, size_t frames, std::vector<float> &out)
{
    while (frames > 0) {
        // Estimated output plus slack, e.g. 100 frames at ratio 2 gives room for 264 frames.
        const size_t room = static_cast<size_t>(std::ceil(frames * ratio_)) + 64;
        const size_t start = out.size();
        out.resize(start + room * 2);
        size_t used = 0, made = 0;
        const soxr_error_t error = soxr_process(soxr_, in, frames, &used, out.data() + start, room, &made);
        out.resize(start + made * 2);
        // With no progress or on an error, the input still left is dropped instead of looping
        // forever.
        if (error || (used == 0 && made == 0))
            return;
        in += used * 2;
        frames -= used;
    }
}

void Resampler::flush(std::vector<float> &out)
{
    for (;;) {
        constexpr size_t room = 1024;
        const size_t start = out.size();
        out.resize(start + room * 2);
        size_t made = 0;
        // A null input tells soxr the input has ended; the loop repeats until nothing more comes
        // out.
        const soxr_error_t error = soxr_process(soxr_, nullptr, 0, nullptr, out.data() + start, room, &made);
        out.resize(start + made * 2);
        if (error || made == 0)
            return;
    }
}

} // namespace olvex::audio
