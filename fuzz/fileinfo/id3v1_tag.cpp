// Any bytes, read as a file by TId3v1Tag.
#include "fileinfo/id3v1_tag.h"
#include "fileinfo/byte_source.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TMemorySource source(data, size);
    TId3v1Tag reader;
    reader.ReadFromSource(source);
    // The genre lookup takes the number as stored.
    reader.Genre();
    return 0;
}
