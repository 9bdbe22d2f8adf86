// in_flac: the input plug-in that plays FLAC files through libFLAC.
//
// Play opens the file and reads its stream information on the player's
// thread; a decoding thread then opens the player's output with the file's
// format, decodes frame by frame and writes what CanWrite allows, seeks when
// asked (Flush with the target), and posts WM_PLUGINEOF once the last block
// is written. Samples of 8 bits are written as 8-bit unsigned, all others
// as 16-bit (wider samples are cut to their top 16 bits); files with more
// than two channels are declined.
#include <FLAC/metadata.h>
#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "olvex_plugin.h"

namespace {

In_Module module{};

// --- What GetFileInfo reports -------------------------------------------------

// The file name without its folder and extension.
std::string BareName(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

// The first TITLE comment, or "".
std::string TitleTag(const char *path)
{
    FLAC__StreamMetadata *tags = nullptr;
    if (!FLAC__metadata_get_tags(path, &tags))
        return "";
    std::string title;
    const int index = FLAC__metadata_object_vorbiscomment_find_entry_from(tags, 0, "TITLE");
    if (index >= 0) {
        const FLAC__StreamMetadata_VorbisComment_Entry &entry = tags->data.vorbis_comment.comments[index];
        const std::string text(reinterpret_cast<const char *>(entry.entry), entry.length);
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos)
            title = text.substr(equals + 1);
    }
    FLAC__metadata_object_delete(tags);
    return title;
}

// Copies `text` into the 256-byte title buffer, cut at a character boundary.
void CopyTitle(const std::string &text, char *title)
{
    std::size_t n = std::min<std::size_t>(text.size(), 255);
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n; // do not split a UTF-8 sequence
    std::memcpy(title, text.data(), n);
    title[n] = '\0';
}

bool Playable(const FLAC__StreamMetadata_StreamInfo &info)
{
    return info.sample_rate > 0 && info.channels >= 1 && info.channels <= 2 && info.total_samples > 0;
}

int LengthMs(const FLAC__StreamMetadata_StreamInfo &info)
{
    const std::uint64_t ms = info.total_samples * 1000 / info.sample_rate;
    return static_cast<int>(std::min<std::uint64_t>(ms, INT32_MAX));
}

// --- Playback -------------------------------------------------------------------

class TFlacPlayback {
public:
    // Opens `path` and reads its stream information; false when it is not a
    // FLAC file this plug-in plays.
    bool Open(const char *path)
    {
        decoder_ = FLAC__stream_decoder_new();
        if (!decoder_ ||
            FLAC__stream_decoder_init_file(decoder_, path, WriteCallback, MetadataCallback, ErrorCallback, this) !=
                FLAC__STREAM_DECODER_INIT_STATUS_OK)
            return false;
        return FLAC__stream_decoder_process_until_end_of_metadata(decoder_) && haveInfo_ && Playable(info_);
    }

    ~TFlacPlayback()
    {
        StopThread();
        if (decoder_)
            FLAC__stream_decoder_delete(decoder_); // also finishes it
    }

    void StartThread()
    {
        thread_ = std::thread([this] { Decode(); });
    }

    void StopThread()
    {
        if (!thread_.joinable())
            return;
        stop_ = true;
        thread_.join();
        outputOpen_ = false;
        module.outMod->Close();
    }

    int LengthMs() const { return ::LengthMs(info_); }
    int OutputTime() const { return outputOpen_ ? module.outMod->GetOutputTime() : 0; }
    void Seek(int ms) { seekTarget_ = std::max(ms, 0); }

private:
    static FLAC__StreamDecoderWriteStatus WriteCallback(const FLAC__StreamDecoder *, const FLAC__Frame *frame,
                                                        const FLAC__int32 *const buffer[], void *self)
    {
        static_cast<TFlacPlayback *>(self)->Convert(*frame, buffer);
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    static void MetadataCallback(const FLAC__StreamDecoder *, const FLAC__StreamMetadata *metadata, void *self)
    {
        if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO)
            return;
        auto *playback = static_cast<TFlacPlayback *>(self);
        playback->info_ = metadata->data.stream_info;
        playback->haveInfo_ = true;
    }

    // A damaged frame is skipped; decoding goes on with the next one.
    static void ErrorCallback(const FLAC__StreamDecoder *, FLAC__StreamDecoderErrorStatus, void *) {}

    int OutputBits() const { return info_.bits_per_sample == 8 ? 8 : 16; }
    int FrameBytes() const { return static_cast<int>(info_.channels) * OutputBits() / 8; }

    // Appends a decoded frame, interleaved, in the output's sample format.
    void Convert(const FLAC__Frame &frame, const FLAC__int32 *const buffer[])
    {
        const unsigned channels = std::min(frame.header.channels, info_.channels);
        const int bits = static_cast<int>(frame.header.bits_per_sample);
        for (unsigned i = 0; i < frame.header.blocksize; ++i) {
            for (unsigned c = 0; c < info_.channels; ++c) {
                const FLAC__int32 sample = buffer[std::min(c, channels - 1)][i];
                if (OutputBits() == 8) {
                    pending_.push_back(static_cast<char>(static_cast<std::uint8_t>(sample + 128)));
                } else {
                    const auto value = static_cast<std::int16_t>(bits > 16 ? sample >> (bits - 16)
                                                                           : sample * (1 << (16 - bits)));
                    char bytes[2];
                    std::memcpy(bytes, &value, 2); // little-endian, as the output takes it
                    pending_.insert(pending_.end(), bytes, bytes + 2);
                }
            }
        }
    }

    // Decoding thread.
    void Decode()
    {
        if (module.outMod->Open(static_cast<int>(info_.sample_rate), static_cast<int>(info_.channels), OutputBits(), -1,
                                -1) < 0) {
            module.PostMessage(module.hMainWindow, WM_PLUGINEOF, 0, 0);
            return;
        }
        outputOpen_ = true;
        bool ended = false;
        while (!stop_) {
            if (const int target = seekTarget_.exchange(-1); target >= 0) {
                ended = SeekTo(target);
                continue;
            }
            if (written_ < pending_.size()) {
                WritePending();
                continue;
            }
            if (ended) {
                Nap();
                continue;
            }
            pending_.clear();
            written_ = 0;
            if (FLAC__stream_decoder_get_state(decoder_) == FLAC__STREAM_DECODER_END_OF_STREAM ||
                !FLAC__stream_decoder_process_single(decoder_)) {
                ended = true;
                module.PostMessage(module.hMainWindow, WM_PLUGINEOF, 0, 0);
            }
        }
    }

    // Returns whether the file has ended (a seek that failed: nothing more
    // can be decoded from a known place).
    bool SeekTo(int ms)
    {
        pending_.clear();
        written_ = 0;
        const std::uint64_t sample = std::min<std::uint64_t>(static_cast<std::uint64_t>(ms) * info_.sample_rate / 1000,
                                                             info_.total_samples - 1);
        const bool sought = FLAC__stream_decoder_seek_absolute(decoder_, sample);
        module.outMod->Flush(ms);
        if (sought)
            return false;
        pending_.clear();
        FLAC__stream_decoder_flush(decoder_);
        module.PostMessage(module.hMainWindow, WM_PLUGINEOF, 0, 0);
        return true;
    }

    void WritePending()
    {
        const int frame = FrameBytes();
        const int left = static_cast<int>(pending_.size() - written_);
        const int n = std::min(module.outMod->CanWrite(), left) / frame * frame;
        if (n <= 0) {
            Nap();
            return;
        }
        if (module.outMod->Write(pending_.data() + written_, n) == 0)
            written_ += static_cast<std::size_t>(n);
    }

    static void Nap() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

    FLAC__StreamDecoder *decoder_ = nullptr;
    FLAC__StreamMetadata_StreamInfo info_{};
    bool haveInfo_ = false;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> seekTarget_{-1};
    std::atomic<bool> outputOpen_{false};
    std::vector<char> pending_; // decoded, not yet written (decoding thread)
    std::size_t written_ = 0;
};

std::unique_ptr<TFlacPlayback> playback; // the player's thread only
bool paused = false;

// --- The module's functions ----------------------------------------------------

void Config(olvex_window) {}
void About(olvex_window) {}
void Init() {}

void Stop()
{
    playback.reset();
    paused = false;
}

void Quit() { Stop(); }

void GetFileInfo(const char *file, char *title, int *length)
{
    *length = 0;
    title[0] = '\0';
    if (!file || !*file)
        return;
    FLAC__StreamMetadata info;
    if (FLAC__metadata_get_streaminfo(file, &info) && Playable(info.data.stream_info))
        *length = LengthMs(info.data.stream_info);
    const std::string tag = TitleTag(file);
    CopyTitle(tag.empty() ? BareName(file) : tag, title);
}

int Play(const char *file)
{
    Stop();
    auto next = std::make_unique<TFlacPlayback>();
    if (!file || !next->Open(file))
        return 1;
    playback = std::move(next);
    playback->StartThread();
    return 0;
}

void Pause()
{
    paused = true;
    module.outMod->Pause(1);
}

void UnPause()
{
    paused = false;
    module.outMod->Pause(0);
}

int IsPaused() { return paused ? 1 : 0; }
int GetLength() { return playback ? playback->LengthMs() : 0; }
int GetOutputTime() { return playback ? playback->OutputTime() : 0; }

void SetOutputTime(int ms)
{
    if (playback)
        playback->Seek(ms);
}

void SetVolume(int volume) { module.outMod->SetVolume(volume); }
void SetPan(int pan) { module.outMod->SetPan(pan); }
int InfoBox(const char *, olvex_window) { return 0; }
int IsOurFile(const char *) { return 0; }

} // namespace

extern "C" OLVEX_PLUGIN_EXPORT In_Module *winampGetInModule2(void)
{
    module.version = IN_VER;
    module.description = "FLAC input plug-in (libFLAC)";
    module.FileExtensions = "FLAC\0FLAC audio files (*.flac)\0";
    module.is_seekable = 1;
    module.UsesOutputPlug = 1;
    module.Config = Config;
    module.About = About;
    module.Init = Init;
    module.Quit = Quit;
    module.GetFileInfo = GetFileInfo;
    module.InfoBox = InfoBox;
    module.IsOurFile = IsOurFile;
    module.Play = Play;
    module.Pause = Pause;
    module.UnPause = UnPause;
    module.IsPaused = IsPaused;
    module.Stop = Stop;
    module.GetLength = GetLength;
    module.GetOutputTime = GetOutputTime;
    module.SetOutputTime = SetOutputTime;
    module.SetVolume = SetVolume;
    module.SetPan = SetPan;
    return &module;
}
