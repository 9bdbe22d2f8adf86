// Any bytes, read as a file by TWavInfo.
#include "fileinfo/wav_info.h"
#include "fileinfo/byte_source.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TMemorySource source(data, size);
    TWavInfo reader;
    reader.ReadFromSource(source);
    reader.Duration();
    return 0;
}
