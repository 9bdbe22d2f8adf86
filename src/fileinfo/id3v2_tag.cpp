#include "fileinfo/id3v2_tag.h"

#include "fileinfo/byte_source.h"
#include "fileinfo/text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace {

constexpr size_t HeaderSize = 10;
constexpr uint8_t FooterFlag = 0x10;
constexpr uint8_t ExtendedHeaderFlag = 0x40;
// Only the start of a frame is read; pictures and other large frames are
// passed over by position.
constexpr size_t FrameTextSize = 500;
constexpr size_t FrameCount = 16;

enum FrameIndex : size_t {
    ftTitle,
    ftArtist,
    ftAlbum,
    ftTrack,
    ftYear,
    ftGenre,
    ftComment,
    ftComposer,
    ftEncoder,
    ftRights,
    ftLanguage,
    ftLink,
    ftRecordingDate,
    ftOriginalArtist,
    ftContentGroup,
    ftOriginalAlbum,
};

constexpr std::array<std::string_view, FrameCount> FrameIDs = {
    "TIT2", "TPE1", "TALB", "TRCK", "TYER", "TCON", "COMM", "TCOM",
    "TENC", "TCOP", "TLAN", "WXXX", "TDRC", "TOPE", "TIT1", "TOAL",
};
constexpr std::array<std::string_view, FrameCount> FrameIDsV22 = {
    "TT2", "TP1", "TAL", "TRK", "TYE", "TCO", "COM", "TCM", "TEN", "TCR", "TLA", "WXX", "TOR", "TOA", "TT1", "TOT",
};

enum TextEncoding : uint8_t { teLatin1 = 0, teUtf16 = 1, teUtf16BE = 2, teUtf8 = 3 };

using FrameTexts = std::array<std::string, FrameCount>;

bool IsUtf16(uint8_t encoding) { return encoding == teUtf16 || encoding == teUtf16BE; }

// Reads the units that follow the encoding byte up to a zero unit. A leading
// byte-order mark sets the byte order and is dropped; without one the order
// is the encoding's own (little-endian for 1, big-endian for 2).
std::u16string Utf16Units(std::string_view bytes, bool bigEndian)
{
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    std::u16string units;
    size_t i = 0;
    if (bytes.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) {
        bigEndian = byte(0) == 0xFE;
        i = 2;
    }
    for (; i + 1 < bytes.size(); i += 2) {
        const auto unit = static_cast<char16_t>(bigEndian ? byte(i) << 8 | byte(i + 1) : byte(i + 1) << 8 | byte(i));
        if (unit == 0)
            break;
        units += unit;
    }
    return units;
}

// A frame text (encoding byte first) as UTF-8, trimmed of spaces and
// controls at both ends.
std::string DecodeText(std::string_view text)
{
    if (text.empty())
        return {};
    const auto encoding = static_cast<uint8_t>(text[0]);
    if (IsUtf16(encoding))
        return Utf16ToUtf8(TrimControl(Utf16Units(text.substr(1), encoding == teUtf16BE)));
    // The encoding byte and the zero padding are among the trimmed characters.
    return EightBitToUtf8(TrimControl(text));
}

// The part of a comment or link frame after its content description: the
// encoding byte, the language code (comments only) and the description with
// its terminator are passed over.
std::string_view TextAfterDescription(std::string_view text, bool withLanguage)
{
    const bool utf16 = IsUtf16(static_cast<uint8_t>(text[0]));
    std::string_view rest = text.substr(std::min(text.size(), size_t(withLanguage ? 4 : 1)));
    // A UTF-16 terminator is a whole zero unit: searching it at unit
    // boundaries only keeps "A" (41 00) followed by its terminator (00 00)
    // from being split in the middle of the terminator.
    const size_t step = utf16 ? 2 : 1;
    for (size_t i = 0; i + step <= rest.size(); i += step) {
        if (rest[i] == 0 && rest[i + step - 1] == 0)
            return rest.substr(i + step);
    }
    return rest.substr(std::min(rest.size(), step - 1));
}

std::string ExtractText(std::string_view text, bool withLanguage)
{
    if (text.empty())
        return {};
    std::string encodedRest(1, text[0]);
    encodedRest += TextAfterDescription(text, withLanguage);
    return DecodeText(encodedRest);
}

// A user link's URL is always 8-bit text, whatever encoding its description has.
std::string ExtractLink(std::string_view text)
{
    if (text.empty())
        return {};
    return EightBitToUtf8(TrimControl(TextAfterDescription(text, false)));
}

std::string TrackPart(const std::string &trackString) { return trackString.substr(0, trackString.find('/')); }

// Numeric references such as "(17)" or "(4)(17)" before the genre's name are dropped.
std::string GenreName(const std::string &genre)
{
    const size_t close = genre.rfind(')');
    return close == std::string::npos ? genre : genre.substr(close + 1);
}

uint32_t SynchsafeSize(const uint8_t *bytes)
{
    return uint32_t(bytes[0] & 0x7F) << 21 | uint32_t(bytes[1] & 0x7F) << 14 | uint32_t(bytes[2] & 0x7F) << 7 |
        (bytes[3] & 0x7F);
}

class TFrameScan {
public:
    TFrameScan(TByteSource &source, const uint8_t *header, int64_t tagSize)
        : source_(source), version_(header[3]), flags_(header[5]), tagSize_(tagSize)
    {
    }

    FrameTexts Run()
    {
        FrameTexts texts;
        int64_t position = HeaderSize + ExtendedHeaderSize();
        const size_t headerSize = version_ == 2 ? 6 : 10;
        const auto &ids = version_ == 2 ? FrameIDsV22 : FrameIDs;
        while (position < tagSize_ && position < source_.Size()) {
            uint8_t frameHeader[10];
            if (!source_.ReadExactAt(position, frameHeader, headerSize))
                break;
            if (frameHeader[0] < 'A' || frameHeader[0] > 'Z')
                break; // padding or garbage
            const int64_t frameSize = FrameSize(frameHeader);
            if (frameSize < 0)
                break;
            position += static_cast<int64_t>(headerSize);
            // Read onto the stack: a tag of millions of tiny frames should
            // cost what it holds, not an allocation of 500 bytes per frame.
            char data[FrameTextSize];
            data[0] = 0;
            const size_t wanted = static_cast<size_t>(std::min<int64_t>(frameSize, FrameTextSize));
            if (source_.ReadAt(position, data, wanted) != wanted)
                break;
            const bool compressed = version_ != 2 && (frameHeader[9] & 0x80) != 0;
            if (!compressed && AcceptsEncoding(static_cast<uint8_t>(data[0]))) {
                const std::string_view id(reinterpret_cast<const char *>(frameHeader), headerSize == 6 ? 3 : 4);
                for (size_t i = 0; i < FrameCount; ++i) {
                    if (id == ids[i]) {
                        texts[i].assign(data, wanted);
                        texts[i].resize(FrameTextSize); // what the frame does not fill reads as zeros
                    }
                }
            }
            position += frameSize; // at least the header's size on from the last frame
        }
        return texts;
    }

private:
    // Bytes of the extended header (versions 2.3 and 2.4) that stand
    // between the tag header and the first frame.
    int64_t ExtendedHeaderSize()
    {
        uint8_t sizeBytes[4];
        if (version_ == 2 || (flags_ & ExtendedHeaderFlag) == 0 || !source_.ReadExactAt(HeaderSize, sizeBytes, 4))
            return 0;
        // Version 2.3 counts the bytes after the size field, 2.4 the whole header.
        return version_ == 3 ? 4 + int64_t(GetU32BE(sizeBytes)) : int64_t(SynchsafeSize(sizeBytes));
    }

    // The frame's data size, or -1 for a size that cannot be a frame's.
    int64_t FrameSize(const uint8_t *frameHeader) const
    {
        if (version_ == 2)
            return int64_t(frameHeader[3]) << 16 | frameHeader[4] << 8 | frameHeader[5];
        if (version_ == 4)
            return SynchsafeSize(frameHeader + 4);
        const uint32_t size = GetU32BE(frameHeader + 4);
        return size > 0x7FFFFFFF ? -1 : int64_t(size);
    }

    bool AcceptsEncoding(uint8_t encoding) const
    {
        return encoding == teLatin1 || encoding == teUtf16 ||
            (version_ == 4 && (encoding == teUtf16BE || encoding == teUtf8));
    }

    TByteSource &source_;
    uint8_t version_;
    uint8_t flags_;
    int64_t tagSize_;
};

} // namespace

int32_t Id3v2TagSize(const uint8_t *header, int64_t fileSize)
{
    if (std::memcmp(header, "ID3", 3) != 0)
        return 0;
    int64_t tagSize = int64_t(header[6]) * 2097152 + header[7] * 16384 + header[8] * 128 + header[9] +
        int64_t(HeaderSize);
    if (header[5] & FooterFlag)
        tagSize += HeaderSize;
    return tagSize > fileSize ? 0 : static_cast<int32_t>(tagSize);
}

void TId3v2Tag::ResetData() { *this = TId3v2Tag(); }

bool TId3v2Tag::ReadFromFile(const std::string &fileName)
{
    TFileSource file(fileName);
    if (!file.IsOpen()) {
        ResetData();
        return false;
    }
    return ReadFromSource(file);
}

bool TId3v2Tag::ReadFromSource(TByteSource &source)
{
    ResetData();
    uint8_t header[HeaderSize];
    if (!source.ReadExactAt(0, header, HeaderSize))
        return false;
    if (std::memcmp(header, "ID3", 3) != 0)
        return true;

    exists_ = true;
    versionID_ = header[3];
    size_ = Id3v2TagSize(header, source.Size());
    if (versionID_ < 2 || versionID_ > 4 || size_ == 0)
        return true;

    const FrameTexts texts = TFrameScan(source, header, size_).Run();
    const auto decodedOr = [&](FrameIndex first, FrameIndex fallback) {
        std::string text = DecodeText(texts[first]);
        return text.empty() ? DecodeText(texts[fallback]) : text;
    };
    title_ = decodedOr(ftTitle, ftContentGroup);
    artist_ = decodedOr(ftArtist, ftOriginalArtist);
    album_ = decodedOr(ftAlbum, ftOriginalAlbum);
    trackString_ = DecodeText(texts[ftTrack]);
    track_ = static_cast<uint16_t>(ParseInteger(TrackPart(trackString_)).value_or(0));
    year_ = DecodeText(texts[ftYear]);
    if (year_.empty())
        year_ = Utf8Prefix(DecodeText(texts[ftRecordingDate]), 4);
    genre_ = GenreName(DecodeText(texts[ftGenre]));
    comment_ = ExtractText(texts[ftComment], true);
    composer_ = DecodeText(texts[ftComposer]);
    encoder_ = DecodeText(texts[ftEncoder]);
    rightsText_ = DecodeText(texts[ftRights]);
    language_ = DecodeText(texts[ftLanguage]);
    link_ = ExtractLink(texts[ftLink]);
    return true;
}
