/*
 * Opens a file as a stream by reading its first 16 bytes and passing the path to the decoder whose
 * signature matches, with MPEG audio as the fallback.
 */
#include <cstdio>
#include <cstring>

#include "bass.h"
#include "decoder.h"

namespace olvex::audio {

OpenResult open_file_decoder(const std::string &path)
{
    unsigned char head[16] = {};
    FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        return {nullptr, BASS_ERROR_FILEOPEN};
    // A file shorter than a signature leaves got below that size, so the signature cannot match.
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);

    auto starts_with = [&](const char *magic, size_t size) {
        return got >= size && std::memcmp(head, magic, size) == 0;
    };
    if (starts_with("OggS", 4))
        return open_vorbis_decoder(path);
    if (starts_with("RIFF", 4) || starts_with("RIFX", 4) || starts_with("RF64", 4))
        return open_sndfile_decoder(path);
    // The ASF header object (WMA): the add-on's, never MPEG audio.
    static const unsigned char asf[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                          0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
    if (starts_with(reinterpret_cast<const char *>(asf), sizeof asf))
        return {nullptr, BASS_ERROR_FILEFORM};
    // Anything unrecognised, an empty file included, is tried as MPEG audio.
    return open_mpeg_decoder(path);
}

} // namespace olvex::audio
