// Any bytes, read as a file by TWmaInfo.
#include "fileinfo/wma_info.h"
#include "fileinfo/byte_source.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TMemorySource source(data, size);
    TWmaInfo reader;
    reader.ReadFromSource(source);
    return 0;
}
