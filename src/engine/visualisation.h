// The player's visualisation output: 25 band levels with falling peaks from
// the spectrum of what is heard, and a shared block with a larger spectrum
// and a piece of the waveform for the external visualisation program
// "RorUdi".
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "bass.h"
#include "engine/player_types.h"

namespace olvex::ipc {
class TAppExec;
class TqelSharedMemory;
} // namespace olvex::ipc

namespace olvex::engine {

struct TBassFunctions;

// How often the band levels are renewed while a listener is assigned, in ms.
inline constexpr std::uint32_t VisualisationInterval = 33;

// The highest spectrum bin of each band. Band 0 starts at bin 1 (bin 0, the
// constant part, is never used); every other band starts after the previous
// band's limit.
inline constexpr std::array<std::uint16_t, BandCount> BandUpperLimits = {
    1, 2, 3, 6, 12, 18, 24, 30, 36, 42, 48, 54, 60, 66, 72, 78, 84, 90, 96, 102, 108, 120, 132, 156, 180};

// The magnitudes a 512-point spectrum request fills.
inline constexpr std::size_t SpectrumBins = 256;

// New levels from `spectrum` (at least bins 0..180): each band's highest
// magnitude, weighted more for higher bands, becomes its level when it is
// higher; otherwise the level falls by 2 (not below that new value).
void UpdateBandLevels(const float *spectrum, TBandOut &levels);

// The shared block: share name, size and the title of the reader's window.
inline constexpr const char *SharedBlockName = "qelSharedMemory1";
inline constexpr std::uint32_t SharedBlockSize = 2312;
inline constexpr const char *VisualisationProgramTitle = "RorUdi";

// The launcher and the shared block towards the visualisation program.
// Creating it opens the block and maps it (the view stays null when the block
// cannot be had, for instance because another player holds it). Thread: the
// player's thread.
class TVisualisationOutput {
public:
    TVisualisationOutput();
    ~TVisualisationOutput();
    TVisualisationOutput(const TVisualisationOutput &) = delete;
    TVisualisationOutput &operator=(const TVisualisationOutput &) = delete;

    bool Mapped() const { return view_ != nullptr; }

    // Fills the block from `channel` (its rate, a 2048-point spectrum and the
    // sample data being heard) and notifies the reader. Nothing when the
    // block is not mapped. Fixed work; nothing is allocated.
    void Write(const TBassFunctions &bass, HCHANNEL channel);

private:
    std::unique_ptr<ipc::TAppExec> launcher_; // kept for a host that starts the reader
    std::unique_ptr<ipc::TqelSharedMemory> memory_;
    std::uint8_t *view_ = nullptr;
    std::array<float, 2049> magnitudes_{}; // a 2048-point request fills 1024
    std::array<std::uint8_t, 4608> samples_{};
};

} // namespace olvex::engine
