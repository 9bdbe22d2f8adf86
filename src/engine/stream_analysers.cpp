/*
 * Picks an analyser by the file-name extension, lets it read the file, and copies what it found
 * into a TStreamInfo record. Each TStreamAnalysers makes one analyser of each kind and reuses it
 * for every file. Examine hands off to one Examine helper. Each helper returns false before
 * touching the record when its analyser finds the file invalid, and otherwise fills only the
 * fields its format offers.
 */
#include "engine/stream_analysers.h"

#include "fileinfo/mpeg_audio_info.h"
#include "fileinfo/ogg_vorbis_info.h"
#include "fileinfo/rounding.h"
#include "fileinfo/text.h"
#include "fileinfo/wav_info.h"
#include "fileinfo/wma_info.h"

namespace olvex::engine {

namespace {

// Rounds half to even, so a product of exactly 2.5 ms gives 2 and 1.5 s gives 1500.
std::uint32_t Milliseconds(double seconds) { return static_cast<std::uint32_t>(RoundHalfEven(seconds * 1000)); }

} // namespace

std::string UpperCaseExtension(const std::string &path)
{
    // Without a slash, find_last_of gives npos and npos + 1 wraps to 0. For "music.d/track" the
    // dot at 5 lies before nameStart 8, so the result is empty rather than ".D/TRACK".
    const std::size_t nameStart = path.find_last_of('/') + 1; // 0 without a folder
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart)
        return {};
    return UpperCaseAscii(std::string_view(path).substr(dot));
}

// Created MPEG, Ogg Vorbis, WMA, WAV; freed in the same order.
TStreamAnalysers::TStreamAnalysers()
    : mpeg_(std::make_unique<TMpegAudioInfo>()), oggVorbis_(std::make_unique<TOggVorbisInfo>()),
      wma_(std::make_unique<TWmaInfo>()), wav_(std::make_unique<TWavInfo>())
{
}

// Resets in the order the members were built, not the reverse order that implicit member
// destruction would use.
TStreamAnalysers::~TStreamAnalysers()
{
    mpeg_.reset();
    oggVorbis_.reset();
    wma_.reset();
    wav_.reset();
}

bool TStreamAnalysers::Examine(const std::string &path, const std::function<bool()> &wmaAddOnLoaded, TStreamInfo &info,
                               TSupportKind &support)
{
    const std::string extension = UpperCaseExtension(path);
    bool accepted = false;
    bool forLibrary = true;
    if (extension == ".MP3") {
        accepted = ExamineMpeg(path, info);
    } else if (extension == ".OGG") {
        accepted = ExamineOggVorbis(path, info);
    } else if (extension == ".WMA") {
        accepted = ExamineWma(path, info);
        // The callback runs only for a file the analyser accepted. A valid WMA file without the
        // add-on still returns true but leaves support as it was.
        forLibrary = accepted && wmaAddOnLoaded();
    } else if (extension == ".WAV") {
        accepted = ExamineWav(path, info);
    }
    if (accepted && forLibrary)
        support = skBASS;
    return accepted;
}

bool TStreamAnalysers::ExamineMpeg(const std::string &path, TStreamInfo &info)
{
    TMpegAudioInfo &mpeg = *mpeg_;
    // The same analyser serves every MPEG file this object examines; only Valid decides whether
    // the record is touched.
    mpeg.ReadFromFile(path);
    if (!mpeg.Valid())
        return false;
    info.FileSize = mpeg.FileSize();
    info.SampleRate = mpeg.SampleRate();
    info.BitRate = mpeg.BitRate();
    info.Duration = Milliseconds(mpeg.Duration());
    // The ID3v1 tag wins over the ID3v2 tag; only ID3v1 has genre numbers.
    if (const TId3v1Tag &v1 = mpeg.ID3v1(); v1.Exists()) {
        info.Title = v1.Title();
        info.Artist = v1.Artist();
        info.Album = v1.Album();
        info.Year = v1.Year();
        info.Comment = v1.Comment();
        info.Genre = v1.Genre();
        info.GenreID = v1.GenreID();
        info.Track = v1.Track();
    } else if (const TId3v2Tag &v2 = mpeg.ID3v2(); v2.Exists()) {
        info.Title = v2.Title();
        info.Artist = v2.Artist();
        info.Album = v2.Album();
        info.Year = v2.Year();
        info.Genre = v2.Genre();
        info.Track = static_cast<std::uint8_t>(v2.Track());
        info.Comment = v2.Comment();
    }
    // Any channel-mode name other than "Mono" counts as two channels.
    info.Channels = mpeg.ChannelModeName() == "Mono" ? 1 : 2;
    return true;
}

bool TStreamAnalysers::ExamineOggVorbis(const std::string &path, TStreamInfo &info)
{
    TOggVorbisInfo &ogg = *oggVorbis_;
    ogg.ReadFromFile(path);
    if (!ogg.Valid())
        return false;
    info.FileSize = ogg.FileSize();
    info.SampleRate = static_cast<std::int32_t>(ogg.SampleRate());
    info.BitRate = ogg.BitRate();
    info.Duration = Milliseconds(ogg.Duration());
    info.Title = ogg.Title();
    info.Artist = ogg.Artist();
    info.Album = ogg.Album();
    info.Year = ogg.Date();
    info.Genre = ogg.Genre();
    info.Channels = ogg.ChannelCount();
    info.Track = static_cast<std::uint8_t>(ogg.Track());
    info.Comment = ogg.Comment();
    return true;
}

bool TStreamAnalysers::ExamineWma(const std::string &path, TStreamInfo &info)
{
    TWmaInfo &wma = *wma_;
    wma.ReadFromFile(path);
    if (!wma.Valid())
        return false;
    info.FileSize = wma.FileSize();
    info.SampleRate = wma.SampleRate();
    info.BitRate = wma.BitRate();
    info.Duration = Milliseconds(wma.Duration());
    info.Title = wma.Title();
    info.Artist = wma.Artist();
    info.Album = wma.Album();
    info.Year = wma.Year();
    info.Genre = wma.Genre();
    info.Channels = wma.ChannelCount();
    info.Track = static_cast<std::uint8_t>(wma.Track());
    info.Comment = wma.Comment();
    return true;
}

bool TStreamAnalysers::ExamineWav(const std::string &path, TStreamInfo &info)
{
    TWavInfo &wav = *wav_;
    wav.ReadFromFile(path);
    if (!wav.Valid())
        return false;
    // Neither a bit rate nor tags are read here, so those fields keep what the record held before.
    info.FileSize = wav.FileSize();
    info.SampleRate = static_cast<std::int32_t>(wav.SampleRate());
    info.Duration = Milliseconds(wav.Duration());
    info.Channels = wav.ChannelCount();
    return true;
}

} // namespace olvex::engine
