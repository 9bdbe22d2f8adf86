// What reaches the output: global and channel volume, pan, DSP callbacks,
// and the data and spectrum of what is being heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "audio_support.h"

namespace {

// Global and volume are percentages and pan runs from -100 (left) to 100 (right). The side away
// from the pan is scaled by 1 - |pan| / 100, so pan 40 gives a left gain of 0.6 and a right gain
// of 1.0.
struct VolumeCase {
    int global, volume, pan;
    double left, right; // expected gains
};

TEST(Mixing, VolumesAndPanScaleTheSignal)
{
    const auto &b = bass();
    const Pcm reference = read_sound_file(fixture("sweep44.wav"));
    const VolumeCase cases[] = {
        {100, 100, 0, 1.0, 1.0},  {50, 100, 0, 0.5, 0.5},   {100, 50, 0, 0.5, 0.5}, {50, 50, 0, 0.25, 0.25},
        {100, 100, -100, 1.0, 0}, {100, 100, 40, 0.6, 1.0}, {0, 100, 0, 0, 0},
    };
    for (const VolumeCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.global << " " << c.volume << " " << c.pan);
        CaptureSession session;
        ASSERT_TRUE(b.BASS_SetGlobalVolumes(-1, -1, c.global));
        const HSTREAM stream = b.BASS_StreamCreateFile(FALSE, fixture("sweep44.wav").c_str(), 0, 0, 0);
        ASSERT_TRUE(b.BASS_ChannelSetAttributes(stream, -1, c.volume, c.pan));
        // Passing -1 and BASS_PAN_KEEP leaves both attributes as they were, so the values read
        // back below must still be the case's own.
        ASSERT_TRUE(b.BASS_ChannelSetAttributes(stream, -1, -1, BASS_PAN_KEEP)); // keeps all
        DWORD volume = 0;
        int pan = 0;
        b.BASS_ChannelGetAttributes(stream, nullptr, &volume, &pan);
        EXPECT_EQ(volume, static_cast<DWORD>(c.volume));
        EXPECT_EQ(pan, c.pan);
        std::atomic<int> ends{0};
        b.BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, &count_sync, &ends);
        b.BASS_StreamPlay(stream, FALSE, 0);
        ASSERT_TRUE(wait_until([&] { return ends.load() == 1; }));
        // The global volume is shared state, so it is put back to 100 before the next case or test
        // runs.
        b.BASS_SetGlobalVolumes(-1, -1, 100);
        const Pcm captured = session.finish();
        // The capture may run past the file, and only the reference's frames are compared.
        ASSERT_GE(captured.frames(), reference.frames());
        int worst = 0;
        for (size_t i = 0; i < reference.frames(); ++i) {
            for (int side = 0; side < 2; ++side) {
                const double gain = side == 0 ? c.left : c.right;
                const double expected = reference.samples[i * 2 + side] * gain;
                // The error is truncated to an int, so a gap below 1 counts as 0. For example, a
                // reference sample of 301 at gain 0.5 expects 150.5, and a captured 150 or 151
                // passes.
                worst = std::max(worst, static_cast<int>(std::abs(captured.samples[i * 2 + side] - expected)));
            }
        }
        EXPECT_LE(worst, 1);
    }
}

// The number of bins is half the FFT size. The peak is the 1 kHz bin rounded: 1000 divided by
// (rate / FFT size).
struct SpectrumCase {
    const char *file;
    DWORD request;
    size_t bins;
    size_t peak; // 1 kHz: rate / size per bin
};

TEST(Mixing, SpectrumPeaksAtTheSineBin)
{
    const auto &b = bass();
    const SpectrumCase cases[] = {
        {"sine1k44.wav", BASS_DATA_FFT512, 256, 12},    // 1000 / (44100 / 512) = 11.6
        {"sine1k44.wav", BASS_DATA_FFT2048, 1024, 46},  // 46.4
        {"sine1k22m.wav", BASS_DATA_FFT512, 256, 23},   // 23.2
        {"sine1k22m.wav", BASS_DATA_FFT2048, 1024, 93}, // 92.9
    };
    for (const SpectrumCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " " << c.bins);
        CaptureSession session("1");
        const HSTREAM stream = b.BASS_StreamCreateFile(FALSE, fixture(c.file).c_str(), 0, 0, 0);
        // The extra slot keeps -1 as a sentinel, which shows whether anything was written past the
        // last bin.
        std::vector<float> spectrum(c.bins + 1, -1.0f);
        // Before the stream plays, there is no data to give: the call returns -1 and sets
        // BASS_ERROR_NOPLAY.
        EXPECT_EQ(b.BASS_ChannelGetData(stream, spectrum.data(), c.request), static_cast<DWORD>(-1));
        EXPECT_EQ(b.BASS_ErrorGetCode(), BASS_ERROR_NOPLAY);
        b.BASS_StreamPlay(stream, FALSE, 0);
        // The check waits for 0.3 s of playback so that the FFT window is filled with the sine.
        ASSERT_TRUE(
            wait_until([&] { return b.BASS_ChannelGetPosition(stream) > b.BASS_ChannelSeconds2Bytes(stream, 0.3f); }));
        // The result is a byte count: 256 bins times 4 bytes is 1024 for FFT512.
        ASSERT_EQ(b.BASS_ChannelGetData(stream, spectrum.data(), c.request), c.bins * sizeof(float));
        EXPECT_EQ(spectrum[c.bins], -1.0f); // nothing written past the magnitudes
        const auto peak = std::max_element(spectrum.begin(), spectrum.begin() + c.bins);
        EXPECT_EQ(static_cast<size_t>(peak - spectrum.begin()), c.peak);
        EXPECT_NEAR(*peak, 1.0f, 0.2f);
        // Three times the peak lands near 3 kHz, which must be almost empty. In every case this
        // index stays inside the bins, for example 93 * 3 = 279 < 1024.
        EXPECT_LT(spectrum[c.peak * 3], 0.01f);
    }
}

TEST(Mixing, DataGivesTheSamplesBeingHeard)
{
    const auto &b = bass();
    const struct {
        const char *file;
        int channels;
    } cases[] = {{"sine1k44.wav", 2}, {"sine1k22m.wav", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const Pcm reference = read_sound_file(fixture(c.file));
        CaptureSession session("1");
        const HSTREAM stream = b.BASS_StreamCreateFile(FALSE, fixture(c.file).c_str(), 0, 0, 0);
        b.BASS_StreamPlay(stream, FALSE, 0);
        ASSERT_TRUE(
            wait_until([&] { return b.BASS_ChannelGetPosition(stream) > b.BASS_ChannelSeconds2Bytes(stream, 0.3f); }));
        // 1152 16-bit samples are 2304 bytes, which is exactly the length asked for.
        int16_t samples[1152] = {};
        const DWORD got = b.BASS_ChannelGetData(stream, samples, 2304);
        ASSERT_EQ(got, 2304u);
        // The block is a stretch of the file, in its own channel count.
        const auto begin = reference.samples.begin();
        // The block must appear as one contiguous run of the file's samples. The check that
        // follows requires that run to start on a frame boundary, such as an even index for
        // stereo.
        const auto found = std::search(begin, reference.samples.end(), samples, samples + 1152);
        ASSERT_NE(found, reference.samples.end());
        EXPECT_EQ((found - begin) % c.channels, 0);
    }
}

// A DSP sees 16-bit stereo frames (both sides equal for a mono file) and what
// it writes is what is heard.
void silence_left(HDSP, DWORD, void *buffer, DWORD length, void *user)
{
    // The length is in bytes, and each 16-bit stereo frame takes 4 of them. A length that is not a
    // multiple of 4 poisons the counter, so the later greater-than-0 check fails. Otherwise the
    // left sample of each frame is zeroed and one call is counted.
    auto *checks = static_cast<std::atomic<int> *>(user);
    auto *frames = static_cast<int16_t *>(buffer);
    if (length % 4 != 0)
        checks->store(-1000000);
    for (DWORD i = 0; i < length / 4; ++i)
        frames[i * 2] = 0;
    ++*checks;
}

// Any frame whose two sides differ poisons the shared counter.
void require_equal_sides(HDSP, DWORD, void *buffer, DWORD length, void *user)
{
    const auto *frames = static_cast<const int16_t *>(buffer);
    for (DWORD i = 0; i < length / 4; ++i)
        if (frames[i * 2] != frames[i * 2 + 1])
            static_cast<std::atomic<int> *>(user)->store(-1000000);
}

TEST(Mixing, DspEditsStereoBlocksBeforeMixing)
{
    const auto &b = bass();
    for (const char *file : {"sweep44.mp3", "sweep22m.wav"}) {
        SCOPED_TRACE(file);
        CaptureSession session;
        const HSTREAM stream = b.BASS_StreamCreateFile(FALSE, fixture(file).c_str(), 0, 0, 0);
        std::atomic<int> checks{0};
        // For a mono file, require_equal_sides is added before silence_left. It has to see each
        // block before the left side is zeroed, or every frame would differ.
        const bool mono = b.BASS_ChannelGetFlags(stream) & BASS_SAMPLE_MONO;
        if (mono) {
            ASSERT_NE(b.BASS_ChannelSetDSP(stream, &require_equal_sides, &checks), 0u);
        }
        const HDSP dsp = b.BASS_ChannelSetDSP(stream, &silence_left, &checks);
        ASSERT_NE(dsp, 0u);
        std::atomic<int> ends{0};
        b.BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, &count_sync, &ends);
        b.BASS_StreamPlay(stream, FALSE, 0);
        ASSERT_TRUE(wait_until([&] { return ends.load() == 1; }));
        EXPECT_GT(checks.load(), 0);
        EXPECT_TRUE(b.BASS_ChannelRemoveDSP(stream, dsp));
        // The handle is already gone, so a second removal reports false.
        EXPECT_FALSE(b.BASS_ChannelRemoveDSP(stream, dsp));
        const Pcm captured = session.finish();
        int64_t left = 0, right = 0;
        for (size_t i = 0; i < captured.frames(); ++i) {
            left += std::abs(captured.samples[i * 2]);
            right += std::abs(captured.samples[i * 2 + 1]);
        }
        // The left side may keep at most 1/100 of a unit of magnitude per frame on average, while
        // the right side must average more than 1000.
        EXPECT_LE(left, static_cast<int64_t>(captured.frames()) / 100); // resampler ripple at most
        EXPECT_GT(right, static_cast<int64_t>(captured.frames()) * 1000);
    }
}

} // namespace
