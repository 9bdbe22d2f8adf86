// Stereo float sample-rate conversion (libsoxr) for channels whose playing
// rate differs from the mix rate.
#pragma once

#include <cstddef>
#include <vector>

struct soxr;

namespace olvex::audio {

class Resampler {
public:
    Resampler(double in_rate, double out_rate);
    ~Resampler();
    Resampler(const Resampler &) = delete;
    Resampler &operator=(const Resampler &) = delete;

    double in_rate() const { return in_rate_; }
    // Converts `frames` interleaved stereo frames, appending what comes out.
    void process(const float *in, size_t frames, std::vector<float> &out);
    // Appends what is still inside the filter, at the end of the input.
    void flush(std::vector<float> &out);

private:
    double in_rate_;
    double ratio_; // output frames per input frame
    soxr *soxr_;
};

} // namespace olvex::audio
