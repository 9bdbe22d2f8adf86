// A file read through its window must give the same bytes as the file
// itself, for any offset and count, inside the file or past its end.
#include "builders.h"
#include "fileinfo/byte_source.h"

#include <gtest/gtest.h>

#include <random>

using namespace fixtures;

TEST(FileSource, ReadsTheSameBytesAsMemoryWhereverTheyAre)
{
    // The fixed seed makes every run draw the same content, offsets and counts, so the
    // offset+count printed on a failure can be replayed.
    Bytes content(40000);
    std::mt19937 random(7);
    for (uint8_t &b : content)
        b = uint8_t(random());
    TempDir dir;
    TFileSource file(dir.Write("content", content));
    ASSERT_TRUE(file.IsOpen());
    TMemorySource memory(content.data(), content.size());
    EXPECT_EQ(file.Size(), memory.Size());

    // Offsets reach 100 bytes before the start and 100 bytes past the end. Every third read starts
    // within 300 bytes of the end, and every fifth count can reach 20000, so many reads cross the
    // end.
    std::uniform_int_distribution<int64_t> offsets(-100, 40100);
    std::uniform_int_distribution<size_t> counts(0, 20000);
    for (int i = 0; i < 2000; ++i) {
        const int64_t offset = i % 3 == 0 ? int64_t(content.size()) - int64_t(counts(random) % 300) : offsets(random);
        const size_t count = i % 5 == 0 ? counts(random) : counts(random) % 600;
        // Both buffers start as 0xEE, so bytes a source does not fill must match as well.
        Bytes fromFile(count, 0xEE), fromMemory(count, 0xEE);
        const size_t n = file.ReadAt(offset, fromFile.data(), count);
        ASSERT_EQ(n, memory.ReadAt(offset, fromMemory.data(), count)) << offset << "+" << count;
        ASSERT_EQ(fromFile, fromMemory) << offset << "+" << count;
    }
}

TEST(FileSource, OnlyRegularFilesOpen)
{
    TempDir dir;
    EXPECT_FALSE(TFileSource(dir.Path("missing")).IsOpen());
    // An empty name gives the folder's own path.
    const TFileSource folder(dir.Path(""));
    EXPECT_FALSE(folder.IsOpen());
    EXPECT_EQ(folder.OpenError(), "Is a directory");
    EXPECT_FALSE(TFileSource("/dev/zero").IsOpen());
}
