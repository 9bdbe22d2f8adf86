// Analysis of an MPEG audio file (MPEG-1, MPEG-2 and 2.5; Layers I to III)
// without decoding: the first confirmed frame, a Xing or VBRI header after
// it, the encoder tag near the end, and the ID3v1 and ID3v2 tags.
#pragma once

#include "fileinfo/id3v1_tag.h"
#include "fileinfo/id3v2_tag.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TByteSource;

extern const std::array<const char *, 4> MPEGVersionNames;
extern const std::array<const char *, 4> MPEGLayerNames;
extern const std::array<const char *, 5> MPEGModeNames;
extern const std::array<const char *, 4> MPEGEmphasisNames;
extern const std::array<const char *, 8> MPEGEncoderNames;

// A variable-bit-rate header (Xing or VBRI) as it states itself.
struct VBRData {
    bool Found = false;
    std::string HeaderID;
    int32_t FrameCount = 0;
    int32_t ByteCount = 0;
    uint8_t Quality = 0;
    std::string EncoderID;
};

// The first confirmed frame. The reset values make every lookup give its
// unknown entry.
struct FrameHeader {
    bool Found = false;
    // Offset of the frame within the block it was found in.
    int32_t Position = 0;
    uint16_t Size = 0;
    bool ZeroAfterHeader = false;
    std::array<uint8_t, 4> HeaderBytes{};
    uint8_t VersionCode = 1;
    uint8_t LayerCode = 0;
    bool CrcProtected = false;
    uint16_t BitRateIndex = 0;
    uint16_t SampleRateIndex = 3;
    bool PaddingBit = false;
    bool PrivateBit = false;
    uint8_t ModeCode = 4;
    uint8_t ModeExtension = 4;
    bool CopyrightBit = false;
    bool OriginalBit = false;
    uint8_t EmphasisCode = 2;
};

class TMpegAudioInfo {
public:
    TMpegAudioInfo();
    ~TMpegAudioInfo();
    TMpegAudioInfo(const TMpegAudioInfo &) = delete;
    TMpegAudioInfo &operator=(const TMpegAudioInfo &) = delete;

    void Reset();
    // True when every read succeeded; the values mean something only when Valid().
    bool ReadFromFile(const std::string &fileName);
    // The same on any byte source (tests and fuzzing read from memory).
    bool ReadFromSource(TByteSource &source);

    uint16_t BitRate() const;
    uint16_t SampleRate() const;
    std::string ChannelModeName() const;
    double Duration() const;
    bool Valid() const;

    int64_t FileSize() const { return fileSize_; }
    const std::string &EncoderTag() const { return encoderTag_; }
    const VBRData &VBR() const { return vbr_; }
    const FrameHeader &Frame() const { return frame_; }
    const TId3v1Tag &ID3v1() const { return *id3v1_; }
    const TId3v2Tag &ID3v2() const { return *id3v2_; }

private:
    bool ReadStream(TByteSource &source);

    int64_t fileSize_ = 0;
    std::string encoderTag_;
    VBRData vbr_;
    FrameHeader frame_;
    std::unique_ptr<TId3v1Tag> id3v1_;
    std::unique_ptr<TId3v2Tag> id3v2_;
};
