// The flanger on fixed input, and the effects following the stored switch to
// each new channel.
#include <stdlib.h>

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include "engine/audio_player.h"
#include "engine/sound_effects.h"
#include "engine_support.h"
#include "platform/message_box.h"

using namespace olvex::engine;

namespace {

struct Frame {
    std::int16_t left;
    std::int16_t right;
};

void ProcessFrames(TFlanger &flanger, std::vector<Frame> &frames)
{
    flanger.Process(frames.data(), static_cast<DWORD>(frames.size() * sizeof(Frame)));
}

// What the flanger makes of interleaved stereo, worked out from its
// definition over the input's history (not with TFlanger, which it checks):
// frame n adds the frames 350 - trunc(delay) and one less back (350 for 0;
// none before the start), weighted by the delay's fraction, while the delay
// sweeps from 175 by 0.002 a frame and turns below 0 and above 350.
std::vector<std::int16_t> Flanged(const std::vector<std::int16_t> &in)
{
    std::vector<std::int16_t> out(in.size());
    float delay = 175.0f;
    float step = 0.002f;
    for (std::size_t n = 0; n < in.size() / 2; ++n) {
        const int whole = static_cast<int>(delay);
        const double fraction = static_cast<double>(delay) - whole;
        const std::size_t first = 350 - whole % 350;
        const std::size_t second = first == 1 ? 350 : first - 1;
        for (std::size_t side = 0; side < 2; ++side) {
            const auto back = [&](std::size_t frames) { return n >= frames ? in[2 * (n - frames) + side] : 0; };
            const int value = static_cast<int>((1 - fraction) * back(first) + fraction * back(second)) +
                in[2 * n + side];
            out[2 * n + side] = static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
        }
        delay += step;
        if (delay < 0 || delay > 350)
            step = -step;
    }
    return out;
}

// Sets the library's output for the players made while it lives.
class ScopedOutput {
public:
    explicit ScopedOutput(const std::string &output) { ::setenv("OLVEX_AUDIO_OUTPUT", output.c_str(), 1); }
    ~ScopedOutput() { ::setenv("OLVEX_AUDIO_OUTPUT", "null", 1); }
};

} // namespace

TEST(Flanger, AddsTheInputFromTheDelayBetweenTwoSlots)
{
    TFlanger flanger;
    flanger.Reset();
    std::vector<Frame> frames(400, Frame{0, 0});
    frames[0] = {1000, -1000};
    ProcessFrames(flanger, frames);
    EXPECT_EQ(frames[0].left, 1000); // the ring was empty
    // Frame n reads the slots written 175 - trunc(0.002 n) and one frame
    // later, weighted by the delay's fraction 0.002 n: the impulse of frame 0
    // shows at frames 174 (fraction .348, second slot) and 175 (.35, first).
    EXPECT_NEAR(frames[174].left, 348, 2);
    EXPECT_NEAR(frames[174].right, -348, 2);
    EXPECT_NEAR(frames[175].left, 650, 2);
    EXPECT_NEAR(frames[175].right, -650, 2);
    for (int n : {1, 100, 173, 176, 300, 399}) {
        EXPECT_EQ(frames[n].left, 0) << n;
        EXPECT_EQ(frames[n].right, 0) << n;
    }
}

TEST(Flanger, ClipsAtBothEnds)
{
    TFlanger flanger;
    flanger.Reset();
    std::vector<Frame> frames(400, Frame{30000, -30000});
    ProcessFrames(flanger, frames);
    EXPECT_EQ(frames[100].left, 30000); // nothing delayed yet
    EXPECT_EQ(frames[100].right, -30000);
    EXPECT_EQ(frames[399].left, 32767);
    EXPECT_EQ(frames[399].right, -32768);
}

TEST(Flanger, SweepTurnsAboveTheRingAndBelowZero)
{
    TFlanger flanger;
    flanger.Reset();
    EXPECT_EQ(flanger.Delay(), 175.0f);
    Frame frame{0, 0};
    float previousStep = flanger.Step();
    std::vector<float> turnedAt;
    for (int n = 0; n < 300000 && turnedAt.size() < 2; ++n) {
        flanger.Process(&frame, sizeof frame);
        if (flanger.Step() != previousStep) {
            turnedAt.push_back(flanger.Delay());
            previousStep = flanger.Step();
        }
    }
    ASSERT_EQ(turnedAt.size(), 2u);
    EXPECT_GT(turnedAt[0], 350.0f); // the delay is not clamped
    EXPECT_LT(turnedAt[0], 350.01f);
    EXPECT_LT(turnedAt[1], 0.0f);
    EXPECT_GT(turnedAt[1], -0.01f);
    EXPECT_GT(flanger.Step(), 0.0f);
}

TEST(Flanger, LeavesATrailingPartialFrameAlone)
{
    TFlanger flanger;
    flanger.Reset();
    unsigned char bytes[6] = {1, 0, 2, 0, 0xAB, 0xCD};
    flanger.Process(bytes, sizeof bytes);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[4], 0xAB);
    EXPECT_EQ(bytes[5], 0xCD);
}

TEST(SoundEffects, FlangerSetBeforeOpenIsHeardOnTheNextChannel)
{
    TempFolder capture;
    Pcm heard;
    {
        ScopedOutput output("capture:" + capture.Path("heard.wav"));
        ProgramFolder folder;
        TAudioPlayer player(folder.Path());
        player.SetSoundEffects(seFlanger);
        EXPECT_EQ(player.SoundEffects(), seFlanger);
        int ends = 0;
        player.OnPlayEnd = [&](TAudioPlayer &) { ++ends; };
        ASSERT_TRUE(player.Open(Fixture("sweep.wav")));
        EXPECT_NE(player.Effects().FlangerHandle(), 0u);
        player.Play();
        ASSERT_TRUE(PumpUntil([&] { return ends > 0; }));
    }
    heard = ReadWav(capture.Path("heard.wav"));
    const std::vector<std::int16_t> expected = Flanged(ReadWav(Fixture("sweep.wav")).samples);
    ASSERT_GE(heard.samples.size(), expected.size());
    int worst = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        worst = std::max(worst, std::abs(heard.samples[i] - expected[i]));
    EXPECT_LE(worst, 1);
}

TEST(SoundEffects, LibraryEffectsFollowTheSwitchToEachChannel)
{
    ProgramFolder folder;
    TAudioPlayer player(folder.Path());
    ASSERT_TRUE(player.DX8EffectReady());
    player.SetSoundEffects(seFlanger | seEqualizer | seEcho | seReverb);
    ASSERT_TRUE(player.Open(Fixture("sweep.wav")));
    const TChannelEffects &effects = player.Effects();
    EXPECT_NE(effects.FlangerHandle(), 0u);
    for (HFX band : effects.EqualizerHandles())
        EXPECT_NE(band, 0u);
    BASS_FXPARAMEQ band9{};
    ASSERT_TRUE(TestBass().BASS_FXGetParameters(effects.EqualizerHandles()[9], &band9));
    EXPECT_EQ(band9.fCenter, 14000.0f);
    EXPECT_EQ(band9.fBandwidth, 3.0f);
    EXPECT_EQ(band9.fGain, 0.0f);
    BASS_FXECHO echo{};
    ASSERT_TRUE(TestBass().BASS_FXGetParameters(effects.EchoHandle(), &echo));
    EXPECT_FLOAT_EQ(echo.fWetDryMix, 19.2f);
    EXPECT_EQ(echo.fFeedback, 30.0f);
    EXPECT_EQ(echo.fLeftDelay, 500.0f); // as the library made it
    BASS_FXREVERB reverb{};
    ASSERT_TRUE(TestBass().BASS_FXGetParameters(effects.ReverbHandle(), &reverb));
    EXPECT_EQ(reverb.fReverbMix, -8.0f);
    EXPECT_EQ(reverb.fReverbTime, 1000.0f);
    EXPECT_FLOAT_EQ(reverb.fHighFreqRTRatio, 0.1f);

    // The next channel gets its own effects; switching off removes them.
    const HFX oldEcho = effects.EchoHandle();
    ASSERT_TRUE(player.Open(Fixture("tagged.ogg")));
    EXPECT_NE(effects.EchoHandle(), 0u);
    EXPECT_NE(effects.EchoHandle(), oldEcho);
    const HFX echoOnOgg = effects.EchoHandle();
    player.SetSoundEffects(seEqualizer);
    EXPECT_EQ(effects.FlangerHandle(), 0u);
    EXPECT_EQ(effects.EchoHandle(), 0u);
    EXPECT_EQ(effects.ReverbHandle(), 0u);
    EXPECT_NE(effects.EqualizerHandles()[0], 0u);
    EXPECT_FALSE(TestBass().BASS_FXGetParameters(echoOnOgg, &echo));
}

TEST(SoundEffects, OnlyTheFlangerWithoutDirectX8)
{
    olvex::platform::MessageBoxRecorder boxes;
    TAudioPlayer player(FakeFolder("directsound7"));
    ASSERT_FALSE(player.DX8EffectReady());
    FakeLog log;
    player.SetSoundEffects(seFlanger | seEqualizer | seEcho | seReverb); // no channel: only stored
    EXPECT_TRUE(log.Lines().empty());
    ASSERT_TRUE(player.Open(Fixture("sweep.wav")));
    player.SetSoundEffects(seFlanger | seEcho); // the running flanger stays
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"BASS_StreamCreateFile 7", "BASS_ChannelSetDSP 7"}));
    player.SetSoundEffects(0);
    EXPECT_EQ(log.Lines().back(), "BASS_ChannelRemoveDSP 11");
    EXPECT_EQ(player.Effects().FlangerHandle(), 0u);
}
