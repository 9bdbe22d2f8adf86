// Byte builders for the small files the file-information tests read: MPEG
// frames with Xing and VBRI headers, ID3v1 and ID3v2 tags, Ogg pages with
// Vorbis headers, ASF header objects and RIFF headers. Sizes and counts
// that the formats derive can be overridden to build damaged files.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fixtures {

using Bytes = std::vector<uint8_t>;

Bytes operator+(Bytes a, const Bytes &b);
Bytes &operator+=(Bytes &a, const Bytes &b);
Bytes Text(std::string_view text);
Bytes Zeros(size_t count);
Bytes Repeat(uint8_t byte, size_t count);
Bytes U16LE(uint16_t value);
Bytes U32LE(uint32_t value);
Bytes U32BE(uint32_t value);
Bytes U64LE(uint64_t value);
// UTF-16 code units, little- or big-endian.
Bytes Utf16(std::u16string_view text, bool bigEndian = false);
// Pads or cuts to exactly `size` bytes.
Bytes Sized(Bytes bytes, size_t size);

// ---- MPEG audio ----
struct MpegHeader {
    uint8_t version = 3; // MPEG-1
    uint8_t layer = 1;   // Layer III
    uint8_t bitRateIndex = 9;
    uint8_t sampleRateIndex = 0;
    bool padding = false;
    uint8_t mode = 0; // stereo
    uint8_t emphasis = 0;
};
Bytes MpegFrameHeader(const MpegHeader &header);
// A frame of `length` bytes: the header, then `body`, then zeros.
Bytes MpegFrame(const MpegHeader &header, size_t length, const Bytes &body = {});
Bytes MpegFrames(const MpegHeader &header, size_t length, size_t count);
// A Xing header as it stands in a frame's body (from its "Xing").
Bytes XingHeader(uint32_t frames, uint32_t bytes, uint8_t quality = 0, std::string_view encoder = "LAME3.99");
Bytes VbriHeader(uint32_t frames, uint32_t bytes, uint8_t quality = 0);
// A frame whose body holds `vbrHeader` at `distance` from the frame's start.
Bytes MpegFrameWith(const MpegHeader &header, size_t length, size_t distance, const Bytes &vbrHeader);

// ---- ID3 ----
struct Id3v1Fields {
    std::string title{}, artist{}, album{}, year{};
    Bytes comment{}; // up to 30 bytes, placed at offset 97
    uint8_t genre = 255;
};
Bytes Id3v1(const Id3v1Fields &fields);
// A frame for the given major version (2: 3-character identifiers and
// 6-byte headers; 3: plain 32-bit sizes; 4: synchsafe sizes).
Bytes Id3v2Frame(uint8_t version, std::string_view id, const Bytes &data, uint8_t secondFlags = 0,
                 std::optional<uint32_t> statedSize = {});
// A text frame: the encoding byte, then the text as given.
Bytes Id3v2TextFrame(uint8_t version, std::string_view id, uint8_t encoding, const Bytes &text);
// A tag holding `body` (frames and padding); the size is synchsafe unless stated.
Bytes Id3v2Tag(uint8_t version, const Bytes &body, uint8_t flags = 0,
               std::optional<std::array<uint8_t, 4>> sizeBytes = {});

// ---- Ogg Vorbis ----
Bytes OggPage(uint64_t granule, const Bytes &body, uint8_t segmentCount = 1, uint8_t headerType = 0);
Bytes VorbisIdentification(uint8_t channels, uint32_t sampleRate, int32_t nominalBitRate);
Bytes VorbisComments(std::string_view vendor, const std::vector<std::string> &comments,
                     std::optional<uint32_t> statedCount = {});
// Identification page, comment page, `audioBytes` of filler and a last page
// with the given granule position; optionally behind an ID3v2 tag.
Bytes OggVorbisFile(uint8_t channels, uint32_t sampleRate, int32_t nominalBitRate, const Bytes &commentPacket,
                    uint64_t lastGranule, size_t audioBytes = 4000, const Bytes &id3v2 = {});

// ---- ASF (WMA) ----
Bytes AsfGuid(uint32_t a, uint16_t b, uint16_t c, uint64_t d);
Bytes AsfHeaderGuid();
Bytes AsfObject(const Bytes &guid, const Bytes &payload, std::optional<uint64_t> statedSize = {});
Bytes AsfHeader(const std::vector<Bytes> &objects, std::optional<uint32_t> statedCount = {});
Bytes AsfFileProperties(uint32_t maxBitRate);
Bytes AsfStreamProperties(uint16_t channels, uint32_t sampleRate, uint32_t byteRate);
Bytes AsfContentDescription(std::u16string_view title, std::u16string_view author, std::u16string_view copyright,
                            std::u16string_view description, std::u16string_view rating);
struct AsfDescriptor {
    std::u16string name;
    uint16_t type = 0; // 0: UTF-16 string
    Bytes value;
};
AsfDescriptor AsfStringDescriptor(std::u16string name, std::u16string_view value);
Bytes AsfExtendedContentDescription(const std::vector<AsfDescriptor> &descriptors);
// A plausible stream: 2 channels, 44100 Hz, 16000 bytes/s, 128 kbit/s at most.
Bytes AsfFile(const std::vector<Bytes> &tagObjects = {}, uint16_t channels = 2, uint32_t sampleRate = 44100);

// ---- RIFF WAVE ----
Bytes RiffHeader(uint16_t channels, uint32_t sampleRate, uint16_t bitsPerSample, uint32_t riffSize,
                 uint16_t formatTag = 1);

// A temporary folder removed with the object; files are written into it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    std::string Write(const std::string &name, const Bytes &bytes) const;
    // A file of `size` bytes that holds `head` at its start and `tail` at its
    // end, with a hole between them: files of gigabytes that take no disk.
    std::string WriteSparse(const std::string &name, const Bytes &head, uint64_t size, const Bytes &tail = {}) const;
    std::string Path(const std::string &name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

} // namespace fixtures
