// Files whose counts and sizes would make a careless reader go over their
// bytes again and again, mostly zeros, at any size; and a byte source that
// counts what a reader takes from it. The tests count the bytes read; the
// benchmark times the same files at 64 MiB.
#pragma once

#include "builders.h"
#include "fileinfo/byte_source.h"

#include <string>
#include <vector>

namespace fixtures {

struct HostileFile {
    const char *reader; // as ReadAs names it
    const char *name;
    Bytes bytes;
    bool found; // what ReadAs gives for it
};

// One or more files of exactly `size` bytes (at least 64 KiB) for each reader.
std::vector<HostileFile> HostileFiles(size_t size);

// Runs the reader named "id3v1", "id3v2", "mpeg", "ogg", "wma" or "wav" on
// the source and returns whether it found what it looks for (a tag, a valid stream).
bool ReadAs(const std::string &reader, TByteSource &source);

// Passes reads on and adds up the bytes they return.
class TCountingSource final : public TByteSource {
public:
    explicit TCountingSource(TByteSource &source) : source_(source) {}
    int64_t Size() const override { return source_.Size(); }
    size_t ReadAt(int64_t offset, void *into, size_t count) override
    {
        const size_t read = source_.ReadAt(offset, into, count);
        bytesRead_ += read;
        return read;
    }
    uint64_t BytesRead() const { return bytesRead_; }

private:
    TByteSource &source_;
    uint64_t bytesRead_ = 0;
};

} // namespace fixtures
