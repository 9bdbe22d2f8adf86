// Any bytes, read as a file by TMpegAudioInfo.
#include "fileinfo/mpeg_audio_info.h"
#include "fileinfo/byte_source.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TMemorySource source(data, size);
    TMpegAudioInfo reader;
    reader.ReadFromSource(source);
    // The derived values divide and round what the headers state.
    reader.BitRate();
    reader.Duration();
    reader.Valid();
    reader.ChannelModeName();
    return 0;
}
