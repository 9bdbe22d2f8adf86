/*
 * Implements the positioned reads behind the analysers. A memory buffer is copied directly, while
 * a file is read through a 16 KiB window that is reloaded only when a request falls outside it.
 * TByteCursor sits on either source and turns exact reads into fields, moving its position only on
 * success.
 */
#include "fileinfo/byte_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Large enough to hold a typical ID3v2 tag with the first audio frames, or
// the tail the analysers look at (ID3v1 tag, encoder tag, last Ogg pages).
constexpr size_t WindowSize = 16 * 1024;

} // namespace

size_t TMemorySource::ReadAt(int64_t offset, void *into, size_t count)
{
    // The offset is checked before the pointer arithmetic. Example: with size 10, offset 8 and
    // count 5, 2 bytes are copied.
    if (offset < 0 || static_cast<uint64_t>(offset) >= size_ || count == 0)
        return 0;
    const size_t n = std::min(count, size_ - static_cast<size_t>(offset));
    std::memcpy(into, data_ + offset, n);
    return n;
}

TFileSource::TFileSource(const std::string &fileName)
{
    fd_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        openError_ = std::strerror(errno);
        return;
    }
    // Only regular files: a pipe or a device could block a read or never end.
    struct stat info {};
    // A failed fstat or a non-regular file records a reason, and the descriptor is closed below.
    // IsOpen is then false and size_ stays 0, so every read returns 0.
    if (::fstat(fd_, &info) != 0)
        openError_ = std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
        openError_ = std::strerror(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    if (!openError_.empty()) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    size_ = info.st_size;
}

TFileSource::~TFileSource()
{
    if (fd_ >= 0)
        ::close(fd_);
}

size_t TFileSource::ReadAt(int64_t offset, void *into, size_t count)
{
    if (fd_ < 0 || offset < 0 || offset >= size_ || count == 0)
        return 0;
    // Clamped to the end first, so a read across the end is served as the bytes that exist.
    count = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), size_ - offset));
    const bool inWindow = offset >= windowStart_ &&
        offset + static_cast<int64_t>(count) <= windowStart_ + static_cast<int64_t>(windowLength_);
    // A fresh source has an empty window, so its first read loads one. Requests over 16 KiB, or a
    // window read that came up short, go straight to the file.
    if (!inWindow && (count > WindowSize || !LoadWindowAround(offset, count)))
        return ReadDirect(offset, into, count);
    std::memcpy(into, window_.data() + (offset - windowStart_), count);
    return count;
}

bool TFileSource::LoadWindowAround(int64_t offset, size_t count)
{
    // Reads near the end of the file take the whole tail, so that the
    // following reads of the tail come from memory as well.
    const size_t length = static_cast<size_t>(std::min<int64_t>(size_, WindowSize));
    // Example: for a 100000-byte file and offset 99990, the window runs from 83616 to the last
    // byte. A 5000-byte file always gets a window from 0 holding all of it.
    const int64_t start = std::max<int64_t>(0, std::min<int64_t>(offset, size_ - static_cast<int64_t>(length)));
    window_.resize(length);
    windowLength_ = ReadDirect(start, window_.data(), length);
    windowStart_ = start;
    return offset + static_cast<int64_t>(count) <= windowStart_ + static_cast<int64_t>(windowLength_);
}

size_t TFileSource::ReadDirect(int64_t offset, void *into, size_t count) const
{
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd_, static_cast<uint8_t *>(into) + done, count - done,
                                  offset + static_cast<int64_t>(done));
        // An interrupted call is retried; end of file or another error stops the loop with what
        // was read so far.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    return done;
}

EFOpenError::EFOpenError(const std::string &fileName, const std::string &reason)
    : std::runtime_error("Cannot open file \"" + fileName + "\". " + reason)
{
}

bool TByteCursor::Read(void *into, size_t count)
{
    if (!source_.ReadExactAt(position_, into, count))
        return false;
    position_ += static_cast<int64_t>(count);
    return true;
}

bool TByteCursor::Skip(int64_t count)
{
    // Skipping exactly to the end is allowed; skipping past it or backwards fails with the
    // position unchanged.
    if (count < 0 || count > Remaining())
        return false;
    position_ += count;
    return true;
}

bool TByteCursor::ReadU16LE(uint16_t &value)
{
    uint8_t bytes[2];
    if (!Read(bytes, 2))
        return false;
    // Bytes 0x34, 0x12 give 0x1234; on a short read value is left alone.
    value = GetU16LE(bytes);
    return true;
}

bool TByteCursor::ReadU32LE(uint32_t &value)
{
    uint8_t bytes[4];
    if (!Read(bytes, 4))
        return false;
    value = GetU32LE(bytes);
    return true;
}
