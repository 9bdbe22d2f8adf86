// Audio format and tags of a Windows Media Audio file, read from the header
// objects of its ASF container; the audio data is never read.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class TByteSource;

// Indexed by channel count 0..2.
extern const std::array<const char *, 3> WMAModeNames;
// Extended content descriptor names (compared upper-cased) for title,
// artist, album, track, year, genre and comment.
extern const std::array<const char *, 7> WMAFieldNames;

class TWmaInfo {
public:
    TWmaInfo() = default;

    void Reset();
    // True when the file could be opened and its header objects read
    // without running past its end; Valid() also needs plausible values.
    bool ReadFromFile(const std::string &fileName);
    // The same on any byte source (tests and fuzzing read from memory).
    bool ReadFromSource(TByteSource &source);

    bool Valid() const { return valid_; }
    int64_t FileSize() const { return fileSize_; }
    uint8_t ChannelCount() const { return channelCount_; }
    int32_t SampleRate() const { return sampleRate_; }
    double Duration() const { return duration_; }
    int32_t BitRate() const { return bitRate_; }
    const std::string &Title() const { return title_; }
    const std::string &Artist() const { return artist_; }
    const std::string &Album() const { return album_; }
    int32_t Track() const { return track_; }
    const std::string &Year() const { return year_; }
    const std::string &Genre() const { return genre_; }
    const std::string &Comment() const { return comment_; }

private:
    bool valid_ = false;
    int64_t fileSize_ = 0;
    uint8_t channelCount_ = 0;
    int32_t sampleRate_ = 0;
    double duration_ = 0;
    int32_t bitRate_ = 0;
    std::string title_;
    std::string artist_;
    std::string album_;
    int32_t track_ = 0;
    std::string year_;
    std::string genre_;
    std::string comment_;
};
