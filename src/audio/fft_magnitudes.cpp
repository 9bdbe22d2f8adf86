#include "fft_magnitudes.h"

#include <kiss_fftr.h>

#include <cmath>
#include <memory>
#include <new>
#include <numbers>
#include <vector>

namespace olvex::audio {

namespace {

struct ConfigFree {
    void operator()(kiss_fftr_cfg config) const { kiss_fftr_free(config); }
};

// One size's transform for one thread: a KISS FFT configuration keeps a
// scratch buffer, so threads do not share them.
struct Transform {
    explicit Transform(size_t n)
        : config(kiss_fftr_alloc(static_cast<int>(n), 0, nullptr, nullptr)), window(n), in(n), out(n / 2 + 1)
    {
        if (!config)
            throw std::bad_alloc();
        // A periodic Hann window sums to n / 2, so a sine of amplitude a gives a
        // bin of magnitude a × n / 4.
        for (size_t i = 0; i < n; ++i)
            window[i] = 0.5f - 0.5f * std::cos(2 * std::numbers::pi_v<float> * i / n);
    }

    std::unique_ptr<kiss_fftr_state, ConfigFree> config;
    std::vector<float> window;
    std::vector<float> in;
    std::vector<kiss_fft_cpx> out;
};

Transform &transform(size_t size)
{
    thread_local std::unique_ptr<Transform> small, large;
    auto &kept = size == 512 ? small : large;
    if (!kept)
        kept = std::make_unique<Transform>(size);
    return *kept;
}

} // namespace

void magnitude_spectrum(const int16_t *frames, size_t size, float *magnitudes)
{
    Transform &t = transform(size);
    constexpr float scale = 1.0f / (2 * 32768.0f); // average of two channels, to -1..1
    for (size_t i = 0; i < size; ++i)
        t.in[i] = (static_cast<float>(frames[i * 2]) + frames[i * 2 + 1]) * scale * t.window[i];
    kiss_fftr(t.config.get(), t.in.data(), t.out.data());
    const float norm = 4.0f / static_cast<float>(size);
    for (size_t k = 0; k < size / 2; ++k)
        magnitudes[k] = std::hypot(t.out[k].r, t.out[k].i) * norm;
}

} // namespace olvex::audio
