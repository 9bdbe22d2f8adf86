// Technical values and comment tags of an Ogg Vorbis file, read from its
// first two pages and its last page without decoding audio.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class TByteSource;

// Indexed by channel count 0..2.
extern const std::array<const char *, 3> VorbisModeNames;
// The comment names that fill fields, in the order the fields are kept.
extern const std::array<const char *, 9> VorbisFieldNames;

class TOggVorbisInfo {
public:
    TOggVorbisInfo() = default;

    void Reset();
    // True when the file is an Ogg Vorbis stream whose first page and
    // identification header were found. A file that cannot be opened
    // raises EFOpenError, as a file stream does.
    bool ReadFromFile(const std::string &fileName);
    // The same on any byte source (tests and fuzzing read from memory).
    bool ReadFromSource(TByteSource &source);

    double Duration() const;
    // Average kbit/s over the whole stream.
    uint16_t BitRate() const;
    bool Valid() const;

    int64_t FileSize() const { return fileSize_; }
    uint8_t ChannelCount() const { return channelCount_; }
    // All 32 bits of the identification header's rate.
    uint32_t SampleRate() const { return sampleRate_; }
    uint16_t NominalBitRate() const { return nominalBitRate_; }
    // The last page's granule position: samples per channel. Taken whole, so
    // that a stream of more than 2^31 samples (13 hours at 44.1 kHz) keeps
    // its play time; a negative one (no packet ends on that page) counts as none.
    int64_t SampleCount() const { return sampleCount_; }
    int32_t ID3v2Size() const { return id3v2Size_; }
    const std::string &Title() const { return title_; }
    const std::string &Artist() const { return artist_; }
    const std::string &Album() const { return album_; }
    uint16_t Track() const { return track_; }
    const std::string &Date() const { return date_; }
    const std::string &Genre() const { return genre_; }
    const std::string &Comment() const { return comment_; }
    const std::string &Vendor() const { return vendor_; }

private:
    int64_t fileSize_ = 0;
    uint8_t channelCount_ = 0;
    uint32_t sampleRate_ = 0;
    uint16_t nominalBitRate_ = 0;
    int64_t sampleCount_ = 0;
    int32_t id3v2Size_ = 0;
    std::string title_;
    std::string artist_;
    std::string album_;
    uint16_t track_ = 0;
    std::string date_;
    std::string genre_;
    std::string comment_;
    std::string vendor_;
};
