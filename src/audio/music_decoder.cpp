// Module music (MOD, S3M, XM, IT, ...) rendered by libopenmpt in 16-bit
// stereo at the mix rate. The playing length is the first subsong played
// once; the decoder delivers exactly that many frames, so that positions and
// the end agree with the length it reports.
#include <libopenmpt/libopenmpt.h>
#include <libopenmpt/libopenmpt_stream_callbacks_file.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bass.h"
#include "decoder.h"

namespace olvex::audio {

namespace {

class MusicDecoder final : public Decoder {
public:
    MusicDecoder(openmpt_module *module, uint32_t rate) : module_(module), rate_(rate)
    {
        openmpt_module_select_subsong(module_, 0);
        openmpt_module_set_repeat_count(module_, 0);
        const double seconds = openmpt_module_get_duration_seconds(module_);
        length_ = std::isfinite(seconds) && seconds > 0 ? static_cast<int64_t>(std::llround(seconds * rate_)) : 0;
    }
    ~MusicDecoder() override { openmpt_module_destroy(module_); }

    PcmFormat format() const override { return {rate_, 2}; }
    int64_t length() const override { return length_; }

    size_t read(int16_t *out, size_t frames) override
    {
        const auto wanted = static_cast<size_t>(std::min<int64_t>(frames, length_ - position_));
        size_t got = 0;
        while (got < wanted) {
            const size_t n = openmpt_module_read_interleaved_stereo(module_, static_cast<int32_t>(rate_), wanted - got,
                                                                    out + got * 2);
            if (n == 0)
                break;
            got += n;
        }
        // A rendering that ends a little early is completed with silence.
        std::fill(out + got * 2, out + wanted * 2, int16_t{0});
        position_ += static_cast<int64_t>(wanted);
        return wanted;
    }

    // libopenmpt seeks to the start of a row; the frames up to `frame` are
    // rendered and dropped.
    bool seek(int64_t frame) override
    {
        if (frame < 0 || frame > length_)
            return false;
        const double reached = openmpt_module_set_position_seconds(module_, static_cast<double>(frame) / rate_);
        int64_t start = std::isfinite(reached) ? std::llround(reached * rate_) : -1;
        if (start < 0 || start > frame) {
            openmpt_module_set_position_seconds(module_, 0.0);
            start = 0;
        }
        int16_t scratch[1024 * 2];
        while (start < frame) {
            const auto n = static_cast<size_t>(std::min<int64_t>(1024, frame - start));
            const size_t got = openmpt_module_read_interleaved_stereo(module_, static_cast<int32_t>(rate_), n, scratch);
            if (got == 0)
                break;
            start += static_cast<int64_t>(got);
        }
        position_ = frame;
        return true;
    }

private:
    openmpt_module *module_;
    const uint32_t rate_;
    int64_t length_ = 0;
    int64_t position_ = 0;
};

} // namespace

OpenedMusic open_music_decoder(const std::string &path, uint32_t rate)
{
    FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        return {nullptr, 0, BASS_ERROR_FILEOPEN};
    // libopenmpt reads through the stream while it loads; its messages are
    // not ours to print.
    openmpt_module *module = openmpt_module_create2(openmpt_stream_get_file_callbacks(), file, &openmpt_log_func_silent,
                                                    nullptr, &openmpt_error_func_ignore, nullptr, nullptr, nullptr,
                                                    nullptr);
    std::fclose(file);
    if (!module)
        return {nullptr, 0, BASS_ERROR_FILEFORM};
    const auto orders = static_cast<DWORD>(std::max(0, openmpt_module_get_num_orders(module)));
    try {
        return {std::make_unique<MusicDecoder>(module, rate), orders, BASS_OK};
    } catch (...) {
        openmpt_module_destroy(module);
        throw;
    }
}

} // namespace olvex::audio
