// Calls from several threads while the mixer runs: a sync callback that
// calls back into the library, a stream callback, a DSP, and a thread that
// polls and frees, as the player's window thread does. Run under
// ThreadSanitizer by `scripts/test --tsan`.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "audio_support.h"

namespace {

struct SyncProbe {
    std::atomic<int> ends{0};
    std::atomic<DWORD> state_seen{99};
};

// Like the player's sync: runs on a library thread and may call in.
void probing_sync(HSYNC, DWORD channel, DWORD, void *user)
{
    auto *probe = static_cast<SyncProbe *>(user);
    probe->state_seen = bass().BASS_ChannelIsActive(channel);
    bass().BASS_ChannelGetPosition(channel);
    ++probe->ends;
}

DWORD noise(HSTREAM handle, void *buffer, DWORD length, void *)
{
    auto *samples = static_cast<int16_t *>(buffer);
    for (DWORD i = 0; i < length / 2; ++i)
        samples[i] = static_cast<int16_t>(i * 37);
    bass().BASS_ChannelGetPosition(handle); // calling in from the mixer thread
    return length;
}

void halve(HDSP, DWORD, void *buffer, DWORD length, void *user)
{
    auto *samples = static_cast<int16_t *>(buffer);
    for (DWORD i = 0; i < length / 2; ++i)
        samples[i] = static_cast<int16_t>(samples[i] / 2);
    ++*static_cast<std::atomic<int> *>(user);
}

TEST(Threads, CallsFromOtherThreadsWhileMixing)
{
    const auto &b = bass();
    CaptureSession session("16");
    SyncProbe probe;
    std::atomic<int> dsp_calls{0};
    const HSTREAM file = b.BASS_StreamCreateFile(FALSE, fixture("sweep22m.mp3").c_str(), 0, 0, 0);
    const HSTREAM user = b.BASS_StreamCreate(44100, 0, &noise, nullptr);
    ASSERT_NE(file, 0u);
    ASSERT_NE(user, 0u);
    b.BASS_ChannelSetSync(file, BASS_SYNC_END, 0, &probing_sync, &probe);
    b.BASS_ChannelSetDSP(file, &halve, &dsp_calls);
    b.BASS_StreamPlay(file, FALSE, 0);
    b.BASS_StreamPlay(user, FALSE, 0);

    std::atomic<bool> stop{false};
    std::vector<std::thread> pollers;
    for (int t = 0; t < 2; ++t) {
        pollers.emplace_back([&, t] {
            float spectrum[1024];
            int16_t samples[1152];
            while (!stop) {
                b.BASS_ChannelIsActive(file);
                b.BASS_ChannelGetPosition(file);
                b.BASS_ChannelGetData(file, spectrum, BASS_DATA_FFT2048);
                b.BASS_ChannelGetData(user, samples, sizeof samples);
                b.BASS_ChannelSetAttributes(user, -1, 50 + t, BASS_PAN_KEEP);
                b.BASS_SetGlobalVolumes(-1, -1, 90);
                std::this_thread::yield();
            }
        });
    }
    // Drive both streams while the others poll.
    for (int round = 0; round < 5; ++round) {
        b.BASS_ChannelPause(file);
        b.BASS_ChannelResume(file);
        b.BASS_ChannelSetPosition(file, b.BASS_ChannelSeconds2Bytes(file, 0.1f * round));
        b.BASS_ChannelStop(user);
        b.BASS_StreamPlay(user, round % 2, 0);
    }
    const HDSP extra = b.BASS_ChannelSetDSP(user, &halve, &dsp_calls);
    EXPECT_TRUE(wait_until([&] { return probe.ends.load() == 1; }));
    EXPECT_EQ(probe.state_seen.load(), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
    EXPECT_TRUE(b.BASS_ChannelRemoveDSP(user, extra));
    EXPECT_TRUE(b.BASS_StreamFree(user)); // freed while it plays
    stop = true;
    for (auto &poller : pollers)
        poller.join();
    EXPECT_GT(dsp_calls.load(), 0);
}

// A sync callback that frees its own stream must not wait for itself.
void free_in_sync(HSYNC, DWORD channel, DWORD, void *user)
{
    bass().BASS_StreamFree(channel);
    ++*static_cast<std::atomic<int> *>(user);
}

TEST(Threads, CallbacksMayFreeTheirOwnChannel)
{
    const auto &b = bass();
    CaptureSession session;
    std::atomic<int> freed{0};
    const HSTREAM stream = b.BASS_StreamCreateFile(FALSE, fixture("sweep44.ogg").c_str(), 0, 0, 0);
    b.BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, &free_in_sync, &freed);
    b.BASS_StreamPlay(stream, FALSE, 0);
    ASSERT_TRUE(wait_until([&] { return freed.load() == 1; }));
    EXPECT_EQ(b.BASS_ChannelGetPosition(stream), static_cast<QWORD>(-1));
}

// After BASS_ChannelRemoveDSP and BASS_StreamFree return, the callbacks
// they end are not running and are not called again, so their state may be
// reused or freed at once.
struct SlowCallback {
    std::atomic<bool> inside{false};
    std::atomic<int> calls{0};

    void run()
    {
        inside = true;
        ++calls;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        inside = false;
    }
};

void slow_dsp(HDSP, DWORD, void *, DWORD, void *user) { static_cast<SlowCallback *>(user)->run(); }

DWORD slow_stream(HSTREAM, void *buffer, DWORD length, void *user)
{
    static_cast<SlowCallback *>(user)->run();
    std::fill_n(static_cast<uint8_t *>(buffer), length, 0);
    return length;
}

TEST(Threads, RemovingADspOrFreeingAStreamWaitsForItsCallback)
{
    const auto &b = bass();
    CaptureSession session("1");
    SlowCallback dsp, stream_proc;
    const HSTREAM stream = b.BASS_StreamCreate(44100, 0, &slow_stream, &stream_proc);
    const HDSP handle = b.BASS_ChannelSetDSP(stream, &slow_dsp, &dsp);
    b.BASS_StreamPlay(stream, FALSE, 0);
    ASSERT_TRUE(wait_until([&] { return dsp.calls.load() >= 3; }));
    ASSERT_TRUE(b.BASS_ChannelRemoveDSP(stream, handle));
    EXPECT_FALSE(dsp.inside.load());
    const int dsp_calls = dsp.calls.load();

    ASSERT_TRUE(wait_until([&] { return stream_proc.inside.load(); }));
    ASSERT_TRUE(b.BASS_StreamFree(stream));
    EXPECT_FALSE(stream_proc.inside.load());
    const int stream_calls = stream_proc.calls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(dsp.calls.load(), dsp_calls);
    EXPECT_EQ(stream_proc.calls.load(), stream_calls);
}

// Effects are set, changed, read and removed from other threads while the
// mixer runs them, and go away with their stream while it plays.
TEST(Threads, EffectsChangeWhileMixing)
{
    const auto &b = bass();
    CaptureSession session("16");
    const HSTREAM stream = b.BASS_StreamCreateFile(FALSE, fixture("sweep44.ogg").c_str(), 0, 0, 0);
    ASSERT_NE(stream, 0u);
    std::vector<HFX> bands;
    for (int band = 0; band < 10; ++band)
        bands.push_back(b.BASS_ChannelSetFX(stream, BASS_FX_PARAMEQ));
    const HFX reverb = b.BASS_ChannelSetFX(stream, BASS_FX_REVERB);
    b.BASS_StreamPlay(stream, FALSE, 0);

    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::thread tuner([&] {
        for (int i = 0; !stop; ++i) {
            const BASS_FXPARAMEQ eq{100.0f + 50.0f * (i % 100), 4, static_cast<float>(i % 30 - 15)};
            for (HFX band : bands)
                b.BASS_FXSetParameters(band, &eq);
            const BASS_FXREVERB r{0, -8, 100.0f + (i % 30) * 100.0f, 0.1f};
            b.BASS_FXSetParameters(reverb, &r);
            BASS_FXREVERB read{};
            b.BASS_FXGetParameters(reverb, &read);
            ++rounds;
            std::this_thread::yield();
        }
    });
    std::thread echoes([&] {
        while (!stop) {
            const HFX echo = b.BASS_ChannelSetFX(stream, BASS_FX_ECHO);
            BASS_FXECHO params{};
            if (b.BASS_FXGetParameters(echo, &params)) {
                params.fLeftDelay = 20;
                b.BASS_FXSetParameters(echo, &params);
            }
            std::this_thread::yield();
            b.BASS_ChannelRemoveFX(stream, echo);
        }
    });
    ASSERT_TRUE(wait_until([&] { return rounds.load() > 50; }));
    ASSERT_TRUE(
        wait_until([&] { return b.BASS_ChannelGetPosition(stream) > b.BASS_ChannelSeconds2Bytes(stream, 1.0f); }));
    EXPECT_TRUE(b.BASS_StreamFree(stream)); // with its effects, while they are in use
    stop = true;
    tuner.join();
    echoes.join();
    BASS_FXREVERB read{};
    EXPECT_FALSE(b.BASS_FXGetParameters(reverb, &read));
}

} // namespace
