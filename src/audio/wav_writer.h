// A 16-bit stereo WAV file written as audio arrives. Audio is written in
// blocks of a few hundred milliseconds and the header's sizes are brought up
// to date after each block, so the file on disk is always a complete WAV file,
// also when the process ends without closing it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace olvex::audio {

class WavWriter {
public:
    // Creates (truncates) the file; valid() tells whether that worked.
    WavWriter(const std::string &path, uint32_t rate);
    ~WavWriter();
    WavWriter(const WavWriter &) = delete;
    WavWriter &operator=(const WavWriter &) = delete;

    bool valid() const { return fd_ >= 0; }
    void append(const int16_t *frames, size_t count);

private:
    void write_pending();

    int fd_ = -1;
    std::vector<int16_t> pending_;
    uint64_t data_bytes_ = 0;
};

} // namespace olvex::audio
