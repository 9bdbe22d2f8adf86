// Ogg Vorbis through libvorbisfile.
#include <vorbis/vorbisfile.h>

#include "bass.h"
#include "decoder.h"

namespace olvex::audio {

namespace {

// Decodes Ogg Vorbis into interleaved 16-bit frames, collecting libvorbisfile's byte-counted
// output until it reaches a whole frame.
class VorbisDecoder final : public Decoder {
public:
    ~VorbisDecoder() override
    {
        // ov_clear is only valid after a successful ov_fopen, which opened_ records.
        if (opened_)
            ov_clear(&file_);
    }

    int open(const std::string &path)
    {
        const int result = ov_fopen(path.c_str(), &file_);
        // A read error maps to FILEOPEN; every other open failure maps to FILEFORM.
        if (result != 0)
            return result == OV_EREAD ? BASS_ERROR_FILEOPEN : BASS_ERROR_FILEFORM;
        // Set before the format checks, so a rejected file is still cleared by the destructor.
        opened_ = true;
        const vorbis_info *info = ov_info(&file_, -1);
        if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0)
            return BASS_ERROR_FORMAT;
        format_ = {static_cast<uint32_t>(info->rate), static_cast<uint32_t>(info->channels)};
        // With -1 the total spans every link of a chained stream; a negative value is an error.
        length_ = ov_pcm_total(&file_, -1);
        if (length_ < 0)
            return BASS_ERROR_FILEFORM;
        return BASS_OK;
    }

    PcmFormat format() const override { return format_; }
    int64_t length() const override { return length_; }

    size_t read(int16_t *out, size_t frames) override
    {
        const size_t frame_bytes = format_.channels * sizeof(int16_t);
        auto *bytes = reinterpret_cast<char *>(out);
        size_t total = 0;
        const size_t wanted = frames * frame_bytes;
        while (total < wanted) {
            int section = 0;
            // The arguments ask for little-endian, 16-bit, signed samples; ov_read may return
            // fewer bytes than asked, even part of a frame.
            const long n = ov_read(&file_, bytes + total, static_cast<int>(wanted - total), 0, 2, 1, &section);
            if (n == OV_HOLE)
                continue; // a gap in the data: decoding goes on after it
            if (n <= 0)
                break;
            // A chained stream that changes its layout ends here.
            const vorbis_info *info = ov_info(&file_, section);
            if (!info || static_cast<uint32_t>(info->channels) != format_.channels)
                break;
            total += static_cast<size_t>(n);
            // The loop stops at the first frame-aligned total, so a read may return fewer frames
            // than asked: stereo, 8192 bytes wanted, 4096 returned ends it with 1024 frames.
            if (total % frame_bytes == 0)
                break;
        }
        // Bytes of a trailing partial frame are not counted.
        return total / frame_bytes;
    }

    // ov_pcm_seek returns 0 on success.
    bool seek(int64_t frame) override { return ov_pcm_seek(&file_, frame) == 0; }

private:
    OggVorbis_File file_{};
    bool opened_ = false;
    PcmFormat format_;
    int64_t length_ = 0;
};

} // namespace

OpenResult open_vorbis_decoder(const std::string &path)
{
    auto decoder = std::make_unique<VorbisDecoder>();
    if (const int result = decoder->open(path); result != BASS_OK)
        return {nullptr, result};
    return {std::move(decoder), BASS_OK};
}

} // namespace olvex::audio
