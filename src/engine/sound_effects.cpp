#include "engine/sound_effects.h"

#include <algorithm>
#include <cstring>

#include "engine/bass_library.h"

namespace olvex::engine {

namespace {

// One flanger for the whole process: only one channel carries it at a time.
TFlanger processFlanger;

std::int16_t Clamp16(int value) { return static_cast<std::int16_t>(std::clamp(value, -32768, 32767)); }

// Removes a present effect; a failed removal keeps the handle for the next try.
void RemoveEffect(const TBassFunctions &bass, HCHANNEL channel, HFX &effect)
{
    if (effect != 0 && bass.BASS_ChannelRemoveFX(channel, effect))
        effect = 0;
}

} // namespace

void TFlanger::Reset()
{
    ring_.fill(Slot{});
    writePosition_ = 0;
    delay_ = 175.0f;
    step_ = 0.002f;
}

void TFlanger::Process(void *buffer, DWORD length)
{
    auto *bytes = static_cast<unsigned char *>(buffer);
    for (DWORD frame = 0; frame < length / 4; ++frame) {
        std::int16_t samples[2];
        std::memcpy(samples, bytes + 4 * frame, sizeof samples);
        const int whole = static_cast<int>(delay_); // the delay never goes below -0.002
        const int i = (writePosition_ + whole) % RingSlots;
        const int j = (i + 1) % RingSlots;
        const double f = static_cast<double>(delay_) - whole;
        // Each side reads its slots before the frame is written, so with a
        // whole delay of 0 the slot read is the one about to be replaced.
        const int left = static_cast<int>((1 - f) * ring_[i].left + f * ring_[j].left) + samples[0];
        ring_[writePosition_].left = samples[0];
        const int right = static_cast<int>((1 - f) * ring_[i].right + f * ring_[j].right) + samples[1];
        ring_[writePosition_].right = samples[1];
        samples[0] = Clamp16(left);
        samples[1] = Clamp16(right);
        std::memcpy(bytes + 4 * frame, samples, sizeof samples);
        writePosition_ = (writePosition_ + 1) % RingSlots;
        delay_ += step_;
        if (delay_ < 0 || delay_ > RingSlots)
            step_ = -step_;
    }
}

void FlangerProc(HDSP, DWORD, void *buffer, DWORD length, void *) { processFlanger.Process(buffer, length); }

void TChannelEffects::Apply(const TBassFunctions &bass, HCHANNEL channel, TSoundEffects flags, bool dx8EffectReady)
{
    ApplyFlanger(bass, channel, flags & seFlanger);
    if (!dx8EffectReady)
        return;
    ApplyEqualizer(bass, channel, flags & seEqualizer);
    ApplyEcho(bass, channel, flags & seEcho);
    ApplyReverb(bass, channel, flags & seReverb);
}

void TChannelEffects::ResetHandles(bool dx8EffectReady)
{
    flanger_ = 0;
    if (!dx8EffectReady)
        return;
    bandEffects_.fill(0);
    echo_ = 0;
    reverb_ = 0;
}

void TChannelEffects::ApplyFlanger(const TBassFunctions &bass, HCHANNEL channel, bool on)
{
    if (on && flanger_ == 0) {
        // The DSP is not installed, so nothing else touches the flanger now.
        processFlanger.Reset();
        flanger_ = bass.BASS_ChannelSetDSP(channel, &FlangerProc, nullptr);
    } else if (!on && flanger_ != 0 && bass.BASS_ChannelRemoveDSP(channel, flanger_)) {
        flanger_ = 0;
    }
}

void TChannelEffects::ApplyEqualizer(const TBassFunctions &bass, HCHANNEL channel, bool on)
{
    if (!on) {
        for (HFX &band : bandEffects_)
            RemoveEffect(bass, channel, band);
        return;
    }
    for (int band = 0; band < EqualizerBands; ++band) {
        if (bandEffects_[band] == 0)
            bandEffects_[band] = bass.BASS_ChannelSetFX(channel, BASS_FX_PARAMEQ);
        equalizerBlock_.fCenter = bandCentres_[band];
        equalizerBlock_.fBandwidth = bandWidths_[band];
        equalizerBlock_.fGain = bandGains_[band];
        // A band whose effect could not be set has handle 0; the call then
        // has no effect and the next switch tries again.
        bass.BASS_FXSetParameters(bandEffects_[band], &equalizerBlock_);
    }
}

void TChannelEffects::ApplyEcho(const TBassFunctions &bass, HCHANNEL channel, bool on)
{
    if (!on) {
        RemoveEffect(bass, channel, echo_);
        return;
    }
    if (echo_ == 0)
        echo_ = bass.BASS_ChannelSetFX(channel, BASS_FX_ECHO);
    if (echo_ != 0 && bass.BASS_FXGetParameters(echo_, &echoBlock_)) {
        // The delays and the pan switch keep the values the library reports.
        echoBlock_.fWetDryMix = echoLevel_ * 1.2f;
        echoBlock_.fFeedback = 30.0f;
        bass.BASS_FXSetParameters(echo_, &echoBlock_);
    }
}

void TChannelEffects::ApplyReverb(const TBassFunctions &bass, HCHANNEL channel, bool on)
{
    if (!on) {
        RemoveEffect(bass, channel, reverb_);
        return;
    }
    if (reverb_ == 0)
        reverb_ = bass.BASS_ChannelSetFX(channel, BASS_FX_REVERB);
    if (reverb_ != 0 && bass.BASS_FXGetParameters(reverb_, &reverbBlock_)) {
        reverbBlock_.fInGain = 0.0f;
        reverbBlock_.fReverbMix = reverbLevel_ * 0.5f - 16.0f;
        reverbBlock_.fReverbTime = 1000.0f;
        reverbBlock_.fHighFreqRTRatio = 0.1f;
        bass.BASS_FXSetParameters(reverb_, &reverbBlock_);
    }
}

} // namespace olvex::engine
