#include "spectrum.h"

#include <fftw3.h>

#include <cmath>
#include <complex>
#include <mutex>
#include <numbers>
#include <vector>

namespace olvex::audio {

namespace {

struct Transform {
  explicit Transform(size_t n) : size(n), window(n) {
    // A periodic Hann window sums to n / 2, so a sine of amplitude a gives a
    // bin of magnitude a × n / 4.
    for (size_t i = 0; i < n; ++i)
      window[i] = 0.5f - 0.5f * std::cos(2 * std::numbers::pi_v<float> * i / n);
    std::vector<float> in(n);
    std::vector<std::complex<float>> out(n / 2 + 1);
    plan = fftwf_plan_dft_r2c_1d(static_cast<int>(n), in.data(),
                                 reinterpret_cast<fftwf_complex *>(out.data()),
                                 FFTW_ESTIMATE | FFTW_UNALIGNED);
  }

  size_t size;
  std::vector<float> window;
  fftwf_plan plan;
};

// Plans are made once (FFTW's planner is not thread-safe) and kept for the
// life of the process; executing a plan on other arrays is thread-safe.
const Transform &transform(size_t size) {
  static std::once_flag once;
  static const Transform *small = nullptr;
  static const Transform *large = nullptr;
  std::call_once(once, [] {
    small = new Transform(512);
    large = new Transform(2048);
  });
  return size == 512 ? *small : *large;
}

}  // namespace

void magnitude_spectrum(const int16_t *frames, size_t size, float *magnitudes) {
  const Transform &t = transform(size);
  thread_local std::vector<float> in;
  thread_local std::vector<std::complex<float>> out;
  in.resize(size);
  out.resize(size / 2 + 1);
  constexpr float scale = 1.0f / (2 * 32768.0f);  // average of two channels, to -1..1
  for (size_t i = 0; i < size; ++i)
    in[i] = (static_cast<float>(frames[i * 2]) + frames[i * 2 + 1]) * scale * t.window[i];
  fftwf_execute_dft_r2c(t.plan, in.data(), reinterpret_cast<fftwf_complex *>(out.data()));
  const float norm = 4.0f / static_cast<float>(size);
  for (size_t k = 0; k < size / 2; ++k) magnitudes[k] = std::abs(out[k]) * norm;
}

}  // namespace olvex::audio
