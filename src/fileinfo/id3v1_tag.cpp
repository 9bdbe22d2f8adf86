/*
 * Reads the 128-byte ID3v1 tag at the end of a byte source into the fields of TId3v1Tag, and maps
 * its genre byte to a name. ReadFromFile opens the file and hands it to ReadFromSource.
 * ReadFromSource resets every field first, so a failed or tagless read leaves only the defaults.
 * Each text field is a fixed-width slice of the tag, trimmed of trailing padding and converted
 * from 8-bit text to UTF-8. Bytes 125 and 126 decide between versions 1.0 and 1.1; version 1.1
 * keeps a track number in byte 126 and shortens the comment.
 */
#include "fileinfo/id3v1_tag.h"

#include "fileinfo/byte_source.h"
#include "fileinfo/text.h"

#include <cstring>
#include <string_view>

// Indexed directly by the tag's genre byte; Genre() checks the size, so bytes 148 to 255 give an
// empty name.
const std::array<const char *, 148> GenreNames = {
    "Blues",
    "Classic Rock",
    "Country",
    "Dance",
    "Disco",
    "Funk",
    "Grunge",
    "Hip-Hop",
    "Jazz",
    "Metal",
    "New Age",
    "Oldies",
    "Other",
    "Pop",
    "R&B",
    "Rap",
    "Reggae",
    "Rock",
    "Techno",
    "Industrial",
    "Alternative",
    "Ska",
    "Death Metal",
    "Pranks",
    "Soundtrack",
    "Euro-Techno",
    "Ambient",
    "Trip-Hop",
    "Vocal",
    "Jazz+Funk",
    "Fusion",
    "Trance",
    "Classical",
    "Instrumental",
    "Acid",
    "House",
    "Game",
    "Sound Clip",
    "Gospel",
    "Noise",
    "AlternRock",
    "Bass",
    "Soul",
    "Punk",
    "Space",
    "Meditative",
    "Instrumental Pop",
    "Instrumental Rock",
    "Ethnic",
    "Gothic",
    "Darkwave",
    "Techno-Industrial",
    "Electronic",
    "Pop-Folk",
    "Eurodance",
    "Dream",
    "Southern Rock",
    "Comedy",
    "Cult",
    "Gangsta",
    "Top 40",
    "Christian Rap",
    "Pop/Funk",
    "Jungle",
    "Native American",
    "Cabaret",
    "New Wave",
    "Psychadelic",
    "Rave",
    "Showtunes",
    "Trailer",
    "Lo-Fi",
    "Tribal",
    "Acid Punk",
    "Acid Jazz",
    "Polka",
    "Retro",
    "Musical",
    "Rock & Roll",
    "Hard Rock",
    // Winamp's extensions
    "Folk",
    "Folk-Rock",
    "National Folk",
    "Swing",
    "Fast Fusion",
    "Bebob",
    "Latin",
    "Revival",
    "Celtic",
    "Bluegrass",
    "Avantgarde",
    "Gothic Rock",
    "Progessive Rock",
    "Psychedelic Rock",
    "Symphonic Rock",
    "Slow Rock",
    "Big Band",
    "Chorus",
    "Easy Listening",
    "Acoustic",
    "Humour",
    "Speech",
    "Chanson",
    "Opera",
    "Chamber Music",
    "Sonata",
    "Symphony",
    "Booty Bass",
    "Primus",
    "Porn Groove",
    "Satire",
    "Slow Jam",
    "Club",
    "Tango",
    "Samba",
    "Folklore",
    "Ballad",
    "Power Ballad",
    "Rhythmic Soul",
    "Freestyle",
    "Duet",
    "Punk Rock",
    "Drum Solo",
    "A capella",
    "Euro-House",
    "Dance Hall",
    "Goa",
    "Drum & Bass",
    "Club-House",
    "Hardcore",
    "Terror",
    "Indie",
    "BritPop",
    "Negerpunk",
    "Polsk Punk",
    "Beat",
    "Christian Gangsta Rap",
    "Heavy Metal",
    "Black Metal",
    "Crossover",
    "Contemporary Christian",
    "Christian Rock",
    "Merengue",
    "Salsa",
    "Trash Metal",
    "Anime",
    "JPop",
    "Synthpop",
};

namespace {

constexpr size_t TagSize = 128;

// A field keeps its leading spaces and inner NULs; only the padding at its
// end goes.
std::string FieldText(const uint8_t *bytes, size_t size)
{
    return EightBitToUtf8(TrimControlRight(std::string_view(reinterpret_cast<const char *>(bytes), size)));
}

} // namespace

// Assigning a default-constructed tag restores every default, including genreID_ 255, which names
// no genre.
void TId3v1Tag::ResetData() { *this = TId3v1Tag(); }

bool TId3v1Tag::ReadFromFile(const std::string &fileName)
{
    TFileSource file(fileName);
    if (!file.IsOpen()) {
        // Clears values left by an earlier read, so a failed open reports no stale tag.
        ResetData();
        return false;
    }
    return ReadFromSource(file);
}

bool TId3v1Tag::ReadFromSource(TByteSource &source)
{
    ResetData();
    uint8_t tag[TagSize];
    // A source shorter than 128 bytes, or a failed read, returns false with the fields already
    // reset.
    if (source.Size() < static_cast<int64_t>(TagSize) || !source.ReadExactAt(source.Size() - TagSize, tag, TagSize))
        return false;
    // Without the marker the read still succeeds: Exists() stays false and the call returns true.
    if (std::memcmp(tag, "TAG", 3) != 0)
        return true;

    exists_ = true;
    // Version 1.1 has a zero or space at 125 and a track byte that differs from it at 126. For
    // example, bytes 00 05 give track 5, while 00 00 or 20 20 count as version 1.0.
    const bool version11 = (tag[125] == 0 && tag[126] != 0) || (tag[125] == 32 && tag[126] != 32);
    versionID_ = version11 ? 2 : 1;
    title_ = FieldText(tag + 3, 30);
    artist_ = FieldText(tag + 33, 30);
    album_ = FieldText(tag + 63, 30);
    year_ = FieldText(tag + 93, 4);
    // In version 1.1 the comment ends at byte 125 (97 + 28), leaving 125 and 126 for the marker
    // and the track.
    comment_ = FieldText(tag + 97, version11 ? 28 : 30);
    if (version11)
        track_ = tag[126];
    genreID_ = tag[127];
    return true;
}

std::string TId3v1Tag::Genre() const { return genreID_ < GenreNames.size() ? GenreNames[genreID_] : ""; }
