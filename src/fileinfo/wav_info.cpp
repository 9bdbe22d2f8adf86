#include "fileinfo/wav_info.h"

#include "fileinfo/byte_source.h"

#include <cstring>

const std::array<const char *, 3> WAVModeNames = {"Unknown", "Mono", "Stereo"};

namespace {

constexpr size_t HeaderSize = 44;

} // namespace

void TWavInfo::Reset() { *this = TWavInfo(); }

bool TWavInfo::ReadFromFile(const std::string &fileName)
{
    TFileSource file(fileName);
    if (!file.IsOpen()) {
        Reset();
        return false;
    }
    return ReadFromSource(file);
}

bool TWavInfo::ReadFromSource(TByteSource &source)
{
    Reset();
    uint8_t h[HeaderSize];
    if (!source.ReadExactAt(0, h, HeaderSize))
        return false;
    // Every field is taken at its place in the canonical layout; the chunk
    // list is not walked.
    const uint16_t channels = GetU16LE(h + 22);
    if (std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVE", 4) != 0 || std::memcmp(h + 12, "fmt ", 4) != 0 ||
        (channels != 1 && channels != 2))
        return true;
    valid_ = true;
    channelCount_ = static_cast<uint8_t>(channels);
    sampleRate_ = static_cast<uint16_t>(GetU32LE(h + 24));
    bitsPerSample_ = static_cast<uint8_t>(GetU16LE(h + 34));
    fileSize_ = GetU32LE(h + 4) + 8;
    return true;
}

double TWavInfo::Duration() const
{
    // A header may state a sample rate or sample size of 0: no play time then.
    if (!valid_ || sampleRate_ == 0 || bitsPerSample_ == 0)
        return 0;
    const uint32_t audioBytes = fileSize_ - 44;
    return double(audioBytes) * 8 / sampleRate_ / bitsPerSample_ / channelCount_;
}
