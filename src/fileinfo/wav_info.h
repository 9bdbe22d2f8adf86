// Channel count, sample rate, sample size and play time from the canonical
// 44-byte header of a RIFF WAVE file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class TByteSource;

// Indexed by channel count 0..2.
extern const std::array<const char *, 3> WAVModeNames;

class TWavInfo {
public:
    TWavInfo() = default;

    void Reset();
    // True when the 44 header bytes could be read, whether or not they are valid.
    bool ReadFromFile(const std::string &fileName);
    // The same on any byte source (tests and fuzzing read from memory).
    bool ReadFromSource(TByteSource &source);

    double Duration() const;

    bool Valid() const { return valid_; }
    uint8_t ChannelCount() const { return channelCount_; }
    // All 32 bits of the header's rate: 96 kHz and more are common.
    uint32_t SampleRate() const { return sampleRate_; }
    uint8_t BitsPerSample() const { return bitsPerSample_; }
    // The RIFF chunk size + 8; the file's own size when the RIFF size is one
    // a streaming writer leaves behind (0 or 0xFFFFFFFF) or too small for
    // the header itself.
    int64_t FileSize() const { return fileSize_; }

private:
    bool valid_ = false;
    uint8_t channelCount_ = 0;
    uint32_t sampleRate_ = 0;
    uint8_t bitsPerSample_ = 0;
    int64_t fileSize_ = 0;
};
