/*
 * Writes 16-bit stereo PCM to a WAV file. The constructor writes a 44-byte header with zero sizes;
 * append buffers frames in pending_ and flushes once 16384 frames gather; each flush writes the
 * block right after the data so far and then patches the RIFF and data sizes. The destructor
 * flushes what remains. All writes use pwrite at explicit offsets, never the file position.
 */
#include "wav_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cstring>

namespace olvex::audio {

namespace {

static_assert(std::endian::native == std::endian::little, "samples are written to the WAV file as they are in memory");

constexpr uint32_t header_size = 44;
constexpr size_t block_frames = 16384;
// Keeps header plus data, and so the RIFF size of 36 plus data, within 32 bits.
constexpr uint32_t max_data_bytes = 0xFFFFFFFFu - header_size;

// Stores the low byte first, as WAV requires.
void put16(uint8_t *p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t *p, uint32_t v)
{
    put16(p, static_cast<uint16_t>(v));
    put16(p + 2, static_cast<uint16_t>(v >> 16));
}

bool write_all(int fd, const void *data, size_t size, off_t offset)
{
    const auto *p = static_cast<const uint8_t *>(data);
    while (size > 0) {
        const ssize_t n = pwrite(fd, p, size, offset);
        // A zero or failed write returns false; a short write carries on from where it stopped.
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

} // namespace

WavWriter::WavWriter(const std::string &path, uint32_t rate)
{
    fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0)
        return;
    uint8_t header[header_size] = {};
    std::memcpy(header, "RIFF", 4);
    // 36 is the header after its first 8 bytes, with no data yet.
    put32(header + 4, 36);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    put32(header + 16, 16);
    put16(header + 20, 1); // PCM
    put16(header + 22, 2);
    put32(header + 24, rate);
    // Byte rate and block align follow from 2 channels × 2 bytes: 44100 Hz gives 176400 bytes per
    // second.
    put32(header + 28, rate * 4);
    put16(header + 32, 4);
    put16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    put32(header + 40, 0);
    if (!write_all(fd_, header, header_size, 0)) {
        close(fd_);
        fd_ = -1;
    }
}

WavWriter::~WavWriter()
{
    if (fd_ < 0)
        return;
    write_pending();
    close(fd_);
}

void WavWriter::append(const int16_t *frames, size_t count)
{
    if (fd_ < 0)
        return;
    // count is in frames of two samples each.
    pending_.insert(pending_.end(), frames, frames + count * 2);
    if (pending_.size() >= block_frames * 2)
        write_pending();
}

void WavWriter::write_pending()
{
    const uint64_t bytes = pending_.size() * sizeof(int16_t);
    // A WAV file cannot grow past 4 GiB: audio beyond that is dropped.
    const bool written = bytes > 0 && data_bytes_ + bytes <= max_data_bytes &&
        write_all(fd_, pending_.data(), bytes, static_cast<off_t>(header_size + data_bytes_));
    // Cleared also when the write fails or the limit is hit, so pending_ never grows past one
    // block.
    pending_.clear();
    if (!written)
        return;
    data_bytes_ += bytes;
    uint8_t riff_size[4], data_size[4];
    put32(riff_size, static_cast<uint32_t>(36 + data_bytes_));
    put32(data_size, static_cast<uint32_t>(data_bytes_));
    // Sizes are patched only after the data is written, so they never count audio that is not
    // there.
    write_all(fd_, riff_size, 4, 4);
    write_all(fd_, data_size, 4, 40);
}

} // namespace olvex::audio
