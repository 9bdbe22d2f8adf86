// Magnitude spectra of 16-bit stereo audio (KISS FFT, single precision). Each
// thread keeps the transforms it has used; computing is thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>

namespace olvex::audio {

// `frames` points to `size` interleaved stereo frames (size 512 or 2048);
// writes size / 2 magnitudes of the Hann-windowed, channel-averaged signal,
// scaled so that a full-scale sine reads about 1.0 at its bin.
void magnitude_spectrum(const int16_t *frames, size_t size, float *magnitudes);

} // namespace olvex::audio
