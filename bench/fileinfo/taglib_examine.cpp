// Reads the same values with TagLib: title, artist, album, year, comment,
// genre, track, length, bit rate, sample rate and channels.
#include "bench_loop.h"

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

namespace {

long long Examine(const std::string &file)
{
    const TagLib::FileRef ref(file.c_str(), true, TagLib::AudioProperties::Fast);
    if (ref.isNull())
        return 0;
    long long digest = 0;
    if (const TagLib::Tag *tag = ref.tag()) {
        digest += tag->title().to8Bit(true).size() + tag->artist().to8Bit(true).size() +
            tag->album().to8Bit(true).size() + tag->comment().to8Bit(true).size() + tag->genre().to8Bit(true).size() +
            tag->year() + tag->track();
    }
    if (const TagLib::AudioProperties *properties = ref.audioProperties()) {
        digest += properties->lengthInMilliseconds() + properties->bitrate() + properties->sampleRate() +
            properties->channels();
    }
    return digest;
}

} // namespace

int main(int argc, char **argv) { return RunBench(argc, argv, "taglib", Examine); }
