// Channel effects heard through the capture output: the equaliser band's
// response, the echo's repeats, the reverb's decay, parameters, removal and
// smooth parameter changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <stdexcept>

#include "audio_support.h"

namespace {

// A folder of generated test signals, removed at the end.
class Signals {
public:
    // Creates a private folder under /tmp when constructed; the generated WAV files live there
    // until the object goes out of scope.
    Signals()
    {
        char pattern[] = "/tmp/olvex-effects-XXXXXX";
        // mkdtemp replaces the XXXXXX in place, so `pattern` holds the folder's real name
        // afterwards; on failure the constructor throws and no folder is kept.
        if (!mkdtemp(pattern))
            throw std::runtime_error("mkdtemp");
        folder_ = pattern;
    }
    ~Signals()
    {
        // The error_code overload of remove_all does not throw, so a folder that cannot be removed
        // never raises an exception from the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // Writes `pcm` as a WAV file named `name` in the folder and returns its full path; writing the
    // same name again replaces the earlier file.
    std::string write(const std::string &name, const Pcm &pcm)
    {
        const std::string path = (folder_ / name).string();
        write_wav(path, pcm);
        return path;
    }

private:
    std::filesystem::path folder_;
};

// Returns all-zero PCM of the given shape; the frame count is truncated, so 0.6 × 3 s at 22,050 Hz
// gives 39,690 frames, times `channels` samples.
Pcm silence(int rate, int channels, double seconds)
{
    Pcm pcm;
    pcm.rate = rate;
    pcm.channels = channels;
    pcm.samples.assign(static_cast<size_t>(seconds * rate) * channels, 0);
    return pcm;
}

// Adds a sine on every channel from `start` for `seconds`, faded in and out
// over 5 ms so that its ends make no click of their own.
void add_sine(Pcm &pcm, double frequency, double amplitude, double start, double seconds)
{
    // The sine's phase starts at zero at `start`, because the sine below uses `i` rather than
    // `first + i`; samples past the end of `pcm` are skipped.
    const auto first = static_cast<size_t>(start * pcm.rate);
    const auto count = static_cast<size_t>(seconds * pcm.rate);
    const double fade = 0.005 * pcm.rate;
    for (size_t i = 0; i < count && first + i < pcm.frames(); ++i) {
        // `edge` rises from 0 to 1 over the first `fade` frames and falls back over the last ones.
        // At 44,100 Hz, `fade` is 220.5 frames, so frame 110 gives an edge of about 0.5.
        const double edge = std::min(1.0, std::min(static_cast<double>(i), static_cast<double>(count - i)) / fade);
        // A raised cosine maps the edge 0→1 to gain 0→1 with zero slope at both ends; an edge of
        // 0.5 gives 0.5.
        const double envelope = 0.5 - 0.5 * std::cos(std::numbers::pi * edge);
        const double v = envelope * amplitude * 32768.0 * std::sin(2.0 * std::numbers::pi * frequency * i / pcm.rate);
        // Samples in range are assigned, not summed, so a later call over the same frames replaces
        // an earlier tone there.
        for (int c = 0; c < pcm.channels; ++c)
            pcm.samples[(first + i) * pcm.channels + c] = static_cast<int16_t>(std::lround(v));
    }
}

// Root mean square of channel 0 over [start, start + seconds), full scale 1.
double rms(const Pcm &pcm, double start, double seconds)
{
    // Start and length are in seconds and converted with this Pcm's own rate, so two captures at
    // different rates can be compared over the same stretch of time.
    const auto first = static_cast<size_t>(start * pcm.rate);
    const auto count = static_cast<size_t>(seconds * pcm.rate);
    double sum = 0;
    for (size_t i = first; i < first + count; ++i) {
        // `at` throws std::out_of_range if the window runs past the samples.
        const double v = pcm.samples.at(i * pcm.channels) / 32768.0;
        sum += v * v;
    }
    return std::sqrt(sum / static_cast<double>(count));
}

// Amplitude ratio to decibels: a ratio of 2 gives about +6.02 dB, 0.5 about −6.02 dB.
double db(double ratio) { return 20.0 * std::log10(ratio); }

// Throws with the library's error code when parameters are refused, so a failure inside a capture
// set-up callback stops the test instead of going unnoticed.
void set_params(HFX fx, const void *params)
{
    if (!bass().BASS_FXSetParameters(fx, params))
        throw std::runtime_error("BASS_FXSetParameters: " + std::to_string(bass().BASS_ErrorGetCode()));
}

TEST(Effects, DefaultsRangesAndHandles)
{
    const auto &b = bass();
    CaptureSession session;
    const HSTREAM stream = b.BASS_StreamCreateFile(FALSE, fixture("sweep44.wav").c_str(), 0, 0, 0);
    ASSERT_NE(stream, 0u);

    // All three effect types are attached to one stream; each call is expected to return its own
    // nonzero handle.
    const HFX eq = b.BASS_ChannelSetFX(stream, BASS_FX_PARAMEQ);
    const HFX echo = b.BASS_ChannelSetFX(stream, BASS_FX_ECHO);
    const HFX reverb = b.BASS_ChannelSetFX(stream, BASS_FX_REVERB);
    ASSERT_NE(eq, 0u);
    ASSERT_NE(echo, 0u);
    ASSERT_NE(reverb, 0u);
    BASS_FXPARAMEQ eq_params{};
    ASSERT_TRUE(b.BASS_FXGetParameters(eq, &eq_params));
    EXPECT_EQ(eq_params.fCenter, 8000.0f);
    EXPECT_EQ(eq_params.fBandwidth, 12.0f);
    EXPECT_EQ(eq_params.fGain, 0.0f);
    BASS_FXECHO echo_params{};
    ASSERT_TRUE(b.BASS_FXGetParameters(echo, &echo_params));
    EXPECT_EQ(echo_params.fWetDryMix, 50.0f);
    EXPECT_EQ(echo_params.fFeedback, 50.0f);
    EXPECT_EQ(echo_params.fLeftDelay, 500.0f);
    EXPECT_EQ(echo_params.fRightDelay, 500.0f);
    EXPECT_EQ(echo_params.lPanDelay, FALSE);
    BASS_FXREVERB reverb_params{};
    ASSERT_TRUE(b.BASS_FXGetParameters(reverb, &reverb_params));
    EXPECT_EQ(reverb_params.fInGain, 0.0f);
    EXPECT_EQ(reverb_params.fReverbMix, 0.0f);
    EXPECT_EQ(reverb_params.fReverbTime, 1000.0f);
    EXPECT_EQ(reverb_params.fHighFreqRTRatio, 0.001f);

    // Out of range: refused, the previous values stay.
    const BASS_FXPARAMEQ bad_eq[] = {{79, 12, 0}, {8000, 37, 0}, {8000, 12, 15.5f}, {NAN, 12, 0}};
    for (const BASS_FXPARAMEQ &p : bad_eq) {
        EXPECT_FALSE(b.BASS_FXSetParameters(eq, &p));
        EXPECT_EQ(b.BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
    }
    const BASS_FXECHO bad_echo[] = {{101, 50, 500, 500, FALSE},
                                    {50, -1, 500, 500, FALSE},
                                    {50, 50, 0.5f, 500, FALSE},
                                    {50, 50, 500, 2001, FALSE},
                                    {50, 50, 500, 500, 2}};
    for (const BASS_FXECHO &p : bad_echo)
        EXPECT_FALSE(b.BASS_FXSetParameters(echo, &p));
    const BASS_FXREVERB bad_reverb[] = {
        {1, 0, 1000, 0.5f}, {0, -97, 1000, 0.5f}, {0, 0, 3001, 0.5f}, {0, 0, 1000, 1.0f}};
    for (const BASS_FXREVERB &p : bad_reverb)
        EXPECT_FALSE(b.BASS_FXSetParameters(reverb, &p));
    // Only the echo is re-read here; after five refused records, its mix must still be the default
    // 50.
    ASSERT_TRUE(b.BASS_FXGetParameters(echo, &echo_params));
    EXPECT_EQ(echo_params.fWetDryMix, 50.0f);

    // memcmp compares the whole record, including lPanDelay, so every value set, such as 19.2,
    // must read back bit for bit.
    const BASS_FXECHO set{19.2f, 30.0f, 250.0f, 260.0f, TRUE};
    ASSERT_TRUE(b.BASS_FXSetParameters(echo, &set));
    ASSERT_TRUE(b.BASS_FXGetParameters(echo, &echo_params));
    EXPECT_EQ(std::memcmp(&echo_params, &set, sizeof set), 0);

    // An effect type of 5 is refused as an illegal type, while a valid type on the handle `stream
    // + 1000` is refused as a bad handle.
    EXPECT_EQ(b.BASS_ChannelSetFX(stream, 5), 0u);
    EXPECT_EQ(b.BASS_ErrorGetCode(), BASS_ERROR_ILLTYPE);
    EXPECT_EQ(b.BASS_ChannelSetFX(stream + 1000, BASS_FX_ECHO), 0u);
    EXPECT_EQ(b.BASS_ErrorGetCode(), BASS_ERROR_HANDLE);

    EXPECT_TRUE(b.BASS_ChannelRemoveFX(stream, eq));
    // A second removal of the same effect fails, and afterwards its handle no longer answers
    // BASS_FXGetParameters.
    EXPECT_FALSE(b.BASS_ChannelRemoveFX(stream, eq));
    EXPECT_EQ(b.BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    EXPECT_FALSE(b.BASS_FXGetParameters(eq, &eq_params));
    EXPECT_EQ(b.BASS_ErrorGetCode(), BASS_ERROR_HANDLE);

    // Effects go away with their channel.
    ASSERT_TRUE(b.BASS_StreamFree(stream));
    // The reverb was never removed explicitly, so its handle becomes unknown only through
    // BASS_StreamFree.
    EXPECT_FALSE(b.BASS_FXGetParameters(reverb, &reverb_params));
    EXPECT_EQ(b.BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

struct BandCase {
    int rate, channels;
    float centre, bandwidth, gain;
};

TEST(Effects, EqualiserBandLiftsItsCentreAndLeavesTwoOctavesAway)
{
    const BandCase cases[] = {
        {44100, 2, 1000, 12, 12}, {44100, 2, 1000, 12, -12}, {44100, 2, 80, 4, 15},  {44100, 2, 600, 4, -15},
        {44100, 2, 3000, 6, 15},  {44100, 2, 14000, 3, 15},  {22050, 1, 1000, 5, 9},
    };
    Signals signals;
    for (const BandCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.centre << " Hz " << c.bandwidth << " st " << c.gain << " dB at "
                                        << c.rate);
        // Three tones in turn: the centre, two octaves up (when it fits) and down.
        std::vector<double> tones = {c.centre, c.centre / 4.0};
        // The upper tone is used only when it stays below 0.45 × rate: 14,000 Hz at 44,100 Hz
        // would give 56,000 Hz and is dropped, while 1,000 Hz at 22,050 Hz gives 4,000 Hz and is
        // kept.
        if (c.centre * 4.0 < 0.45 * c.rate)
            tones.push_back(c.centre * 4.0);
        // Each tone gets its own 0.6 s slot; tone t starts at 0.6·t s at a tenth of full scale.
        Pcm input = silence(c.rate, c.channels, 0.6 * static_cast<double>(tones.size()));
        for (size_t t = 0; t < tones.size(); ++t)
            add_sine(input, tones[t], 0.1, 0.6 * t, 0.6);
        const std::string file = signals.write("tones.wav", input);
        const Pcm heard = capture_file(file, [&](HSTREAM stream) {
            const HFX fx = bass().BASS_ChannelSetFX(stream, BASS_FX_PARAMEQ);
            const BASS_FXPARAMEQ p{c.centre, c.bandwidth, c.gain};
            set_params(fx, &p);
        });
        // The capture is compared as 44,100 Hz frames. For a 22,050 Hz input of 39,690 frames, at
        // least 79,380 frames must be heard.
        ASSERT_GE(heard.frames(), input.frames() * 44100 / c.rate);
        for (size_t t = 0; t < tones.size(); ++t) {
            SCOPED_TRACE(testing::Message() << "tone " << tones[t] << " Hz");
            // The window runs from 0.2 s to 0.55 s into each slot, which skips the fades and lets
            // the filter settle.
            const double start = 0.6 * t + 0.2;
            const double change = db(rms(heard, start, 0.35) / rms(input, start, 0.35));
            // Only the centre tone, at index 0, should move by the band's gain; tones two octaves
            // away should stay within 1 dB of unchanged.
            EXPECT_NEAR(change, t == 0 ? c.gain : 0.0, 1.0);
        }
    }
}

struct EchoCase {
    BASS_FXECHO params;
    // Expected repeats of an impulse per side: frames after it, and gain.
    std::vector<std::pair<size_t, double>> left, right;
    std::vector<size_t> quiet_left; // frames after the impulse that stay silent
};

TEST(Effects, EchoRepeatsAtItsDelayWithItsMix)
{
    // With a 40 % mix, the dry impulse comes through at 0.6 and the first repeat at 0.4. A
    // feedback of 50 halves that to 0.2 for the second repeat. 100 ms is 4,410 frames and 150 ms
    // is 6,615. The last case is fully wet with no feedback: one repeat after 20 ms, which is 882
    // frames, and silence at 1,764.
    const EchoCase cases[] = {
        {{40, 50, 100, 150, FALSE},
         {{0, 0.6}, {4410, 0.4}, {8820, 0.2}},
         {{0, 0.6}, {6615, 0.4}, {13230, 0.2}},
         {11025}},
        // With the pan switch every repeat crosses over: the left line's second
        // repeat comes back from the right line.
        {{40, 50, 100, 150, TRUE},
         {{0, 0.6}, {4410, 0.4}, {11025, 0.2}},
         {{0, 0.6}, {6615, 0.4}, {11025, 0.2}},
         {8820}},
        {{100, 0, 20, 20, FALSE}, {{0, 0.0}, {882, 1.0}}, {{0, 0.0}, {882, 1.0}}, {1764}},
    };
    Signals signals;
    Pcm input = silence(44100, 2, 1.0);
    // The impulse sits 0.1 s in, so repeats up to 0.9 s later still fall within the one-second
    // file.
    const size_t impulse = 4410;
    // A single half-scale sample on both channels.
    input.samples[impulse * 2] = input.samples[impulse * 2 + 1] = 16384;
    const std::string file = signals.write("impulse.wav", input);
    for (const EchoCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.params.fWetDryMix << "% " << c.params.fLeftDelay << "/"
                                        << c.params.fRightDelay << " ms pan " << c.params.lPanDelay);
        const Pcm heard = capture_file(
            file, [&](HSTREAM stream) { set_params(bass().BASS_ChannelSetFX(stream, BASS_FX_ECHO), &c.params); });
        ASSERT_GE(heard.frames(), input.frames());
        auto at = [&](size_t after, int side) { return heard.samples[(impulse + after) * 2 + side]; };
        for (int side = 0; side < 2; ++side) {
            for (const auto &[after, gain] : side == 0 ? c.left : c.right) {
                EXPECT_NEAR(at(after, side), 16384 * gain, 2) << "side " << side << " +" << after;
                // The frame after each expected repeat must be exactly 0, so every repeat is a
                // single sample, not smeared over neighbouring frames.
                EXPECT_EQ(at(after + 1, side), 0) << "side " << side << " +" << after + 1;
            }
        }
        for (size_t after : c.quiet_left)
            EXPECT_EQ(at(after, 0), 0) << "+" << after;
    }
}

// Reverberation time of what follows `from`: the Schroeder decay curve from
// -5 to -25 dB, extended to 60 dB; seconds.
double reverb_time(const Pcm &pcm, size_t from)
{
    // One entry longer than the tail, so the backward sum starts from a trailing zero.
    std::vector<double> energy(pcm.frames() - from + 1, 0.0);
    // Runs backwards from the last frame, so energy[k] ends up as the sum of L² + R² from frame
    // `from + k` to the end: the Schroeder integral.
    for (size_t i = pcm.frames(); i-- > from;) {
        const double l = pcm.samples[i * 2], r = pcm.samples[i * 2 + 1];
        energy[i - from] = energy[i - from + 1] + l * l + r * r;
    }
    // A silent tail has no decay to measure and reports 0 seconds.
    if (energy[0] <= 0)
        return 0;
    // Returns the first index whose energy is below `level_db` relative to the start, or
    // energy.size() if it never gets there.
    auto first_below = [&](double level_db) {
        for (size_t i = 0; i < energy.size(); ++i)
            if (db(energy[i] / energy[0]) / 2.0 < level_db)
                return i; // energy: 10 log10
        return energy.size();
    };
    const size_t start = first_below(-5), end = first_below(-25);
    // The 20 dB between −5 and −25 dB is scaled by 3 to give 60 dB. For example, 22,050 frames at
    // 44,100 Hz is 0.5 s, so the result is 1.5 s.
    return 3.0 * static_cast<double>(end - start) / pcm.rate;
}

TEST(Effects, ReverbLengthensAnImpulseByItsReverbTime)
{
    Signals signals;
    Pcm input = silence(44100, 2, 4.0);
    // The fixed seed makes the noise burst the same on every run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-16000, 16000);
    const size_t burst = 2205; // 50 ms
    // burst × 2 samples fills 2,205 stereo frames, about 50 ms, with independent noise on each
    // channel.
    for (size_t i = 0; i < burst * 2; ++i)
        input.samples[i] = static_cast<int16_t>(noise(random));
    const std::string file = signals.write("burst.wav", input);

    // Dry, the sound ends with the burst.
    const Pcm dry = capture_file(file, [](HSTREAM) {});
    EXPECT_TRUE(std::all_of(dry.samples.begin() + burst * 2, dry.samples.end(), [](int16_t s) { return s == 0; }));

    for (const float time : {300.0f, 1000.0f, 2500.0f}) {
        SCOPED_TRACE(testing::Message() << time << " ms");
        const Pcm heard = capture_file(file, [&](HSTREAM stream) {
            // Input gain 0 dB and reverb mix 0 dB, with the requested time and a high-frequency
            // ratio close to 1.
            const BASS_FXREVERB p{0, 0, time, 0.999f};
            set_params(bass().BASS_ChannelSetFX(stream, BASS_FX_REVERB), &p);
        });
        ASSERT_GE(heard.frames(), input.frames());
        // The measured decay must be within 15 % of the requested time.
        EXPECT_NEAR(reverb_time(heard, burst), time / 1000.0, 0.15 * time / 1000.0);
        // The reverberation is about as loud as the sound that made it.
        EXPECT_NEAR(db(rms(heard, 0.06, 0.05) / rms(input, 0.0, 0.05)), -6.0, 7.0);
    }
}

// Removes the effects from the mixer thread once `after` frames have gone
// through the DSPs: the frames after that block are heard without them.
struct Removal {
    HSTREAM stream = 0;
    std::vector<HFX> effects;
    // `seen` counts frames that have reached the DSP. With 4 bytes per frame, as in `length / 4`
    // below, 16-bit stereo is assumed.
    size_t after = 0;
    size_t seen = 0;
    // Atomics, because the test thread reads these flags after the capture while the mixer thread
    // sets them.
    std::atomic<bool> removed{false};
    std::atomic<bool> failed{false};

    static void dsp(HDSP, DWORD, void *, DWORD length, void *user)
    {
        auto *r = static_cast<Removal *>(user);
        // The check comes before `seen` is advanced, so removal happens in the first block that
        // starts at or after `after`; with `after` 0, that is the very first block.
        if (r->seen >= r->after && !r->removed) {
            for (HFX fx : r->effects)
                if (!bass().BASS_ChannelRemoveFX(r->stream, fx))
                    r->failed = true;
            r->removed = true;
        }
        r->seen += length / 4;
    }
};

TEST(Effects, RemovingEffectsRestoresTheDrySignal)
{
    const Pcm reference = read_sound_file(fixture("sweep44.wav"));
    // With 0, the effects go at once and almost all of the output should be dry. With 44,100, one
    // second plays with effects first.
    for (const size_t after : {size_t{0}, size_t{44100}}) {
        SCOPED_TRACE(testing::Message() << "removed after " << after << " frames");
        Removal removal;
        removal.after = after;
        const Pcm heard = capture_file(fixture("sweep44.wav"), [&](HSTREAM stream) {
            removal.stream = stream;
            // effects[0] is the equaliser, which the next line configures; it is the only effect
            // given non-default parameters.
            for (DWORD type : {BASS_FX_PARAMEQ, BASS_FX_ECHO, BASS_FX_REVERB})
                removal.effects.push_back(bass().BASS_ChannelSetFX(stream, type));
            const BASS_FXPARAMEQ eq{1000, 12, 12};
            set_params(removal.effects[0], &eq);
            bass().BASS_ChannelSetDSP(stream, &Removal::dsp, &removal);
        });
        EXPECT_TRUE(removal.removed);
        EXPECT_FALSE(removal.failed);
        ASSERT_GE(heard.frames(), reference.frames());
        auto worst_difference = [&](size_t from, size_t to) {
            int worst = 0;
            for (size_t i = from * 2; i < to * 2; ++i)
                worst = std::max(worst, std::abs(heard.samples[i] - reference.samples[i]));
            return worst;
        };
        // A block of the DSP is at most a few thousand frames.
        EXPECT_LE(worst_difference(after + 8192, reference.frames()), 1);
        if (after > 0) {
            // Half a second before the removal, a boost of 12 dB at 1 kHz together with the echo
            // and reverb must change some sample by more than 1,000.
            EXPECT_GT(worst_difference(after / 2, after), 1000);
        }
    }
}

// Changes an effect's parameters from the mixer thread at a known frame.
struct Change {
    HFX fx = 0;
    const void *params = nullptr;
    size_t at = 0;
    size_t seen = 0;
    std::atomic<bool> done{false};

    static void dsp(HDSP, DWORD, void *, DWORD length, void *user)
    {
        auto *c = static_cast<Change *>(user);
        if (c->seen >= c->at && !c->done) {
            // `done` is set before the call and cleared if the library refuses, so the next block
            // tries again.
            c->done = true;
            if (!bass().BASS_FXSetParameters(c->fx, c->params))
                c->done = false;
        }
        // Same frame counting as in Removal: 4 bytes per 16-bit stereo frame.
        c->seen += length / 4;
    }
};

struct GlideCase {
    const char *name;
    DWORD type;
    // Raw bytes of a parameter record; Change::params points into `after`, which lives in the case
    // array for the whole test.
    std::vector<uint8_t> before, after; // parameter records
};

template <typename T> std::vector<uint8_t> record(const T &params)
{
    // Copies the object's bytes as they are, so a record can be handed to BASS_FXSetParameters
    // without knowing its type.
    const auto *bytes = reinterpret_cast<const uint8_t *>(&params);
    return {bytes, bytes + sizeof params};
}

// A sine's second difference is the sine times (2 sin(pi f / rate))^2; a
// click (a step, or a jump of slope) shows as a second difference far above
// that.
TEST(Effects, ParameterChangesDoNotClick)
{
    const GlideCase cases[] = {
        {"equaliser gain", BASS_FX_PARAMEQ, record(BASS_FXPARAMEQ{1000, 12, 0}), record(BASS_FXPARAMEQ{1000, 12, 12})},
        {"equaliser centre", BASS_FX_PARAMEQ, record(BASS_FXPARAMEQ{250, 12, -15}),
         record(BASS_FXPARAMEQ{1000, 12, -15})},
        {"echo mix", BASS_FX_ECHO, record(BASS_FXECHO{0, 0, 100, 100, FALSE}),
         record(BASS_FXECHO{100, 0, 100, 100, FALSE})},
        {"echo delay", BASS_FX_ECHO, record(BASS_FXECHO{50, 40, 100, 100, FALSE}),
         record(BASS_FXECHO{50, 40, 333, 371, FALSE})},
        {"echo pan", BASS_FX_ECHO, record(BASS_FXECHO{50, 80, 100, 133, FALSE}),
         record(BASS_FXECHO{50, 80, 100, 133, TRUE})},
        {"reverb mix", BASS_FX_REVERB, record(BASS_FXREVERB{0, -96, 1000, 0.5f}),
         record(BASS_FXREVERB{0, 0, 1000, 0.5f})},
        {"reverb time", BASS_FX_REVERB, record(BASS_FXREVERB{0, 0, 100, 0.5f}),
         record(BASS_FXREVERB{0, 0, 3000, 0.1f})},
    };
    Signals signals;
    const double frequency = 500;
    Pcm input = silence(44100, 2, 1.5);
    add_sine(input, frequency, 0.2, 0.0, 1.5);
    const std::string file = signals.write("sine.wav", input);
    // At 500 Hz and 44,100 Hz this is (2 sin(0.03562))² ≈ 0.00507. For the sine's peak of 6,554,
    // the second difference stays near 33.
    const double curvature = std::pow(2.0 * std::sin(std::numbers::pi * frequency / 44100), 2);
    for (const GlideCase &c : cases) {
        SCOPED_TRACE(c.name);
        Change change;
        change.params = c.after.data();
        // The change is made in the first block at or after 0.5 s, that is 22,050 frames.
        change.at = 44100 / 2;
        const Pcm heard = capture_file(file, [&](HSTREAM stream) {
            change.fx = bass().BASS_ChannelSetFX(stream, c.type);
            set_params(change.fx, c.before.data());
            bass().BASS_ChannelSetDSP(stream, &Change::dsp, &change);
        });
        ASSERT_TRUE(change.done);
        ASSERT_GE(heard.frames(), input.frames());
        for (int side = 0; side < 2; ++side) {
            double peak = 0, worst = 0;
            // Checks 0.4 s to 1.0 s, so the window holds settled audio before the change and half
            // a second after it.
            for (size_t i = 44100 * 4 / 10; i < 44100; ++i) {
                const double y0 = heard.samples[(i - 2) * 2 + side], y1 = heard.samples[(i - 1) * 2 + side],
                             y2 = heard.samples[i * 2 + side];
                peak = std::max(peak, std::abs(y2));
                // y2 − 2y1 + y0 is the discrete second difference; for a clean sine it never
                // exceeds curvature × amplitude.
                worst = std::max(worst, std::abs(y2 - 2 * y1 + y0));
            }
            // Makes sure the effect did not silence the channel, which would make the bound below
            // meaningless.
            EXPECT_GT(peak, 1000);
            // Rounding to 16 bits adds up to 2 to a second difference.
            EXPECT_LE(worst, 1.3 * curvature * peak + 2) << "side " << side;
        }
    }
}

} // namespace
