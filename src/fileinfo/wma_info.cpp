#include "fileinfo/wma_info.h"

#include "fileinfo/byte_source.h"
#include "fileinfo/text.h"

#include <algorithm>
#include <cstring>

const std::array<const char *, 3> WMAModeNames = {"Unknown", "Mono", "Stereo"};
const std::array<const char *, 7> WMAFieldNames = {
    "WM/TITLE", "WM/AUTHOR", "WM/ALBUMTITLE", "WM/TRACK", "WM/YEAR", "WM/GENRE", "WM/DESCRIPTION",
};

namespace {

enum TagIndex : size_t { tiTitle, tiArtist, tiAlbum, tiTrack, tiYear, tiGenre, tiComment };

using Guid = std::array<uint8_t, 16>;

// A GUID in the byte order a file stores it: the first three groups
// little-endian, the last eight bytes as written.
constexpr Guid MakeGuid(uint32_t a, uint16_t b, uint16_t c, uint64_t d)
{
    Guid g{};
    for (int i = 0; i < 4; ++i)
        g[i] = static_cast<uint8_t>(a >> (8 * i));
    for (int i = 0; i < 2; ++i) {
        g[4 + i] = static_cast<uint8_t>(b >> (8 * i));
        g[6 + i] = static_cast<uint8_t>(c >> (8 * i));
    }
    for (int i = 0; i < 8; ++i)
        g[8 + i] = static_cast<uint8_t>(d >> (8 * (7 - i)));
    return g;
}

constexpr Guid HeaderObject = MakeGuid(0x75B22630, 0x668E, 0x11CF, 0xA6D900AA0062CE6C);
constexpr Guid FilePropertiesObject = MakeGuid(0x8CABDCA1, 0xA947, 0x11CF, 0x8EE400C00C205365);
constexpr Guid StreamPropertiesObject = MakeGuid(0xB7DC0791, 0xA9B7, 0x11CF, 0x8EE600C00C205365);
constexpr Guid ContentDescriptionObject = MakeGuid(0x75B22633, 0x668E, 0x11CF, 0xA6D900AA0062CE6C);
constexpr Guid ExtendedContentDescriptionObject = MakeGuid(0xD2D0A440, 0xE307, 0x11D2, 0x97F000A0C95EA850);

// Every object starts with its GUID and its 64-bit size.
constexpr uint32_t ObjectHeaderSize = 24;
// Longer strings keep their first units only.
constexpr size_t StringUnits = 250;

struct TFileData {
    int64_t fileSize = 0;
    int32_t maxBitRate = 0;
    uint16_t channels = 0;
    int32_t sampleRate = 0;
    int32_t byteRate = 0;
    std::array<std::u16string, WMAFieldNames.size()> tag;
};

constexpr size_t NoField = WMAFieldNames.size();

// The entry of WMAFieldNames that an upper-cased name matches, or NoField.
size_t FieldIndex(const std::string &key)
{
    for (size_t k = 0; k < WMAFieldNames.size(); ++k) {
        if (key == WMAFieldNames[k])
            return k;
    }
    return NoField;
}

class THeaderReader {
public:
    explicit THeaderReader(TByteSource &source) : source_(source), cursor_(source) {}

    // False when the file ends inside a structure, or an object's size
    // would not move the walk on.
    bool Read(TFileData &data)
    {
        Guid guid;
        if (!cursor_.Read(guid.data(), guid.size()))
            return false;
        if (guid != HeaderObject)
            return true;
        uint32_t objectCount = 0;
        if (!cursor_.Skip(8) || !cursor_.ReadU32LE(objectCount) || !cursor_.Skip(2))
            return false;
        // Each object takes at least 24 bytes, so the walk ends with the file
        // whatever count the header states.
        for (uint32_t i = 0; i < objectCount; ++i) {
            const int64_t start = cursor_.Position();
            uint32_t size = 0;
            if (!cursor_.Read(guid.data(), guid.size()) || !ReadObjectSize(size) || size < ObjectHeaderSize)
                return false;
            objectEnd_ = start + size;
            if (!ReadObject(guid, start, data))
                return false;
            cursor_.Seek(objectEnd_);
        }
        return true;
    }

private:
    bool ReadObjectSize(uint32_t &size)
    {
        uint32_t high = 0;
        return cursor_.ReadU32LE(size) && cursor_.ReadU32LE(high);
    }

    bool ReadObject(const Guid &guid, int64_t start, TFileData &data)
    {
        if (guid == FilePropertiesObject)
            return ReadI32At(start + 100, data.maxBitRate);
        if (guid == StreamPropertiesObject) {
            cursor_.Seek(start + 80);
            uint32_t sampleRate = 0, byteRate = 0;
            if (!cursor_.ReadU16LE(data.channels) || !cursor_.ReadU32LE(sampleRate) || !cursor_.ReadU32LE(byteRate))
                return false;
            data.sampleRate = static_cast<int32_t>(sampleRate);
            data.byteRate = static_cast<int32_t>(byteRate);
            return true;
        }
        if (guid == ContentDescriptionObject)
            return ReadContentDescription(start, data);
        if (guid == ExtendedContentDescriptionObject)
            return ReadExtendedContentDescription(start, data);
        return true;
    }

    bool ReadContentDescription(int64_t start, TFileData &data)
    {
        cursor_.Seek(start + 24);
        uint16_t lengths[5];
        for (uint16_t &length : lengths) {
            if (!cursor_.ReadU16LE(length))
                return false;
        }
        std::u16string texts[5];
        for (int i = 0; i < 5; ++i) {
            if (!FitsInFile(lengths[i]))
                return false;
            if (!FitsInObject(lengths[i]))
                return true; // a damaged object: its strings are not taken
            ReadString(lengths[i], texts[i]);
        }
        // Copyright (2) and rating (4) are not kept.
        data.tag[tiTitle] = texts[0];
        data.tag[tiArtist] = texts[1];
        data.tag[tiComment] = texts[3];
        return true;
    }

    bool ReadExtendedContentDescription(int64_t start, TFileData &data)
    {
        cursor_.Seek(start + 24);
        uint16_t count = 0;
        if (!cursor_.ReadU16LE(count))
            return false;
        // The descriptors end with their object: a count that runs past it
        // would read the objects after it as descriptors, again and again
        // for every object that states such a count.
        for (uint16_t i = 0; i < count; ++i) {
            uint16_t nameLength = 0, valueType = 0, valueLength = 0;
            std::u16string name, value;
            if (!FitsInFile(2))
                return false;
            if (!FitsInObject(2))
                return true;
            cursor_.ReadU16LE(nameLength);
            if (!FitsInFile(nameLength + 4))
                return false;
            if (!FitsInObject(nameLength + 4))
                return true;
            ReadString(nameLength, name);
            cursor_.ReadU16LE(valueType);
            cursor_.ReadU16LE(valueLength);
            if (!FitsInFile(valueLength))
                return false;
            if (!FitsInObject(valueLength))
                return true;
            // Only a string value under one of the names is kept; every
            // other descriptor is passed over by its length.
            const std::u16string_view trimmed = TrimControl(name);
            const size_t field = valueType == 0 && !trimmed.empty() ? FieldIndex(UpperCaseAscii(Utf16ToUtf8(trimmed)))
                                                                    : NoField;
            if (field == NoField) {
                cursor_.Skip(valueLength);
                continue;
            }
            ReadString(valueLength, value);
            data.tag[field] = value;
        }
        return true;
    }

    // The next `count` bytes are in the file: a structure that the file ends
    // in is a read error.
    bool FitsInFile(int64_t count) const { return cursor_.Remaining() >= count; }
    // The next `count` bytes are in the current object.
    bool FitsInObject(int64_t count) const { return cursor_.Position() + count <= objectEnd_; }

    // A UTF-16 string of `length` bytes that the caller found in the file,
    // of which the first 250 units are kept.
    void ReadString(uint16_t length, std::u16string &text)
    {
        const size_t units = std::min<size_t>(length / 2, StringUnits);
        uint8_t bytes[2 * StringUnits];
        cursor_.Read(bytes, 2 * units);
        text.resize(units);
        for (size_t i = 0; i < units; ++i)
            text[i] = static_cast<char16_t>(GetU16LE(bytes + 2 * i));
        cursor_.Skip(length - 2 * int64_t(units));
    }

    bool ReadI32At(int64_t offset, int32_t &value)
    {
        uint8_t bytes[4];
        if (!source_.ReadExactAt(offset, bytes, 4))
            return false;
        value = static_cast<int32_t>(GetU32LE(bytes));
        return true;
    }

    TByteSource &source_;
    TByteCursor cursor_;
    int64_t objectEnd_ = 0; // where the object being read ends
};

bool IsPlausible(const TFileData &data)
{
    return data.maxBitRate > 0 && data.maxBitRate < 320000 && (data.channels == 1 || data.channels == 2) &&
        data.sampleRate >= 8000 && data.sampleRate <= 96000 && data.byteRate > 0 && data.byteRate < 40000;
}

std::string TagText(const std::u16string &text) { return Utf16ToUtf8(TrimControl(text)); }

} // namespace

void TWmaInfo::Reset() { *this = TWmaInfo(); }

bool TWmaInfo::ReadFromFile(const std::string &fileName)
{
    TFileSource file(fileName);
    if (!file.IsOpen()) {
        Reset();
        return false;
    }
    return ReadFromSource(file);
}

bool TWmaInfo::ReadFromSource(TByteSource &source)
{
    Reset();
    TFileData data;
    data.fileSize = source.Size();
    if (!THeaderReader(source).Read(data))
        return false;
    if (!IsPlausible(data))
        return true;

    valid_ = true;
    fileSize_ = data.fileSize;
    channelCount_ = static_cast<uint8_t>(data.channels);
    sampleRate_ = data.sampleRate;
    duration_ = double(data.fileSize) * 8 / data.maxBitRate;
    bitRate_ = data.byteRate * 8 / 1000;
    title_ = TagText(data.tag[tiTitle]);
    artist_ = TagText(data.tag[tiArtist]);
    album_ = TagText(data.tag[tiAlbum]);
    track_ = ParseInteger(TagText(data.tag[tiTrack])).value_or(0);
    year_ = TagText(data.tag[tiYear]);
    genre_ = TagText(data.tag[tiGenre]);
    comment_ = TagText(data.tag[tiComment]);
    return true;
}
