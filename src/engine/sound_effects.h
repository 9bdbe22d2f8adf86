// The player's sound effects: a flanger of its own, run as a DSP callback of
// the audio library, and the library's parametric equaliser (10 bands), echo
// and reverb. The switch outlives channels; the effect handles belong to one.
#pragma once

#include <array>
#include <cstdint>

#include "bass.h"

namespace olvex::engine {

struct TBassFunctions;

// A set of effects (8 bits).
using TSoundEffects = std::uint8_t;
enum : TSoundEffects {
    seFlanger = 1,
    seEqualizer = 2,
    seEcho = 4,
    seReverb = 8,
};

// Adds to each 16-bit stereo frame a copy of the input from `delay` frames
// back, read between two slots of a 350-frame ring, while the delay sweeps
// between 0 and 350 frames. Constant work per frame, no allocation.
class TFlanger {
public:
    static constexpr int RingSlots = 350;

    // Clears the ring; write position 0, delay 175 frames, step 0.002 frames
    // per frame.
    void Reset();
    // Edits `length` bytes of 16-bit stereo frames in place (a trailing
    // partial frame is left as it is).
    void Process(void *buffer, DWORD length);

    float Delay() const { return delay_; }
    float Step() const { return step_; }

private:
    struct Slot {
        std::int16_t left = 0;
        std::int16_t right = 0;
    };

    std::array<Slot, RingSlots> ring_{};
    int writePosition_ = 0;
    float delay_ = 175.0f;
    float step_ = 0.002f;
};

// The DSP callback given to the library: runs the process's one flanger on
// the buffer. Called on the library's mixer thread; while the DSP is
// installed it is the flanger's only user.
void FlangerProc(HDSP handle, DWORD channel, void *buffer, DWORD length, void *user);

// The effects installed on the current channel and their parameter records.
// Thread: the player's thread.
class TChannelEffects {
public:
    static constexpr int EqualizerBands = 10;

    // Brings `channel` in line with `flags`: installs what is switched on and
    // missing, removes what is switched off and present, and writes the
    // parameters of the equaliser, echo and reverb that are on. The three
    // library effects only when `dx8EffectReady`. A flanger already running
    // keeps its state; a new one starts afresh.
    void Apply(const TBassFunctions &bass, HCHANNEL channel, TSoundEffects flags, bool dx8EffectReady);
    // Forgets the DSP handle and, when `dx8EffectReady`, the effect handles,
    // without calling the library (the effects went away with their channel).
    void ResetHandles(bool dx8EffectReady);

    // Handles on the current channel, 0 where none is installed.
    HDSP FlangerHandle() const { return flanger_; }
    const std::array<HFX, EqualizerBands> &EqualizerHandles() const { return bandEffects_; }
    HFX EchoHandle() const { return echo_; }
    HFX ReverbHandle() const { return reverb_; }

private:
    void ApplyFlanger(const TBassFunctions &bass, HCHANNEL channel, bool on);
    void ApplyEqualizer(const TBassFunctions &bass, HCHANNEL channel, bool on);
    void ApplyEcho(const TBassFunctions &bass, HCHANNEL channel, bool on);
    void ApplyReverb(const TBassFunctions &bass, HCHANNEL channel, bool on);

    BASS_FXPARAMEQ equalizerBlock_{};
    BASS_FXECHO echoBlock_{};
    BASS_FXREVERB reverbBlock_{};
    HDSP flanger_ = 0;
    std::array<HFX, EqualizerBands> bandEffects_{};
    HFX echo_ = 0;
    HFX reverb_ = 0;
    std::uint16_t echoLevel_ = 16;
    std::uint16_t reverbLevel_ = 16;
    std::array<float, EqualizerBands> bandGains_{};                                                           // dB
    std::array<float, EqualizerBands> bandCentres_{80, 170, 310, 600, 1000, 3000, 6000, 10000, 12000, 14000}; // Hz
    std::array<float, EqualizerBands> bandWidths_{4, 4, 4, 4, 5, 6, 5, 4, 3, 3}; // semitones
};

} // namespace olvex::engine
