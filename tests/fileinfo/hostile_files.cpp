/*
 * Builds files of one given size, mostly zeros, whose headers state counts or sizes that stretch
 * across the whole file. Each file is paired with the reader that should handle it and the result
 * ReadAs should give. ReadAs picks the reader by name and builds a fresh one on every call, so one
 * source, for instance wrapped in TCountingSource, can be handed to several readers in turn.
 */
#include "hostile_files.h"

#include "fileinfo/id3v1_tag.h"
#include "fileinfo/id3v2_tag.h"
#include "fileinfo/mpeg_audio_info.h"
#include "fileinfo/ogg_vorbis_info.h"
#include "fileinfo/wav_info.h"
#include "fileinfo/wma_info.h"

#include <stdexcept>

namespace fixtures {

namespace {

Bytes Synchsafe28(size_t v)
{
    return {uint8_t(v >> 21 & 0x7F), uint8_t(v >> 14 & 0x7F), uint8_t(v >> 7 & 0x7F), uint8_t(v & 0x7F)};
}

// An ID3v2.3 tag filling the file with frames that hold no data: ten bytes a frame.
Bytes EmptyFramesTag(size_t size)
{
    // Frames fill what the size field covers ten bytes at a time: a 65536-byte tag holds (65536 -
    // 10) / 10 = 6552 empty TIT2 frames, and Sized adds the last 6 zero bytes.
    const size_t frames = (size - 10) / 10;
    Bytes tag = Text("ID3") + Bytes{3, 0, 0} + Synchsafe28(size - 10);
    tag.reserve(size);
    const Bytes frame = Text("TIT2") + Zeros(6);
    for (size_t i = 0; i < frames; ++i)
        tag += frame;
    return Sized(tag, size);
}

// Two confirmed MPEG frames in the middle of zeros: the first block holds none.
Bytes FramesInTheMiddle(size_t size)
{
    Bytes file = Zeros(size);
    const Bytes frames = MpegFrames(MpegHeader{}, 417, 2);
    // The two frames take 834 bytes starting at size / 2, for example offset 32768 in a 64 KiB
    // file.
    std::copy(frames.begin(), frames.end(), file.begin() + size / 2);
    return file;
}

// A comment header stating 2^31 - 1 comments, followed by zeros: every
// comment is empty and takes four bytes.
Bytes EndlessComments(size_t size)
{
    // The comment packet is 1 + 6 + 4 + 6 + 4 = 21 bytes and ends at the count; the zeros after
    // its page lie outside any page.
    const Bytes comments = Bytes{3} + Text("vorbis") + U32LE(6) + Text("vendor") + U32LE(0x7FFFFFFF);
    const Bytes head = OggPage(0, VorbisIdentification(2, 44100, 128000), 1, 2) + OggPage(0, comments, 1);
    return Sized(head, size);
}

// A plausible stream, then extended content descriptions of 206 bytes each
// stating 65535 descriptors of zero bytes.
Bytes OverlappingDescriptors(size_t size)
{
    const Bytes guid = AsfGuid(0xD2D0A440, 0xE307, 0x11D2, 0x97F000A0C95EA850);
    // 16 + 8 + 2 + 180 = 206 bytes, matching the stated size, yet the count is 65535 descriptors.
    const Bytes object = guid + U64LE(206) + U16LE(65535) + Zeros(180);
    const Bytes head = AsfFileProperties(128000) + AsfStreamProperties(2, 44100, 16000);
    // As many objects as fit after the 30-byte header and the 198 bytes of property objects: for
    // 65536 bytes, (65536 - 228) / 206 = 317, with 6 bytes of zero padding left over.
    const size_t count = (size - 30 - head.size()) / object.size();
    Bytes body = head;
    body.reserve(size);
    for (size_t i = 0; i < count; ++i)
        body += object;
    // The header states the whole file as its size and count + 2 objects, the two property objects
    // included.
    return Sized(AsfHeaderGuid() + U64LE(size) + U32LE(uint32_t(count + 2)) + Bytes{1, 2} + body, size);
}

// A new analyser is built for each call, so nothing carries over from an earlier file.
template <typename TAnalyser> bool ValidStream(TByteSource &source)
{
    TAnalyser info;
    info.ReadFromSource(source);
    return info.Valid();
}

} // namespace

std::vector<HostileFile> HostileFiles(size_t size)
{
    // Smaller sizes are refused before any file is built.
    if (size < 64 * 1024)
        throw std::invalid_argument("hostile files are at least 64 KiB");
    // Every entry is exactly size bytes. The ID3v1 case puts the 128 tag bytes after size - 128
    // zeros, and the second MPEG case joins a tag of half the size with zeros for the rest, where
    // ReadAs is expected to find no valid stream.
    return {
        {"id3v1", "zeros then a tag", Zeros(size - 128) + Id3v1({.title = "Last"}), true},
        {"id3v2", "a tag of empty frames", EmptyFramesTag(size), true},
        {"id3v2", "a tag of zeros", Sized(Text("ID3") + Bytes{4, 0, 0} + Synchsafe28(size - 10), size), true},
        {"mpeg", "frames in the middle of zeros", FramesInTheMiddle(size), true},
        {"mpeg", "a tag of empty frames before zeros", EmptyFramesTag(size / 2) + Zeros(size - size / 2), false},
        {"ogg", "2^31 - 1 empty comments", EndlessComments(size), true},
        {"wma", "descriptors past their objects", OverlappingDescriptors(size), true},
        {"wav", "RIFF size 0 then zeros", Sized(RiffHeader(2, 44100, 16, 0), size), true},
    };
}

bool ReadAs(const std::string &reader, TByteSource &source)
{
    // Tags count as found only when the read succeeds and a tag exists; streams count only when
    // the analyser calls them valid.
    if (reader == "id3v1") {
        TId3v1Tag tag;
        return tag.ReadFromSource(source) && tag.Exists();
    }
    if (reader == "id3v2") {
        TId3v2Tag tag;
        return tag.ReadFromSource(source) && tag.Exists();
    }
    if (reader == "mpeg")
        return ValidStream<TMpegAudioInfo>(source);
    if (reader == "ogg")
        return ValidStream<TOggVorbisInfo>(source);
    if (reader == "wma")
        return ValidStream<TWmaInfo>(source);
    if (reader == "wav")
        return ValidStream<TWavInfo>(source);
    // An unknown name throws instead of returning false, so a misspelt reader name cannot pass as
    // a file that was not found.
    throw std::invalid_argument("no reader named " + reader);
}

} // namespace fixtures
