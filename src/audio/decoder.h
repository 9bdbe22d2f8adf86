// The decoders behind file streams. A channel pulls 16-bit PCM from one of
// these on the mixer thread (under the channel's lock); module music and the
// add-on's streams plug in as further decoders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace olvex::audio {

struct PcmFormat {
    uint32_t rate = 0;
    uint32_t channels = 0; // 1 or 2
};

class Decoder {
public:
    virtual ~Decoder() = default;
    virtual PcmFormat format() const = 0;
    // Exact length in frames.
    virtual int64_t length() const = 0;
    // Reads up to `frames` interleaved 16-bit frames; 0 means the end (or an
    // unrecoverable decoding error, which ends the stream the same way).
    virtual size_t read(int16_t *out, size_t frames) = 0;
    // Moves so that the next frame read is `frame` (0..length).
    virtual bool seek(int64_t frame) = 0;
};

// Why a file could not be opened as a stream, in the library's error codes.
struct OpenResult {
    std::unique_ptr<Decoder> decoder;
    int error = 0;
};

OpenResult open_mpeg_decoder(const std::string &path);
OpenResult open_vorbis_decoder(const std::string &path);
OpenResult open_sndfile_decoder(const std::string &path);

// Module music rendered at `rate`, with the number of orders (patterns in
// its play list).
struct OpenedMusic {
    std::unique_ptr<Decoder> decoder;
    uint32_t orders = 0;
    int error = 0;
};
OpenedMusic open_music_decoder(const std::string &path, uint32_t rate);

// Picks the decoder from the file's first bytes: Ogg, RIFF/other containers
// libsndfile reads, ASF (left to the WMA add-on), and MPEG audio otherwise.
OpenResult open_file_decoder(const std::string &path);

} // namespace olvex::audio
