#include "fileinfo/mpeg_audio_info.h"

#include "fileinfo/byte_source.h"
#include "fileinfo/rounding.h"
#include "fileinfo/text.h"

#include <algorithm>
#include <cstring>
#include <string_view>

const std::array<const char *, 4> MPEGVersionNames = {"MPEG 2.5", "MPEG ?", "MPEG 2", "MPEG 1"};
const std::array<const char *, 4> MPEGLayerNames = {"Layer ?", "Layer III", "Layer II", "Layer I"};
const std::array<const char *, 5> MPEGModeNames = {"Stereo", "Joint Stereo", "Dual Channel", "Mono", "Unknown"};
const std::array<const char *, 4> MPEGEmphasisNames = {"None", "50/15 ms", "Unknown", "CCIT J.17"};
const std::array<const char *, 8> MPEGEncoderNames = {"Unknown", "Xing", "FhG",   "LAME",
                                                      "Blade",   "GoGo", "Shine", "QDesign"};

namespace {

enum VersionCode : uint8_t { mvMpeg25 = 0, mvReserved = 1, mvMpeg2 = 2, mvMpeg1 = 3 };
enum LayerCode : uint8_t { mlReserved = 0, mlLayer3 = 1, mlLayer2 = 2, mlLayer1 = 3 };
constexpr uint8_t ModeMono = 3;

// The longest MPEG-1 frame (Layer II, 384 kbit/s, 32 kHz, padded); a block
// of twice that holds a whole frame and the next frame's header wherever
// the first one starts in the block's first half.
constexpr size_t LongestFrame = 1729;
constexpr size_t BlockSize = 2 * LongestFrame;
constexpr size_t ID3v1Size = 128;

using Block = std::array<uint8_t, BlockSize>;

// kbit/s by [MPEG-1 or not][layer code][bit-rate index]; version 2.5 shares
// the MPEG-2 values.
constexpr uint16_t BitRates[2][4][16] = {
    {
        {},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
    },
    {
        {},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
    },
};

constexpr uint16_t SampleRates[4][4] = {
    {11025, 12000, 8000, 0},
    {0, 0, 0, 0},
    {22050, 24000, 16000, 0},
    {44100, 48000, 32000, 0},
};

uint16_t TableBitRate(const FrameHeader &frame)
{
    if (frame.VersionCode == mvReserved || frame.VersionCode > 3 || frame.LayerCode > 3 || frame.BitRateIndex > 15)
        return 0;
    return BitRates[frame.VersionCode == mvMpeg1 ? 1 : 0][frame.LayerCode][frame.BitRateIndex];
}

uint16_t TableSampleRate(const FrameHeader &frame)
{
    if (frame.VersionCode > 3 || frame.SampleRateIndex > 3)
        return 0;
    return SampleRates[frame.VersionCode][frame.SampleRateIndex];
}

// F: F x 8 is the number of samples in a frame.
int FrameFactor(const FrameHeader &frame)
{
    if (frame.LayerCode == mlLayer1)
        return 48;
    if (frame.LayerCode == mlLayer3 && frame.VersionCode != mvMpeg1)
        return 72;
    return 144;
}

int PaddingSize(const FrameHeader &frame)
{
    if (!frame.PaddingBit)
        return 0;
    return frame.LayerCode == mlLayer1 ? 4 : 1;
}

bool IsFrameHeader(const uint8_t *b)
{
    return b[0] == 0xFF && (b[1] & 0xE0) == 0xE0 && (b[1] >> 3 & 3) != mvReserved && (b[1] >> 1 & 3) != mlReserved &&
        (b[2] >> 4) != 15 && (b[2] >> 4) != 0 && (b[2] >> 2 & 3) != 3 && (b[3] & 3) != 2;
}

FrameHeader DecodeFrameHeader(const uint8_t *b)
{
    FrameHeader frame;
    std::copy(b, b + 4, frame.HeaderBytes.begin());
    frame.VersionCode = b[1] >> 3 & 3;
    frame.LayerCode = b[1] >> 1 & 3;
    frame.CrcProtected = (b[1] & 1) == 0;
    frame.BitRateIndex = b[2] >> 4;
    frame.SampleRateIndex = b[2] >> 2 & 3;
    frame.PaddingBit = (b[2] & 2) != 0;
    frame.PrivateBit = (b[2] & 1) != 0;
    frame.ModeCode = b[3] >> 6;
    frame.ModeExtension = b[3] >> 4 & 3;
    frame.CopyrightBit = (b[3] & 8) != 0;
    frame.OriginalBit = (b[3] & 4) != 0;
    frame.EmphasisCode = b[3] & 3;
    return frame;
}

uint16_t FrameLength(const FrameHeader &frame)
{
    // Headers that pass the header test have a bit rate of 8 kbit/s or more
    // and a sample rate of at most 48 kHz, so the quotient is finite and small.
    const double quotient = double(FrameFactor(frame)) * TableBitRate(frame) * 1000 / TableSampleRate(frame);
    return static_cast<uint16_t>(static_cast<int>(quotient) + PaddingSize(frame));
}

// Distance from a frame's first byte to where a Xing or VBRI header stands.
size_t VBRHeaderDistance(const FrameHeader &frame)
{
    const bool mono = frame.ModeCode == ModeMono;
    if (frame.VersionCode == mvMpeg1)
        return mono ? 21 : 36;
    return mono ? 13 : 21;
}

VBRData FindVBRHeader(const Block &block, size_t at)
{
    VBRData vbr;
    // The furthest byte read is the Xing header's encoder identifier, 128 bytes on.
    if (at + 128 > block.size())
        return vbr;
    const uint8_t *h = block.data() + at;
    const auto signed32 = [](const uint8_t *p) { return static_cast<int32_t>(GetU32BE(p)); };
    if (std::memcmp(h, "Xing", 4) == 0) {
        vbr.Found = true;
        vbr.HeaderID = "Xing";
        vbr.FrameCount = signed32(h + 8);
        vbr.ByteCount = signed32(h + 12);
        vbr.Quality = h[119];
        vbr.EncoderID = EightBitToUtf8(std::string_view(reinterpret_cast<const char *>(h + 120), 8));
    }
    if (std::memcmp(h, "VBRI", 4) == 0) {
        vbr.Found = true;
        vbr.HeaderID = "VBRI";
        vbr.Quality = h[9];
        vbr.ByteCount = signed32(h + 10);
        vbr.FrameCount = signed32(h + 14);
    }
    return vbr;
}

void FindFrame(const Block &block, FrameHeader &frame, VBRData &vbr)
{
    frame = FrameHeader();
    for (size_t offset = 0; offset <= block.size() - LongestFrame; ++offset) {
        if (!IsFrameHeader(block.data() + offset))
            continue;
        const FrameHeader candidate = DecodeFrameHeader(block.data() + offset);
        const size_t length = FrameLength(candidate);
        // A confirming header past the block's end cannot be seen: unconfirmed.
        const size_t next = offset + length;
        if (next + 4 > block.size() || !IsFrameHeader(block.data() + next))
            continue;
        frame = candidate;
        frame.Found = true;
        frame.Position = static_cast<int32_t>(offset);
        frame.Size = static_cast<uint16_t>(length);
        frame.ZeroAfterHeader = std::all_of(block.begin() + offset + 4, block.begin() + offset + 10,
                                            [](uint8_t b) { return b == 0; });
        vbr = FindVBRHeader(block, offset + VBRHeaderDistance(frame));
        return;
    }
}

// The last "LAME" or "GOGO" mark in the block, within `limit` bytes of its end.
std::string FindEncoderTag(const Block &block, size_t limit)
{
    const size_t last = block.size() - 8;
    limit = std::min(limit, last);
    for (size_t i = 0; i <= limit; ++i) {
        const uint8_t *window = block.data() + last - i;
        if (std::memcmp(window, "LAME", 4) == 0)
            return EightBitToUtf8(std::string_view(reinterpret_cast<const char *>(window), 8));
        if (std::memcmp(window, "GOGO", 4) == 0)
            return "GOGO";
    }
    return {};
}

// Reads up to a block at offset; what the file does not fill stays zero, and
// zero bytes never pass the header test. False when nothing can be read there.
bool ReadBlock(TByteSource &source, int64_t offset, Block &block, size_t &count)
{
    block.fill(0);
    if (offset < 0 || offset > source.Size())
        return false;
    count = source.ReadAt(offset, block.data(), block.size());
    return true;
}

} // namespace

TMpegAudioInfo::TMpegAudioInfo() : id3v1_(std::make_unique<TId3v1Tag>()), id3v2_(std::make_unique<TId3v2Tag>())
{
    Reset();
}

TMpegAudioInfo::~TMpegAudioInfo() = default;

void TMpegAudioInfo::Reset()
{
    fileSize_ = 0;
    encoderTag_.clear();
    vbr_ = VBRData();
    frame_ = FrameHeader();
    id3v1_->ResetData();
    id3v2_->ResetData();
}

bool TMpegAudioInfo::ReadFromFile(const std::string &fileName)
{
    TFileSource file(fileName);
    if (!file.IsOpen()) {
        Reset();
        return false;
    }
    return ReadFromSource(file);
}

bool TMpegAudioInfo::ReadFromSource(TByteSource &source)
{
    Reset();
    bool result = false;
    if (id3v2_->ReadFromSource(source) && id3v1_->ReadFromSource(source))
        result = ReadStream(source);
    if (!frame_.Found)
        Reset();
    return result;
}

bool TMpegAudioInfo::ReadStream(TByteSource &source)
{
    fileSize_ = source.Size();
    Block block;
    size_t count = 0;
    if (!ReadBlock(source, id3v2_->Size(), block, count))
        return false;
    FindFrame(block, frame_, vbr_);
    if (!frame_.Found && count == block.size()) {
        if (!ReadBlock(source, (fileSize_ - id3v2_->Size()) / 2, block, count))
            return false;
        FindFrame(block, frame_, vbr_);
    }
    if (frame_.Found && !vbr_.Found) {
        const int64_t tail = fileSize_ - int64_t(BlockSize) - (id3v1_->Exists() ? int64_t(ID3v1Size) : 0);
        if (!ReadBlock(source, tail, block, count))
            return false; // a file shorter than a block: the values found stay
        encoderTag_ = FindEncoderTag(block, 5 * size_t(frame_.Size));
    }
    return true;
}

uint16_t TMpegAudioInfo::BitRate() const
{
    if (vbr_.Found && vbr_.FrameCount > 0) {
        const double bytesPerFrame = double(vbr_.ByteCount) / vbr_.FrameCount - PaddingSize(frame_);
        return static_cast<uint16_t>(RoundHalfEven(bytesPerFrame * SampleRate() / FrameFactor(frame_) / 1000));
    }
    return TableBitRate(frame_);
}

uint16_t TMpegAudioInfo::SampleRate() const { return TableSampleRate(frame_); }

std::string TMpegAudioInfo::ChannelModeName() const
{
    return MPEGModeNames[std::min<size_t>(frame_.ModeCode, MPEGModeNames.size() - 1)];
}

double TMpegAudioInfo::Duration() const
{
    if (!frame_.Found)
        return 0;
    if (vbr_.Found && vbr_.FrameCount > 0) {
        // Counted in 64 bits: a stream of more than about 13 hours would
        // overflow 32 and come out negative.
        const int64_t samples = int64_t(FrameFactor(frame_)) * vbr_.FrameCount * 8;
        return double(samples) / SampleRate();
    }
    int64_t audioBytes = fileSize_ - id3v2_->Size() - frame_.Position;
    if (id3v1_->Exists())
        audioBytes -= ID3v1Size;
    return double(audioBytes) / TableBitRate(frame_) / 1000 * 8;
}

bool TMpegAudioInfo::Valid() const
{
    const uint16_t bitRate = BitRate();
    return frame_.Found && bitRate >= 8 && bitRate <= 448 && Duration() >= 0.1;
}
