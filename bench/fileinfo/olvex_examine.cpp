// Examines MP3 files the way the player does before opening one: the MPEG
// analyser with its two tag readers, and the values the player copies.
#include "bench_loop.h"
#include "fileinfo/mpeg_audio_info.h"
#include "fileinfo/rounding.h"

namespace {

long long Examine(TMpegAudioInfo &info, const std::string &file)
{
    info.ReadFromFile(file);
    if (!info.Valid())
        return 0;
    long long digest = info.FileSize() + info.SampleRate() + info.BitRate() + RoundHalfEven(info.Duration() * 1000);
    digest += info.ChannelModeName() == "Mono" ? 1 : 2;
    if (info.ID3v1().Exists()) {
        const TId3v1Tag &tag = info.ID3v1();
        digest += tag.Title().size() + tag.Artist().size() + tag.Album().size() + tag.Year().size() +
            tag.Comment().size() + tag.Genre().size() + tag.GenreID() + tag.Track();
    } else if (info.ID3v2().Exists()) {
        const TId3v2Tag &tag = info.ID3v2();
        digest += tag.Title().size() + tag.Artist().size() + tag.Album().size() + tag.Year().size() +
            tag.Genre().size() + static_cast<uint8_t>(tag.Track()) + tag.Comment().size();
    }
    return digest;
}

} // namespace

int main(int argc, char **argv)
{
    TMpegAudioInfo info; // one analyser, reused for every file as the player does
    return RunBench(argc, argv, "olvex", [&](const std::string &file) { return Examine(info, file); });
}
