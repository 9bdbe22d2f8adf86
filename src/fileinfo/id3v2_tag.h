// Reader of the ID3v2 tag (versions 2.2, 2.3 and 2.4) at the start of a
// file: its size, and sixteen text frames.
#pragma once

#include <cstdint>
#include <string>

class TByteSource;

// The total size that a tag header states (10 bytes from the file's start,
// header and footer included), or 0 when the bytes are no ID3v2 header or
// the size exceeds the file. The size bytes are taken whole, as the tag
// states them.
int32_t Id3v2TagSize(const uint8_t *header, int64_t fileSize);

class TId3v2Tag {
public:
    TId3v2Tag() = default;

    void ResetData();
    // False when the file's first 10 bytes cannot be read; true otherwise,
    // whether or not a tag was found or its frames could be read.
    bool ReadFromFile(const std::string &fileName);
    // The same on any byte source (the file analysers share one open file).
    bool ReadFromSource(TByteSource &source);

    bool Exists() const { return exists_; }
    uint8_t VersionID() const { return versionID_; }
    // Total tag size, header and footer included; 0 when it would exceed the file.
    int32_t Size() const { return size_; }
    const std::string &Title() const { return title_; }
    const std::string &Artist() const { return artist_; }
    const std::string &Album() const { return album_; }
    uint16_t Track() const { return track_; }
    const std::string &TrackString() const { return trackString_; }
    const std::string &Year() const { return year_; }
    const std::string &Genre() const { return genre_; }
    const std::string &Comment() const { return comment_; }
    const std::string &Composer() const { return composer_; }
    const std::string &Encoder() const { return encoder_; }
    const std::string &RightsText() const { return rightsText_; }
    const std::string &Language() const { return language_; }
    const std::string &Link() const { return link_; }

private:
    bool exists_ = false;
    uint8_t versionID_ = 0;
    int32_t size_ = 0;
    std::string title_;
    std::string artist_;
    std::string album_;
    uint16_t track_ = 0;
    std::string trackString_;
    std::string year_;
    std::string genre_;
    std::string comment_;
    std::string composer_;
    std::string encoder_;
    std::string rightsText_;
    std::string language_;
    std::string link_;
};
