// Windows Media Audio in ASF files, decoded by libavformat and libavcodec and
// converted by libswresample to 16-bit interleaved PCM (mono stays mono;
// more than two channels are mixed down to stereo).
//
// Positions: the stream is what the codec delivers, frame 0 being its first
// decoded sample. A decoded block's place in it comes from its time stamp
// (milliseconds in ASF) relative to the first block's, snapped to the
// codec's block grid, so seeking lands on the exact frame. The length is the
// duration the file declares; the decoder delivers exactly that many frames,
// ending early with silence when the codec gives fewer.
#include "wma_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

#include "bass.h"

namespace olvex::audio {

namespace {

class WmaDecoder final : public Decoder {
public:
    ~WmaDecoder() override
    {
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        swr_free(&converter_);
        avcodec_free_context(&codec_);
        avformat_close_input(&format_);
    }

    int open(const std::string &path)
    {
        if (avformat_open_input(&format_, path.c_str(), av_find_input_format("asf"), nullptr) < 0)
            return BASS_ERROR_FILEFORM;
        const AVCodec *codec = nullptr;
        stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (stream_ < 0 || !codec)
            return BASS_ERROR_FILEFORM;
        const AVStream *stream = format_->streams[stream_];
        codec_ = avcodec_alloc_context3(codec);
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        if (!codec_ || !packet_ || !frame_)
            return BASS_ERROR_MEM;
        if (avcodec_parameters_to_context(codec_, stream->codecpar) < 0)
            return BASS_ERROR_FILEFORM;
        codec_->thread_count = 1; // decoding runs on the mixer thread, under the channel's lock
        if (avcodec_open2(codec_, codec, nullptr) < 0)
            return BASS_ERROR_FILEFORM;
        const int channels = codec_->ch_layout.nb_channels;
        if (channels < 1 || codec_->sample_rate <= 0)
            return BASS_ERROR_FORMAT;
        format_out_ = {static_cast<uint32_t>(codec_->sample_rate), channels == 1 ? 1u : 2u};

        AVChannelLayout out_layout;
        av_channel_layout_default(&out_layout, static_cast<int>(format_out_.channels));
        const int made = swr_alloc_set_opts2(&converter_, &out_layout, AV_SAMPLE_FMT_S16, codec_->sample_rate,
                                             &codec_->ch_layout, codec_->sample_fmt, codec_->sample_rate, 0, nullptr);
        if (made < 0 || swr_init(converter_) < 0)
            return BASS_ERROR_FORMAT;

        // The first block fixes the time stamp of frame 0 and the block grid.
        if (!decode_block())
            return BASS_ERROR_FILEFORM;
        grid_ = block_frames_;

        const double rate = codec_->sample_rate;
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            length_ = std::llround(static_cast<double>(stream->duration) * av_q2d(stream->time_base) * rate);
        else if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
            length_ = std::llround(static_cast<double>(format_->duration) / AV_TIME_BASE * rate);
        else
            length_ = count_frames();
        return BASS_OK;
    }

    PcmFormat format() const override { return format_out_; }
    int64_t length() const override { return length_; }

    size_t read(int16_t *out, size_t frames) override
    {
        const auto wanted = static_cast<size_t>(std::min<int64_t>(frames, length_ - position_));
        const size_t channels = format_out_.channels;
        size_t got = 0;
        while (got < wanted) {
            if (pending_pos_ == pending_frames() && !decode_block())
                break;
            const size_t n = std::min(wanted - got, pending_frames() - pending_pos_);
            std::copy_n(pending_.begin() + static_cast<ptrdiff_t>(pending_pos_ * channels), n * channels,
                        out + got * channels);
            pending_pos_ += n;
            got += n;
        }
        std::fill(out + got * channels, out + wanted * channels, int16_t{0});
        position_ += static_cast<int64_t>(wanted);
        return wanted;
    }

    // Seeks the demuxer a little before the frame (the codec needs a block
    // before to decode the next one whole), further back while the block found
    // starts after it, then decodes up to the frame.
    bool seek(int64_t frame) override
    {
        if (frame < 0 || frame > length_)
            return false;
        const AVRational time_base = format_->streams[stream_]->time_base;
        const double per_frame = 1.0 / (av_q2d(time_base) * format_out_.rate); // stamps per frame
        double margin = 0.2 / av_q2d(time_base);                               // 200 ms in stamps
        bool decoded = false;
        for (;;) {
            const auto target = static_cast<int64_t>(
                std::floor(static_cast<double>(first_stamp_) + static_cast<double>(frame) * per_frame - margin));
            const bool at_start = target <= first_stamp_;
            if (av_seek_frame(format_, stream_, at_start ? 0 : target, AVSEEK_FLAG_BACKWARD) < 0 &&
                (at_start || av_seek_frame(format_, stream_, 0, AVSEEK_FLAG_BACKWARD) < 0))
                return false;
            restart_decoding();
            decoded = decode_block();
            if (!decoded || at_start || block_start_ <= frame)
                break;
            margin *= 4;
        }
        if (decoded && block_start_ > frame)
            block_start_ = frame; // a file that starts late
        // Drop what comes before the frame.
        while (decoded && block_start_ + block_frames_ <= frame)
            decoded = decode_block();
        if (decoded) {
            pending_pos_ = static_cast<size_t>(frame - block_start_);
        } else {
            pending_.clear();
            pending_pos_ = 0;
        }
        position_ = frame;
        return true;
    }

private:
    size_t pending_frames() const { return pending_.size() / format_out_.channels; }

    void restart_decoding()
    {
        avcodec_flush_buffers(codec_);
        input_done_ = false;
        pending_.clear();
        pending_pos_ = 0;
        placing_ = true;
    }

    // Decodes the next block into `pending_` and places it; false at the end
    // of the stream (or when the codec cannot go on).
    bool decode_block()
    {
        for (;;) {
            const int received = avcodec_receive_frame(codec_, frame_);
            if (received == 0) {
                const bool converted = convert();
                av_frame_unref(frame_);
                if (converted)
                    return true;
                continue;
            }
            if (received != AVERROR(EAGAIN) || input_done_)
                return false;
            if (av_read_frame(format_, packet_) < 0) {
                input_done_ = true;
                avcodec_send_packet(codec_, nullptr); // drains what the codec still holds
                continue;
            }
            // A damaged packet is skipped: the codec goes on with the next one.
            if (packet_->stream_index == stream_)
                avcodec_send_packet(codec_, packet_);
            av_packet_unref(packet_);
        }
    }

    // Converts the decoded frame into `pending_` and works out where it starts.
    bool convert()
    {
        const int frames = frame_->nb_samples;
        if (frames <= 0)
            return false;
        const size_t channels = format_out_.channels;
        pending_.resize(static_cast<size_t>(frames + 64) * channels);
        auto *out = reinterpret_cast<uint8_t *>(pending_.data());
        const int made = swr_convert(converter_, &out, frames + 64, const_cast<const uint8_t **>(frame_->extended_data),
                                     frames);
        pending_.resize(static_cast<size_t>(std::max(made, 0)) * channels);
        pending_pos_ = 0;
        if (made <= 0)
            return false;

        // The first block after opening or seeking is placed by its time stamp;
        // the ones after it follow on.
        const int64_t stamp = frame_->pts != AV_NOPTS_VALUE ? frame_->pts : frame_->best_effort_timestamp;
        if (placing_) {
            block_start_ = stamp != AV_NOPTS_VALUE && first_stamp_ != AV_NOPTS_VALUE ? place(stamp) : 0;
            if (first_stamp_ == AV_NOPTS_VALUE)
                first_stamp_ = stamp != AV_NOPTS_VALUE ? stamp : 0;
            placing_ = false;
        } else {
            block_start_ += block_frames_;
        }
        block_frames_ = made;
        return true;
    }

    // The frame where a block stamped `stamp` starts. Stamps are rounded to
    // whole milliseconds; the codec's block grid takes the rounding out.
    int64_t place(int64_t stamp) const
    {
        const double seconds = static_cast<double>(stamp - first_stamp_) * av_q2d(format_->streams[stream_]->time_base);
        const int64_t frame = std::llround(seconds * format_out_.rate);
        if (grid_ <= 0)
            return frame;
        const int64_t snapped = std::llround(static_cast<double>(frame) / grid_) * grid_;
        return std::abs(snapped - frame) <= format_out_.rate / 1000 + 1 ? snapped : frame;
    }

    // Frames in the whole stream, for a file that declares no duration.
    int64_t count_frames()
    {
        int64_t frames = static_cast<int64_t>(pending_frames());
        while (decode_block())
            frames += static_cast<int64_t>(pending_frames());
        seek_to_start();
        return frames;
    }

    void seek_to_start()
    {
        av_seek_frame(format_, stream_, 0, AVSEEK_FLAG_BACKWARD);
        restart_decoding();
        decode_block();
    }

    AVFormatContext *format_ = nullptr;
    AVCodecContext *codec_ = nullptr;
    SwrContext *converter_ = nullptr;
    AVPacket *packet_ = nullptr;
    AVFrame *frame_ = nullptr;
    int stream_ = -1;
    PcmFormat format_out_;
    int64_t length_ = 0;
    int64_t position_ = 0;         // frame the next read delivers
    bool input_done_ = false;      // the demuxer reached the end; the codec is draining
    std::vector<int16_t> pending_; // the decoded block, converted
    size_t pending_pos_ = 0;       // frames of it already delivered
    int64_t block_start_ = 0;      // frame where the pending block starts
    int64_t block_frames_ = 0;
    bool placing_ = true;                  // the next block is the first since opening or seeking
    int64_t first_stamp_ = AV_NOPTS_VALUE; // time stamp of frame 0
    int64_t grid_ = 0;                     // frames per block of the codec
};

} // namespace

OpenResult open_wma_decoder(const std::string &path)
{
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); }); // no messages on stderr
    if (FILE *file = std::fopen(path.c_str(), "rb")) {
        std::fclose(file);
    } else {
        return {nullptr, BASS_ERROR_FILEOPEN};
    }
    auto decoder = std::make_unique<WmaDecoder>();
    if (const int error = decoder->open(path); error != BASS_OK)
        return {nullptr, error};
    return {std::move(decoder), BASS_OK};
}

} // namespace olvex::audio
