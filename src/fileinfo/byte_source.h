// Byte sources for the file analysers. A file is read through positioned
// reads that never go past its end, so a size that a file declares can
// only ever lead to a short read, never to an out-of-range access. The same
// readers run on a memory buffer for tests and fuzzing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class TByteSource {
public:
    virtual ~TByteSource() = default;
    virtual int64_t Size() const = 0;
    // Copies up to count bytes starting at offset into `into` and returns how
    // many were copied: fewer at the end of the data, 0 for an offset outside
    // it or on a read error.
    virtual size_t ReadAt(int64_t offset, void *into, size_t count) = 0;

    // True when all count bytes at offset could be read.
    bool ReadExactAt(int64_t offset, void *into, size_t count) { return ReadAt(offset, into, count) == count; }
};

class TMemorySource final : public TByteSource {
public:
    TMemorySource(const void *data, size_t size) : data_(static_cast<const uint8_t *>(data)), size_(size) {}
    int64_t Size() const override { return static_cast<int64_t>(size_); }
    size_t ReadAt(int64_t offset, void *into, size_t count) override;

private:
    const uint8_t *data_;
    size_t size_;
};

// A file opened read-only. Reads go through one window of the file kept in
// memory: the analysers read many small pieces near the start and the end,
// and each piece should not cost a system call.
class TFileSource final : public TByteSource {
public:
    explicit TFileSource(const std::string &fileName);
    ~TFileSource() override;
    TFileSource(const TFileSource &) = delete;
    TFileSource &operator=(const TFileSource &) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // The system's reason when the file could not be opened.
    const std::string &OpenError() const { return openError_; }

    int64_t Size() const override { return size_; }
    size_t ReadAt(int64_t offset, void *into, size_t count) override;

private:
    bool LoadWindowAround(int64_t offset, size_t count);
    size_t ReadDirect(int64_t offset, void *into, size_t count) const;

    int fd_ = -1;
    int64_t size_ = 0;
    std::string openError_;
    std::vector<uint8_t> window_;
    int64_t windowStart_ = 0;
    size_t windowLength_ = 0;
};

// The error a file stream raises when it cannot open a file, with the
// file's name and the system's reason.
class EFOpenError : public std::runtime_error {
public:
    EFOpenError(const std::string &fileName, const std::string &reason);
};

// A reading position over a byte source, for structures read one field after
// the other. Every read checks the bytes that are really there.
class TByteCursor {
public:
    TByteCursor(TByteSource &source, int64_t position = 0) : source_(source), position_(position) {}

    int64_t Position() const { return position_; }
    void Seek(int64_t position) { position_ = position; }
    int64_t Remaining() const { return position_ < source_.Size() ? source_.Size() - position_ : 0; }

    // Reads exactly count bytes and moves past them; false (position
    // unchanged) when the data ends first.
    bool Read(void *into, size_t count);
    // Moves count bytes on; false when that passes the end of the data.
    bool Skip(int64_t count);

    bool ReadU16LE(uint16_t &value);
    bool ReadU32LE(uint32_t &value);

private:
    TByteSource &source_;
    int64_t position_;
};

// Little- and big-endian numbers from raw bytes.
inline uint16_t GetU16LE(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t GetU32LE(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint32_t GetU32BE(const uint8_t *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
