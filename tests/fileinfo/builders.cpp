/*
 * Builds the byte vectors for test files by joining small pieces with operator+. Helpers give
 * text, zero padding and little- or big-endian integers, and each format builder joins them into
 * headers, frames, pages or objects. Larger builders call smaller ones: OggVorbisFile joins
 * OggPage results that carry VorbisIdentification and a comment packet, and AsfFile wraps two
 * property objects and any tag objects in AsfHeader. Sizes and counts come from the bytes actually
 * joined, unless an optional stated value replaces them. TempDir owns a randomly named folder
 * under the system temp directory, writes files into it and removes the folder and its contents
 * when destroyed.
 */
#include "builders.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <random>
#include <stdexcept>

namespace fixtures {

// Takes the left side by value and appends the right side to it, so a chain a + b + c gives the
// bytes of each in order.
Bytes operator+(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes &operator+=(Bytes &a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Copies each character of the view as one byte and adds no terminator; NULs inside the view's
// length are kept.
Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes Zeros(size_t count) { return Bytes(count, 0); }

Bytes Repeat(uint8_t byte, size_t count) { return Bytes(count, byte); }

// Low byte first: U16LE(0x1234) gives 34 12.
Bytes U16LE(uint16_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }

Bytes U32LE(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

// Most significant byte first: U32BE(0x0F) gives 00 00 00 0F, the order the Xing and VBRI fields
// below use.
Bytes U32BE(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

// Low 32 bits first, each half little-endian, so all eight bytes run from least to most
// significant.
Bytes U64LE(uint64_t v) { return U32LE(uint32_t(v)) + U32LE(uint32_t(v >> 32)); }

Bytes Utf16(std::u16string_view text, bool bigEndian)
{
    Bytes out;
    // Each code unit is split through U16LE and its two bytes are swapped for big-endian;
    // surrogate pairs are written as their two units, so u"\U0001F3B5" gives four bytes.
    for (const char16_t unit : text) {
        const Bytes le = U16LE(unit);
        out.push_back(bigEndian ? le[1] : le[0]);
        out.push_back(bigEndian ? le[0] : le[1]);
    }
    return out;
}

Bytes Sized(Bytes bytes, size_t size)
{
    // resize pads with zeros when size is larger and drops the tail when it is smaller:
    // Sized(Text("Xing!"), 4) gives "Xing".
    bytes.resize(size, 0);
    return bytes;
}

// ---- MPEG audio ----

Bytes MpegFrameHeader(const MpegHeader &h)
{
    // Byte 0 and the top three bits of byte 1 are all ones; byte 1 then holds version in bits 4-3,
    // layer in bits 2-1 and a set lowest bit; byte 2 holds the bit-rate index, the sample-rate
    // index and the padding bit; byte 3 holds mode and emphasis. The MpegHeader defaults give FF
    // FB 90 00. Fields are not masked, so a value wider than its field spills into the next one.
    return {0xFF, uint8_t(0xE0 | h.version << 3 | h.layer << 1 | 1),
            uint8_t(h.bitRateIndex << 4 | h.sampleRateIndex << 2 | (h.padding ? 2 : 0)),
            uint8_t(h.mode << 6 | h.emphasis)};
}

Bytes MpegFrame(const MpegHeader &header, size_t length, const Bytes &body)
{
    // The body follows the four header bytes, and Sized pads with zeros up to length or cuts a
    // longer body, so the result is always exactly length bytes.
    return Sized(MpegFrameHeader(header) + body, length);
}

Bytes MpegFrames(const MpegHeader &header, size_t length, size_t count)
{
    Bytes out;
    // count identical frames back to back, count * length bytes in all: MpegFrames(MpegHeader{},
    // 417, 2) is 834 bytes.
    for (size_t i = 0; i < count; ++i)
        out += MpegFrame(header, length);
    return out;
}

Bytes XingHeader(uint32_t frames, uint32_t bytes, uint8_t quality, std::string_view encoder)
{
    // After "Xing" come the flags word 0x0F, the frame count, the byte count, 100 zero bytes and
    // the quality widened to 32 bits, all big-endian, then the encoder name padded or cut to 8
    // bytes: 4+4+4+4+100+4+8 = 128 bytes.
    Bytes h = Text("Xing") + U32BE(0x0F) + U32BE(frames) + U32BE(bytes) + Zeros(100) + U32BE(quality);
    return h + Sized(Text(encoder), 8);
}

Bytes VbriHeader(uint32_t frames, uint32_t bytes, uint8_t quality)
{
    // The 0x0100 field is little-endian while the counts are big-endian, and the byte count comes
    // before the frame count, the reverse of XingHeader's order: 4+2+3+1+4+4+8 = 26 bytes.
    return Text("VBRI") + U16LE(0x0100) + Zeros(3) + Bytes{quality} + U32BE(bytes) + U32BE(frames) + Zeros(8);
}

Bytes MpegFrameWith(const MpegHeader &header, size_t length, size_t distance, const Bytes &vbrHeader)
{
    // The header is padded with zeros to distance bytes, so vbrHeader starts at that offset from
    // the frame's first byte. A distance below 4 cuts the header itself. The whole frame is then
    // padded or cut to length.
    return Sized(Sized(MpegFrameHeader(header), distance) + vbrHeader, length);
}

// ---- ID3 ----

Bytes Id3v1(const Id3v1Fields &f)
{
    // 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128 bytes. Longer fields are cut and shorter ones padded
    // with zeros. The comment is taken as raw bytes, so a test can place any value in its last two
    // bytes.
    return Text("TAG") + Sized(Text(f.title), 30) + Sized(Text(f.artist), 30) + Sized(Text(f.album), 30) +
        Sized(Text(f.year), 4) + Sized(f.comment, 30) + Bytes{f.genre};
}

namespace {

// Seven bits per byte with the top bit clear: 200 becomes 00 00 01 48. Values of 2^28 or more lose
// their high bits.
Bytes Synchsafe(uint32_t v)
{
    return {uint8_t(v >> 21 & 0x7F), uint8_t(v >> 14 & 0x7F), uint8_t(v >> 7 & 0x7F), uint8_t(v & 0x7F)};
}

} // namespace

Bytes Id3v2Frame(uint8_t version, std::string_view id, const Bytes &data, uint8_t secondFlags,
                 std::optional<uint32_t> statedSize)
{
    // A stated size can differ from the data, but the data is still appended in full, so the
    // frame's real length and its declared length disagree.
    const uint32_t size = statedSize.value_or(uint32_t(data.size()));
    // Version 2 frames have a 3-byte big-endian size and no flags, a 6-byte header when id has
    // three characters; the id is written as given, with no length check.
    if (version == 2)
        return Text(id) + Bytes{uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)} + data;
    // Any version other than 2 gets a 4-byte size, synchsafe only for version 4, then a zero first
    // flag byte and secondFlags: a 10-byte header for a four-character id.
    const Bytes sizeBytes = version == 4 ? Synchsafe(size) : U32BE(size);
    return Text(id) + sizeBytes + Bytes{0, secondFlags} + data;
}

Bytes Id3v2TextFrame(uint8_t version, std::string_view id, uint8_t encoding, const Bytes &text)
{
    // The encoding byte is placed before the text and counted in the frame size; the text is
    // neither converted nor terminated.
    return Id3v2Frame(version, id, Bytes{encoding} + text);
}

Bytes Id3v2Tag(uint8_t version, const Bytes &body, uint8_t flags, std::optional<std::array<uint8_t, 4>> sizeBytes)
{
    // The size covers the body only, not the 10-byte header. sizeBytes replaces all four bytes as
    // given, so values that are not synchsafe or do not match the body can be written.
    Bytes size = Synchsafe(uint32_t(body.size()));
    if (sizeBytes)
        size.assign(sizeBytes->begin(), sizeBytes->end());
    // "ID3", the major version, a zero revision byte and the flags byte make up the first six
    // header bytes.
    return Text("ID3") + Bytes{version, 0, flags} + size + body;
}

// ---- Ogg Vorbis ----

Bytes OggPage(uint64_t granule, const Bytes &body, uint8_t segmentCount, uint8_t headerType)
{
    // Lacing values: each segment but the last takes up to 255 bytes of the body and the last
    // takes at most 254, so a 300-byte body in 2 segments gives 255 and 45. Segments past the end
    // of the body get 0, and body bytes beyond what the segments cover are still appended.
    Bytes segments;
    size_t left = body.size();
    for (uint8_t i = 0; i < segmentCount; ++i) {
        const size_t piece = i + 1 == segmentCount ? std::min<size_t>(left, 254) : std::min<size_t>(left, 255);
        segments.push_back(uint8_t(piece));
        left -= piece;
    }
    // After "OggS" come a zero version byte, headerType, the granule position, serial number 1,
    // and zero sequence number and checksum, then the segment count, the lacing values and the
    // body.
    return Text("OggS") + Bytes{0, headerType} + U64LE(granule) + U32LE(1) + U32LE(0) + U32LE(0) + Bytes{segmentCount} +
        segments + body;
}

Bytes VorbisIdentification(uint8_t channels, uint32_t sampleRate, int32_t nominalBitRate)
{
    // Packet type 1 and "vorbis", version 0, channels, sample rate, then maximum, nominal and
    // minimum bit rates with the nominal one stored as its two's-complement bits, then two closing
    // bytes: 30 bytes in all.
    return Bytes{1} + Text("vorbis") + U32LE(0) + Bytes{channels} + U32LE(sampleRate) + U32LE(0) +
        U32LE(uint32_t(nominalBitRate)) + U32LE(0) + Bytes{0xB8, 1};
}

Bytes VorbisComments(std::string_view vendor, const std::vector<std::string> &comments,
                     std::optional<uint32_t> statedCount)
{
    // Packet type 3 and "vorbis", the vendor after its 32-bit length, then the comment count,
    // which statedCount can set above or below the number of comments that follow.
    Bytes out = Bytes{3} + Text("vorbis") + U32LE(uint32_t(vendor.size())) + Text(vendor) +
        U32LE(statedCount.value_or(uint32_t(comments.size())));
    for (const std::string &comment : comments)
        out += U32LE(uint32_t(comment.size())) + Text(comment);
    // A single byte 1 follows the last comment.
    return out + Bytes{1};
}

Bytes OggVorbisFile(uint8_t channels, uint32_t sampleRate, int32_t nominalBitRate, const Bytes &commentPacket,
                    uint64_t lastGranule, size_t audioBytes, const Bytes &id3v2)
{
    // The identification page has headerType 2 and the last page has headerType 4 and lastGranule.
    // The comment page gets one segment per 255 bytes plus one: a 600-byte packet gives 600 / 255
    // + 1 = 3. The 0x55 filler sits bare between pages, and any ID3v2 bytes come first.
    return id3v2 + OggPage(0, VorbisIdentification(channels, sampleRate, nominalBitRate), 1, 2) +
        OggPage(0, commentPacket, uint8_t(std::max<size_t>(1, commentPacket.size() / 255 + 1))) +
        Repeat(0x55, audioBytes) + OggPage(lastGranule, Repeat(0x55, 200), 1, 4);
}

// ---- ASF ----

Bytes AsfGuid(uint32_t a, uint16_t b, uint16_t c, uint64_t d)
{
    // The first three fields are little-endian and the eight bytes of d follow most significant
    // first, the mixed order in which ASF stores GUIDs.
    Bytes out = U32LE(a) + U16LE(b) + U16LE(c);
    for (int i = 7; i >= 0; --i)
        out.push_back(uint8_t(d >> (8 * i)));
    return out;
}

Bytes AsfHeaderGuid() { return AsfGuid(0x75B22630, 0x668E, 0x11CF, 0xA6D900AA0062CE6C); }

Bytes AsfObject(const Bytes &guid, const Bytes &payload, std::optional<uint64_t> statedSize)
{
    // An object's size counts its 16-byte GUID and 8-byte size field as well as the payload, hence
    // 24 + payload. statedSize overrides it without changing what is written.
    return guid + U64LE(statedSize.value_or(24 + payload.size())) + payload;
}

Bytes AsfHeader(const std::vector<Bytes> &objects, std::optional<uint32_t> statedCount)
{
    Bytes body;
    for (const Bytes &object : objects)
        body += object;
    // The header's size adds 30 bytes to the objects: GUID 16, size 8, count 4 and the two bytes
    // 1, 2. statedCount replaces the object count with any value.
    return AsfHeaderGuid() + U64LE(30 + body.size()) + U32LE(statedCount.value_or(uint32_t(objects.size()))) +
        Bytes{1, 2} + body;
}

// The object is 24 + 80 = 104 bytes.
Bytes AsfFileProperties(uint32_t maxBitRate)
{
    // The maximum bit rate stands 100 bytes into the object (76 into its payload).
    return AsfObject(AsfGuid(0x8CABDCA1, 0xA947, 0x11CF, 0x8EE400C00C205365), Zeros(76) + U32LE(maxBitRate));
}

Bytes AsfStreamProperties(uint16_t channels, uint32_t sampleRate, uint32_t byteRate)
{
    // The audio format starts 78 bytes into the object; its channels 80.
    const Bytes format = U16LE(0x161) + U16LE(channels) + U32LE(sampleRate) + U32LE(byteRate) + U16LE(4096) + U16LE(16);
    // The format is 2+2+4+4+2+2 = 16 bytes after 54 zeros, so the object is 24 + 70 = 94 bytes.
    return AsfObject(AsfGuid(0xB7DC0791, 0xA9B7, 0x11CF, 0x8EE600C00C205365), Zeros(54) + format);
}

Bytes AsfContentDescription(std::u16string_view title, std::u16string_view author, std::u16string_view copyright,
                            std::u16string_view description, std::u16string_view rating)
{
    Bytes lengths, strings;
    for (const std::u16string_view s : {title, author, copyright, description, rating}) {
        const Bytes encoded = Utf16(s);
        lengths += U16LE(uint16_t(encoded.size()));
        strings += encoded;
    }
    return AsfObject(AsfGuid(0x75B22633, 0x668E, 0x11CF, 0xA6D900AA0062CE6C), lengths + strings);
}

AsfDescriptor AsfStringDescriptor(std::u16string name, std::u16string_view value)
{
    // A two-byte zero ends the value and is counted in its length.
    return {std::move(name), 0, Utf16(value) + Bytes{0, 0}};
}

Bytes AsfExtendedContentDescription(const std::vector<AsfDescriptor> &descriptors)
{
    // The descriptor count comes first. Each descriptor then has its name length and name, which
    // also ends in two zero bytes, its type, and its value length and value, all lengths in bytes.
    Bytes payload = U16LE(uint16_t(descriptors.size()));
    for (const AsfDescriptor &d : descriptors) {
        const Bytes name = Utf16(d.name) + Bytes{0, 0};
        payload += U16LE(uint16_t(name.size())) + name + U16LE(d.type) + U16LE(uint16_t(d.value.size())) + d.value;
    }
    return AsfObject(AsfGuid(0xD2D0A440, 0xE307, 0x11D2, 0x97F000A0C95EA850), payload);
}

Bytes AsfFile(const std::vector<Bytes> &tagObjects, uint16_t channels, uint32_t sampleRate)
{
    // File and stream properties always come first, then the tag objects in order, so the header's
    // count is 2 plus the number of tag objects.
    std::vector<Bytes> objects = {AsfFileProperties(128000), AsfStreamProperties(channels, sampleRate, 16000)};
    objects.insert(objects.end(), tagObjects.begin(), tagObjects.end());
    return AsfHeader(objects);
}

// ---- RIFF WAVE ----

Bytes RiffHeader(uint16_t channels, uint32_t sampleRate, uint16_t bitsPerSample, uint32_t riffSize, uint16_t formatTag)
{
    // Block align is the bytes per sample frame: 2 channels of 16 bits give 4, and the byte rate
    // written is 44100 * 4 = 176400.
    const uint16_t blockAlign = uint16_t(channels * bitsPerSample / 8);
    // The fmt chunk is fixed at 16 bytes, and the data size is riffSize - 36, the 44-byte header
    // less the 8 bytes the RIFF size leaves out. Below 36 the uint32_t subtraction wraps: a
    // riffSize of 0 states a data size of 4294967260.
    return Text("RIFF") + U32LE(riffSize) + Text("WAVE") + Text("fmt ") + U32LE(16) + U16LE(formatTag) +
        U16LE(channels) + U32LE(sampleRate) + U32LE(sampleRate * blockAlign) + U16LE(blockAlign) +
        U16LE(bitsPerSample) + Text("data") + U32LE(riffSize - 36);
}

// ---- files ----

TempDir::TempDir()
{
    std::random_device random;
    // A random number in the name keeps TempDir objects that exist at the same time from sharing a
    // folder, short of a collision.
    path_ = std::filesystem::temp_directory_path() / ("olvex-fileinfo-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir()
{
    // The error_code overload keeps the destructor from throwing; a folder that cannot be removed
    // is left behind.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string &name, const Bytes &bytes) const
{
    const std::filesystem::path file = path_ / name;
    // The default output mode truncates an earlier file of the same name, so tests that write "t"
    // in a loop replace its contents. A failure to open or write shows in the stream state and
    // becomes an exception.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
    return file.string();
}

std::string TempDir::WriteSparse(const std::string &name, const Bytes &head, uint64_t size, const Bytes &tail) const
{
    // head is written first. resize_file then extends the file to size, leaving a hole, or cuts
    // head if size is smaller. The read-write stream keeps the existing bytes while tail
    // overwrites the last tail.size() of them.
    const std::string file = Write(name, head);
    std::filesystem::resize_file(file, size);
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(std::streamoff(size - tail.size()));
    out.write(reinterpret_cast<const char *>(tail.data()), std::streamsize(tail.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file);
    return file;
}

} // namespace fixtures
