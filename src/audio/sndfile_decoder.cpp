// WAV (and the other containers libsndfile reads) through libsndfile.
#include <sndfile.h>

#include "bass.h"
#include "decoder.h"

namespace olvex::audio {

namespace {

// Reads a file opened by libsndfile as interleaved 16-bit frames; libsndfile converts other sample
// formats to short as it reads.
class SndfileDecoder final : public Decoder {
public:
    ~SndfileDecoder() override
    {
        // file_ stays null when sf_open failed, so a decoder whose open failed can still be
        // destroyed.
        if (file_)
            sf_close(file_);
    }

    int open(const std::string &path)
    {
        SF_INFO info{};
        file_ = sf_open(path.c_str(), SFM_READ, &info);
        if (!file_)
            return BASS_ERROR_FILEFORM;
        // Only mono and stereo pass; a file of zero frames is accepted with a length of 0.
        if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0 || info.frames < 0)
            return BASS_ERROR_FORMAT;
        format_ = {static_cast<uint32_t>(info.samplerate), static_cast<uint32_t>(info.channels)};
        length_ = info.frames;
        return BASS_OK;
    }

    PcmFormat format() const override { return format_; }
    int64_t length() const override { return length_; }

    size_t read(int16_t *out, size_t frames) override
    {
        // The count is in frames, so out must hold frames × channels shorts; an error or the end
        // gives 0.
        const sf_count_t n = sf_readf_short(file_, out, static_cast<sf_count_t>(frames));
        return n > 0 ? static_cast<size_t>(n) : 0;
    }

    // sf_seek returns the new frame offset, so success means landing exactly on the frame asked
    // for.
    bool seek(int64_t frame) override { return sf_seek(file_, frame, SEEK_SET) == frame; }

private:
    SNDFILE *file_ = nullptr;
    PcmFormat format_;
    int64_t length_ = 0;
};

} // namespace

OpenResult open_sndfile_decoder(const std::string &path)
{
    auto decoder = std::make_unique<SndfileDecoder>();
    // The failed decoder is destroyed here, closing any file it opened.
    if (const int result = decoder->open(path); result != BASS_OK)
        return {nullptr, result};
    return {std::move(decoder), BASS_OK};
}

} // namespace olvex::audio
