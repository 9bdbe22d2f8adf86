#include "fileinfo/ogg_vorbis_info.h"

#include "fileinfo/byte_source.h"
#include "fileinfo/id3v2_tag.h"
#include "fileinfo/rounding.h"
#include "fileinfo/text.h"

#include <algorithm>
#include <cstring>
#include <string_view>

const std::array<const char *, 3> VorbisModeNames = {"Unknown", "Mono", "Stereo"};
const std::array<const char *, 9> VorbisFieldNames = {
    "TITLE", "ARTIST", "ALBUM", "TRACKNUMBER", "DATE", "GENRE", "COMMENT", "PERFORMER", "DESCRIPTION",
};

namespace {

enum VorbisField : size_t {
    vfTitle,
    vfArtist,
    vfAlbum,
    vfTrackNumber,
    vfDate,
    vfGenre,
    vfComment,
    vfPerformer,
    vfDescription
};

// A page header with a full segment table.
constexpr size_t PageHeaderSize = 27 + 255;
constexpr size_t SegmentCountOffset = 26;
constexpr size_t IdentificationSize = 30;
constexpr size_t PacketIDSize = 7;
// Longer comments keep their first bytes only.
constexpr size_t CommentArea = 250;
// The last page is looked for in at most 50 overlapping blocks from the end.
constexpr int LastPageBlocks = 50;
constexpr int64_t LastPageStep = 241;
constexpr size_t LastPageBlock = 251;

struct TVorbisTag {
    std::string vendor;
    std::array<std::string, VorbisFieldNames.size()> fields;
};

// UTF-8 as Vorbis comments carry it. Decoding stops, keeping what came
// before, at a continuation byte of the wrong form or when the text ends
// inside a sequence. Three-byte sequences contribute 16 bits.
std::string DecodeUtf8(std::string_view text)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<uint8_t>(text[i++]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            continue;
        }
        const bool fourBytes = (lead & 0xF8) == 0xF0;
        const size_t continuations = fourBytes ? 3 : (lead & 0x20) ? 2 : 1;
        char32_t codePoint = fourBytes ? lead & 0x07 : lead & 0x1F;
        for (size_t k = 0; k < continuations; ++k) {
            if (i >= text.size() || (static_cast<uint8_t>(text[i]) & 0xC0) != 0x80)
                return out;
            codePoint = codePoint << 6 | (static_cast<uint8_t>(text[i++]) & 0x3F);
        }
        if (!fourBytes)
            codePoint &= 0xFFFF;
        AppendUtf8(out, codePoint);
    }
    return out;
}

void ApplyComment(std::string_view text, TVorbisTag &tag)
{
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        // The vendor string: the first text without a name.
        if (tag.vendor.empty())
            tag.vendor = EightBitToUtf8(text);
        return;
    }
    const std::string name = UpperCaseAscii(text.substr(0, equals));
    for (size_t k = 0; k < VorbisFieldNames.size(); ++k) {
        if (name == VorbisFieldNames[k])
            tag.fields[k] = DecodeUtf8(TrimControl(text.substr(equals + 1)));
    }
}

// Reads the vendor string and the comments that follow 0x03 "vorbis". The
// stated count is only an upper bound: reading ends with the file.
TVorbisTag ReadComments(TByteSource &source, int64_t position)
{
    TVorbisTag tag;
    TByteCursor cursor(source, position);
    int64_t count = 0;
    for (int64_t item = 0; item <= count; ++item) {
        uint32_t length = 0;
        if (!cursor.ReadU32LE(length))
            break;
        // Only the bytes there are count: the zeros that would fill the
        // rest of the area are trimmed off anyway, and an empty item changes
        // nothing. Each item then costs what it holds, so a count of
        // billions over a file of zeros ends with the file, quickly.
        if (length > 0) {
            char area[CommentArea];
            const size_t read = source.ReadAt(cursor.Position(), area, std::min<size_t>(length, CommentArea));
            ApplyComment(TrimControl(std::string_view(area, read)), tag);
        }
        if (!cursor.Skip(length))
            break;
        if (item == 0) {
            uint32_t stated = 0;
            if (!cursor.ReadU32LE(stated))
                break;
            count = static_cast<int32_t>(stated);
        }
    }
    return tag;
}

// The granule position of the page found nearest the end, or 0. Blocks that
// would start before the file do not count.
int64_t FindLastGranule(TByteSource &source)
{
    for (int k = 1; k <= LastPageBlocks; ++k) {
        const int64_t start = source.Size() - LastPageStep * k - 10;
        if (start < 0)
            break;
        uint8_t block[LastPageBlock] = {};
        source.ReadAt(start, block, LastPageBlock);
        for (int64_t offset = LastPageStep; offset >= 0; --offset) {
            if (std::memcmp(block + offset, "OggS", 4) == 0)
                return static_cast<int64_t>(uint64_t(GetU32LE(block + offset + 6)) |
                                            uint64_t(GetU32LE(block + offset + 10)) << 32);
        }
    }
    return 0;
}

uint16_t ParseTrackNumber(std::string_view value)
{
    const int32_t number = ParseInteger(value.substr(0, value.find('/'))).value_or(0);
    return static_cast<uint8_t>(number);
}

} // namespace

void TOggVorbisInfo::Reset() { *this = TOggVorbisInfo(); }

bool TOggVorbisInfo::ReadFromFile(const std::string &fileName)
{
    TFileSource file(fileName);
    if (!file.IsOpen()) {
        Reset();
        throw EFOpenError(fileName, file.OpenError());
    }
    return ReadFromSource(file);
}

bool TOggVorbisInfo::ReadFromSource(TByteSource &source)
{
    Reset();
    const int64_t fileSize = source.Size();
    uint8_t id3Header[10] = {};
    source.ReadAt(0, id3Header, sizeof id3Header);
    const int32_t id3v2Size = Id3v2TagSize(id3Header, fileSize);

    // Bytes past the end of the file read as zero, so short files fail the checks.
    uint8_t firstPage[PageHeaderSize] = {};
    source.ReadAt(id3v2Size, firstPage, sizeof firstPage);
    if (std::memcmp(firstPage, "OggS", 4) != 0)
        return false;
    const int64_t identificationOffset = int64_t(id3v2Size) + 27 + firstPage[SegmentCountOffset];
    uint8_t identification[IdentificationSize] = {};
    source.ReadAt(identificationOffset, identification, sizeof identification);
    if (std::memcmp(identification, "\x01vorbis", PacketIDSize) != 0)
        return false;

    // The comment header's page is taken to follow the identification header.
    const int64_t secondPageOffset = identificationOffset + IdentificationSize;
    uint8_t secondPage[PageHeaderSize] = {};
    source.ReadAt(secondPageOffset, secondPage, sizeof secondPage);
    const int64_t commentOffset = secondPageOffset + 27 + secondPage[SegmentCountOffset];
    uint8_t commentID[PacketIDSize] = {};
    source.ReadAt(commentOffset, commentID, sizeof commentID);
    TVorbisTag tag;
    if (std::memcmp(commentID, "\x03vorbis", PacketIDSize) == 0)
        tag = ReadComments(source, commentOffset + PacketIDSize);

    fileSize_ = fileSize;
    channelCount_ = identification[11];
    sampleRate_ = GetU32LE(identification + 12);
    const auto nominal = static_cast<int32_t>(GetU32LE(identification + 20));
    nominalBitRate_ = static_cast<uint16_t>(RoundHalfEven(nominal / 1000.0));
    sampleCount_ = FindLastGranule(source);
    id3v2Size_ = id3v2Size;
    const auto &fields = tag.fields;
    const auto fieldOr = [&](VorbisField first, VorbisField fallback) {
        return fields[first].empty() ? fields[fallback] : fields[first];
    };
    title_ = fields[vfTitle];
    artist_ = fieldOr(vfArtist, vfPerformer);
    album_ = fields[vfAlbum];
    track_ = ParseTrackNumber(fields[vfTrackNumber]);
    date_ = fields[vfDate];
    genre_ = fields[vfGenre];
    comment_ = fieldOr(vfComment, vfDescription);
    vendor_ = tag.vendor;
    return true;
}

double TOggVorbisInfo::Duration() const
{
    if (sampleCount_ > 0)
        return sampleRate_ > 0 ? double(sampleCount_) / sampleRate_ : 0;
    if (nominalBitRate_ > 0 && channelCount_ > 0)
        return double(fileSize_ - id3v2Size_) / nominalBitRate_ / channelCount_ / 125 * 2;
    return 0;
}

uint16_t TOggVorbisInfo::BitRate() const
{
    const double duration = Duration();
    if (duration <= 0)
        return 0;
    return static_cast<uint16_t>(RoundHalfEven(double(fileSize_ - id3v2Size_) / duration / 125));
}

bool TOggVorbisInfo::Valid() const
{
    return (channelCount_ == 1 || channelCount_ == 2) && sampleRate_ > 0 && Duration() > 0.1 && BitRate() > 0;
}
