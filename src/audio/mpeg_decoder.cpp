// MPEG audio layers 1-3 through libmpg123: 16-bit output only, gapless
// trimming from the LAME header, sample-exact seeking, and an exact length
// (a file whose header gives no exact length is scanned once).
#include <mpg123.h>

#include "bass.h"
#include "decoder.h"

namespace olvex::audio {

namespace {

class MpegDecoder final : public Decoder {
public:
    explicit MpegDecoder(mpg123_handle *handle) : handle_(handle) {}
    ~MpegDecoder() override
    {
        mpg123_close(handle_);
        mpg123_delete(handle_);
    }

    int open(const std::string &path)
    {
        if (mpg123_open(handle_, path.c_str()) != MPG123_OK)
            return BASS_ERROR_FILEOPEN;
        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK)
            return BASS_ERROR_FILEFORM;
        format_ = {static_cast<uint32_t>(rate), static_cast<uint32_t>(channels)};
        // From here on every frame comes out in this format, whatever the file does.
        mpg123_format_none(handle_);
        if (mpg123_format(handle_, rate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK)
            return BASS_ERROR_FORMAT;
        // A LAME/Info tag gives the exact frame count and the gapless trim;
        // without one the length is only estimated, and a scan makes it exact.
        long encoder_delay = -1;
        if (mpg123_getstate(handle_, MPG123_ENC_DELAY, &encoder_delay, nullptr) != MPG123_OK || encoder_delay < 0) {
            if (mpg123_scan(handle_) != MPG123_OK)
                return BASS_ERROR_FILEFORM;
        }
        const off_t length = mpg123_length(handle_);
        if (length < 0)
            return BASS_ERROR_FILEFORM;
        length_ = length;
        return BASS_OK;
    }

    PcmFormat format() const override { return format_; }
    int64_t length() const override { return length_; }

    size_t read(int16_t *out, size_t frames) override
    {
        const size_t frame_bytes = format_.channels * sizeof(int16_t);
        auto *bytes = reinterpret_cast<unsigned char *>(out);
        size_t total = 0;
        // A read may end on a format change with no bytes: go on reading then.
        for (int tries = 0; total == 0 && tries < 4; ++tries) {
            size_t done = 0;
            const int result = mpg123_read(handle_, bytes, frames * frame_bytes, &done);
            total += done;
            if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
                break;
        }
        return total / frame_bytes;
    }

    bool seek(int64_t frame) override { return mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) >= 0; }

private:
    mpg123_handle *handle_;
    PcmFormat format_;
    int64_t length_ = 0;
};

} // namespace

OpenResult open_mpeg_decoder(const std::string &path)
{
    int error = MPG123_OK;
    mpg123_handle *handle = mpg123_new(nullptr, &error);
    if (!handle)
        return {nullptr, BASS_ERROR_MEM};
    auto decoder = std::make_unique<MpegDecoder>(handle);
    mpg123_param(handle, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
    mpg123_format_none(handle);
    const long *rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (const int result = decoder->open(path); result != BASS_OK)
        return {nullptr, result};
    return {std::move(decoder), BASS_OK};
}

} // namespace olvex::audio
