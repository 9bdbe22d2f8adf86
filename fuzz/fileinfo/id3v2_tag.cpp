// Any bytes, read as a file by TId3v2Tag.
#include "fileinfo/id3v2_tag.h"
#include "fileinfo/byte_source.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TMemorySource source(data, size);
    TId3v2Tag reader;
    reader.ReadFromSource(source);
    return 0;
}
