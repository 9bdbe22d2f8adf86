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
    sampleRate_ = GetU32LE(h + 24);
    bitsPerSample_ = static_cast<uint8_t>(GetU16LE(h + 34));
    // A writer that cannot seek back (a pipe, a recorder that was cut off)
    // leaves the RIFF size 0 or 0xFFFFFFFF; a size below the header's own
    // is as meaningless. A file of 4 GiB or more cannot state its size at all.
    const uint32_t riffSize = GetU32LE(h + 4);
    fileSize_ = riffSize == 0xFFFFFFFF || riffSize < HeaderSize - 8 ? source.Size() : int64_t(riffSize) + 8;
    return true;
}

double TWavInfo::Duration() const
{
    // A header may state a sample rate or sample size of 0: no play time then.
    if (!valid_ || sampleRate_ == 0 || bitsPerSample_ == 0)
        return 0;
    // Never negative: a RIFF size too small for the header is not taken.
    const int64_t audioBytes = fileSize_ - int64_t(HeaderSize);
    return double(audioBytes) * 8 / sampleRate_ / bitsPerSample_ / channelCount_;
}
