// Reader of the ID3v1 tag (versions 1.0 and 1.1) in the last 128 bytes of a
// file, and the genre names its genre numbers stand for.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class TByteSource;

// The ID3v1 genres 0-79 followed by Winamp's extensions 80-147, with
// Winamp's spellings. Numbers from 148 up name no genre.
extern const std::array<const char *, 148> GenreNames;

class TId3v1Tag {
public:
    TId3v1Tag() = default;

    void ResetData();
    // True when the last 128 bytes could be read, whether or not they hold a tag.
    bool ReadFromFile(const std::string &fileName);
    // The same on any byte source (the file analysers share one open file).
    bool ReadFromSource(TByteSource &source);

    bool Exists() const { return exists_; }
    uint8_t VersionID() const { return versionID_; }
    const std::string &Title() const { return title_; }
    const std::string &Artist() const { return artist_; }
    const std::string &Album() const { return album_; }
    const std::string &Year() const { return year_; }
    const std::string &Comment() const { return comment_; }
    uint8_t Track() const { return track_; }
    uint8_t GenreID() const { return genreID_; }
    std::string Genre() const;

private:
    bool exists_ = false;
    uint8_t versionID_ = 1;
    std::string title_;
    std::string artist_;
    std::string album_;
    std::string year_;
    std::string comment_;
    uint8_t track_ = 0;
    uint8_t genreID_ = 255;
};
