/*
 * Turns the spectrum of the playing channel into 25 falling band levels, and fills a 2312-byte
 * shared block for an outside visualisation program. UpdateBandLevels works only on the caller's
 * spectrum and level arrays. TVisualisationOutput maps the block once when built. Each Write then
 * overwrites every byte of it from the channel and notifies the reader.
 */
#include "engine/visualisation.h"

#include <cmath>

#include "engine/bass_library.h"
#include "fileinfo/rounding.h"
#include "ipc/app_exec.h"
#include "ipc/qel_shared_memory.h"

namespace olvex::engine {

namespace {

constexpr std::size_t SpectrumBytes = 576;
constexpr std::size_t SpectrumOffset = 8;
// Block layout: bytes 0-3 hold the rate, 4-7 the number 2, 8-1159 the spectrum twice, and
// 1160-2311 the two waveform parts; 1160 + 2 * 576 = 2312, the block size.
constexpr std::size_t WaveformOffset = SpectrumOffset + 2 * SpectrumBytes;
constexpr DWORD NarrowSampleBytes = 1152; // 8-bit or mono data
constexpr DWORD WideSampleBytes = 2304;

void PutUint32(std::uint8_t *at, std::uint32_t value)
{
    // Little-endian: 44100 (0xAC44) is stored as 0x44, 0xAC, 0, 0.
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The low 8 bits of trunc(magnitude * 255); magnitudes beyond any sensible
// range (or not a number) give 0 rather than an undefined conversion.
std::uint8_t SpectrumByte(float magnitude)
{
    const double scaled = std::trunc(static_cast<double>(magnitude) * 255);
    // The bound keeps the value inside int64 before the cast, and NaN fails the comparison.
    // Example: 0.5 gives 127; 1.2 gives 306, whose low byte is 50.
    if (!(std::fabs(scaled) < 9.0e18))
        return 0;
    return static_cast<std::uint8_t>(static_cast<std::int64_t>(scaled));
}

} // namespace

void UpdateBandLevels(const float *spectrum, TBandOut &levels)
{
    // bin carries over between bands, so each band scans only the bins after the previous band's
    // limit: band 3 covers bins 4 to 6.
    std::size_t bin = 1;
    for (std::size_t band = 0; band < BandCount; ++band) {
        float peak = 0;
        for (; bin <= BandUpperLimits[band]; ++bin)
            if (spectrum[bin] > peak)
                peak = spectrum[bin];
        // The weight grows from 80 for band 0 to 368 for band 24; a peak of 0.5 in band 10 gives
        // 2.5 * 0.5 * 80 = 100.
        const auto value = static_cast<std::uint16_t>(RoundHalfEven((band * 0.15 + 1) * peak * 80));
        std::uint16_t &level = levels[band];
        if (level < value) {
            level = value;
        } else {
            // Example with value 100: a level of 150 drops to 148, while a level of 101 drops to
            // 99 and is then lifted to 100.
            level = level >= 2 ? level - 2 : 0;
            if (value > level)
                level = value;
        }
    }
}

TVisualisationOutput::TVisualisationOutput()
    : launcher_(std::make_unique<ipc::TAppExec>()), memory_(std::make_unique<ipc::TqelSharedMemory>())
{
    memory_->SetShareName(SharedBlockName);
    memory_->SetSize(SharedBlockSize);
    memory_->SetTargetApplication(VisualisationProgramTitle);
    // When the block cannot be opened, view_ stays null and Write does nothing.
    if (memory_->OpenMemory())
        view_ = static_cast<std::uint8_t *>(memory_->MapMemory());
}

TVisualisationOutput::~TVisualisationOutput()
{
    launcher_.reset();
    if (view_ != nullptr)
        memory_->UnmapMemory(view_);
    memory_->CloseMemory();
}

void TVisualisationOutput::Write(const TBassFunctions &bass, HCHANNEL channel)
{
    if (view_ == nullptr)
        return;
    DWORD rate = 0;
    bass.BASS_ChannelGetAttributes(channel, &rate, nullptr, nullptr);
    PutUint32(view_, rate);
    PutUint32(view_ + 4, 2);

    // Zeroed first, so that a request that fills nothing leaves zeros rather than the previous
    // call's data.
    magnitudes_.fill(0);
    samples_.fill(0);
    bass.BASS_ChannelGetData(channel, magnitudes_.data(), BASS_DATA_FFT2048);
    for (std::size_t j = 0; j < SpectrumBytes; ++j) {
        const std::uint8_t byte = SpectrumByte(magnitudes_[j]);
        view_[SpectrumOffset + j] = byte;
        view_[SpectrumOffset + SpectrumBytes + j] = byte;
    }

    // The waveform is the high byte of one sample in each group of frames:
    // every second sample of 8-bit or mono data, every second left sample of
    // 16-bit stereo data, split between the two parts.
    const DWORD flags = bass.BASS_ChannelGetFlags(channel);
    const bool narrow = (flags & (BASS_SAMPLE_8BITS | BASS_SAMPLE_MONO)) != 0;
    bass.BASS_ChannelGetData(channel, samples_.data(), narrow ? NarrowSampleBytes : WideSampleBytes);
    std::uint8_t *first = view_ + WaveformOffset;
    std::uint8_t *second = first + SpectrumBytes;
    for (std::size_t j = 0; j < SpectrumBytes; ++j) {
        first[j] = narrow ? samples_[4 * j + 1] : samples_[8 * j + 1];
        second[j] = narrow ? samples_[4 * j + 1] : samples_[8 * j + 5];
    }
    memory_->NotifyTarget(10, SharedBlockSize);
}

} // namespace olvex::engine
