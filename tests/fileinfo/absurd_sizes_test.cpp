// Files whose declared sizes and counts are absurd for the bytes they hold.
// Each reader must give its verdict from the bytes that are really there:
// no loop or allocation may follow a declared size.
#include "builders.h"
#include "fileinfo/id3v2_tag.h"
#include "fileinfo/mpeg_audio_info.h"
#include "fileinfo/ogg_vorbis_info.h"
#include "fileinfo/wma_info.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

using namespace fixtures;

// Without a sanitizer (which brings its own allocator), the test program
// counts what is allocated while a reader runs.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define OLVEX_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define OLVEX_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef OLVEX_COUNT_ALLOCATIONS
// Without a sanitizer, the replacement operators further down are compiled in.
#define OLVEX_COUNT_ALLOCATIONS 1
#endif

namespace {

// Allocations are counted only while this flag is set: that is, while a reader runs, and not while
// gtest works or the case files are built and written.
std::atomic<bool> counting{false};
std::atomic<size_t> largestAllocation{0};
std::atomic<size_t> allocatedBytes{0};

// Pairs ReadFromFile's return with the reader's own validity or presence flag, so that both can be
// compared against one expected pair.
struct Verdict {
    bool result;
    bool valid;
    bool operator==(const Verdict &) const = default;
};

struct Case {
    const char *name;
    Bytes file;
    std::function<Verdict(const std::string &)> read;
    Verdict expected;
};

// Duration and BitRate are also called inside the counting window, so values derived from absurd
// frame counts are computed too; their results are discarded.
Verdict ReadMpeg(const std::string &path)
{
    TMpegAudioInfo info;
    const bool result = info.ReadFromFile(path);
    info.Duration();
    info.BitRate();
    return {result, info.Valid()};
}

Verdict ReadId3v2(const std::string &path)
{
    TId3v2Tag tag;
    const bool result = tag.ReadFromFile(path);
    return {result, tag.Exists()};
}

Verdict ReadOgg(const std::string &path)
{
    TOggVorbisInfo info;
    const bool result = info.ReadFromFile(path);
    return {result, info.Valid()};
}

Verdict ReadWma(const std::string &path)
{
    TWmaInfo info;
    const bool result = info.ReadFromFile(path);
    return {result, info.Valid()};
}

const MpegHeader Cbr128{};

std::vector<Case> Cases()
{
    // Built before counting starts, like every case's bytes, so none of this is charged to a
    // reader.
    const Bytes comments = VorbisComments("vendor", {"TITLE=Kept"});
    // Four 0x7F bytes form the synchsafe ID3v2 size 0x0FFFFFFF (28 one-bits, about 256 MiB). The
    // verdicts differ by case: a Xing count of 0xFFFFFFFF is expected valid but 0x7FFFFFFF is not,
    // and every ASF case is expected refused.
    return {
        {"ID3v2 tag of 0x0FFFFFFF in a 1 KB file",
         Sized(Id3v2Tag(3, Id3v2TextFrame(3, "TIT2", 0, Text("x")), 0, std::array<uint8_t, 4>{0x7F, 0x7F, 0x7F, 0x7F}),
               1024),
         ReadId3v2,
         {true, true}},
        {"ID3v2 tag of 0x0FFFFFFF before MPEG frames",
         Id3v2Tag(3, {}, 0, std::array<uint8_t, 4>{0x7F, 0x7F, 0x7F, 0x7F}) + MpegFrames(Cbr128, 417, 20),
         ReadMpeg,
         {true, true}},
        {"ID3v2 frame of 0x7FFFFFFF bytes",
         Id3v2Tag(3, Id3v2Frame(3, "APIC", Zeros(20), 0, 0x7FFFFFFF) + Zeros(100)) + Zeros(100),
         ReadId3v2,
         {true, true}},
        {"ID3v2.4 extended header of 0x0FFFFFFF bytes",
         Id3v2Tag(4, Bytes{0x7F, 0x7F, 0x7F, 0x7F} + Zeros(100), 0x40) + Zeros(100),
         ReadId3v2,
         {true, true}},
        {"Xing frame count of 0xFFFFFFFF",
         MpegFrameWith(Cbr128, 417, 36, XingHeader(0xFFFFFFFF, 0xFFFFFFFF)) + MpegFrames(Cbr128, 417, 20),
         ReadMpeg,
         {true, true}},
        {"Xing frame count of 0x7FFFFFFF",
         MpegFrameWith(Cbr128, 417, 36, XingHeader(0x7FFFFFFF, 0x7FFFFFFF)) + MpegFrames(Cbr128, 417, 20),
         ReadMpeg,
         {true, false}},
        {"VBRI frame count of 0x7FFFFFFF with 1 byte",
         MpegFrameWith(Cbr128, 417, 36, VbriHeader(0x7FFFFFFF, 1)) + MpegFrames(Cbr128, 417, 20),
         ReadMpeg,
         {true, false}},
        {"Vorbis comment length of 0xFFFFFFFF",
         OggVorbisFile(2, 44100, 128000,
                       Bytes{3} + Text("vorbis") + U32LE(6) + Text("vendor") + U32LE(2) + U32LE(10) +
                           Text("TITLE=Kept") + U32LE(0xFFFFFFFF) + Text("ARTIST=x"),
                       441000),
         ReadOgg,
         {true, true}},
        {"Vorbis vendor length of 0xFFFFFFFF",
         OggVorbisFile(2, 44100, 128000, Bytes{3} + Text("vorbis") + U32LE(0xFFFFFFFF) + Text("vendor"), 441000),
         ReadOgg,
         {true, true}},
        {"Vorbis comment count of 2^31 - 1",
         OggVorbisFile(2, 44100, 128000, VorbisComments("vendor", {"TITLE=Kept"}, 0x7FFFFFFF), 441000),
         ReadOgg,
         {true, true}},
        {"Ogg granule of 2^64 - 1", OggVorbisFile(2, 44100, 128000, comments, ~uint64_t(0)), ReadOgg, {true, true}},
        {"two million ASF header objects",
         AsfHeader({AsfFileProperties(128000), AsfStreamProperties(2, 44100, 16000)}, 2000000),
         ReadWma,
         {false, false}},
        {"ASF object of size 0", AsfHeader({AsfObject(AsfGuid(1, 2, 3, 4), {}, 0)}, 2000000), ReadWma, {false, false}},
        {"ASF object of size 2^64 - 1",
         AsfHeader({AsfObject(AsfGuid(1, 2, 3, 4), {}, ~uint64_t(0))}, 3),
         ReadWma,
         {false, false}},
        {"ASF header of 0xFFFFFFFF objects of 24 bytes",
         AsfHeader(
             {AsfFileProperties(128000), AsfStreamProperties(2, 44100, 16000), AsfObject(AsfGuid(1, 2, 3, 4), {})},
             0xFFFFFFFF) +
             Zeros(24 * 100),
         ReadWma,
         {false, false}},
        {"ASF descriptor count of 65535 in a short object",
         AsfHeader({AsfFileProperties(128000), AsfStreamProperties(2, 44100, 16000),
                    AsfObject(AsfGuid(0xD2D0A440, 0xE307, 0x11D2, 0x97F000A0C95EA850), U16LE(65535))}),
         ReadWma,
         {false, false}},
        {"ASF string of 65535 bytes in a short file",
         AsfHeader({AsfFileProperties(128000), AsfStreamProperties(2, 44100, 16000),
                    AsfObject(AsfGuid(0x75B22633, 0x668E, 0x11CF, 0xA6D900AA0062CE6C),
                              U16LE(65535) + Zeros(8) + Text("ab"))}),
         ReadWma,
         {false, false}},
    };
}

} // namespace

#if OLVEX_COUNT_ALLOCATIONS
namespace {

// Sums the requested bytes and raises largestAllocation by a compare-and-swap loop. On failure,
// compare_exchange_weak reloads largest, so the loop ends once the stored value is at least size,
// even when two threads race.
void *CountedAllocation(size_t size)
{
    if (counting) {
        allocatedBytes += size;
        size_t largest = largestAllocation;
        while (size > largest && !largestAllocation.compare_exchange_weak(largest, size)) {}
    }
    // malloc(0) may return null, so 0 asks for 1 byte; null then means only failure, which
    // operator new must report as bad_alloc.
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace

void *operator new(size_t size) { return CountedAllocation(size); }
void *operator new[](size_t size) { return CountedAllocation(size); }
// Memory comes from malloc, so every matching delete, sized or not, hands it back with free.
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, size_t) noexcept { std::free(p); }
void operator delete[](void *p, size_t) noexcept { std::free(p); }
#endif

TEST(AbsurdSizes, EachReaderGivesItsVerdictFromTheBytesThatAreThere)
{
    TempDir dir;
    for (const Case &c : Cases()) {
        const std::string path = dir.Write("absurd", c.file);
        // Both counters are reset before the flag is raised, so each case is measured alone.
        largestAllocation = 0;
        allocatedBytes = 0;
        counting = true;
        const Verdict verdict = c.read(path);
        counting = false;
        EXPECT_EQ(verdict.result, c.expected.result) << c.name;
        EXPECT_EQ(verdict.valid, c.expected.valid) << c.name;
#if OLVEX_COUNT_ALLOCATIONS
        // The readers' own buffers (a window of the file, texts of at most
        // 500 bytes) are all that may be allocated, whatever the file declares.
        EXPECT_LE(largestAllocation.load(), 64u * 1024) << c.name;
        // Besides the 64 KiB cap on one block, the whole read may take at most 1 MiB, against
        // declared sizes of hundreds of MiB or more.
        EXPECT_LE(allocatedBytes.load(), 1024u * 1024) << c.name;
#endif
    }
}
