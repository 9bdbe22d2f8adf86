// Each reader's time on hostile files of 64 MiB (or the size given in MiB):
// files whose counts and sizes would make a careless reader go over the same
// bytes again and again. Written to a temporary folder, read once to warm the
// cache, then timed; the median of a few rounds is reported, with the bytes
// the reader took from the file.
#include "hostile_files.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char **argv)
{
    const size_t mebibytes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 64;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    fixtures::TempDir files;
    std::printf("%-6s %-38s %9s %12s\n", "reader", "file", "median s", "bytes read");
    for (const fixtures::HostileFile &file : fixtures::HostileFiles(mebibytes << 20)) {
        const std::string path = files.Write("hostile", file.bytes);
        // A first, counted round warms the cache; the timed ones read the
        // file as the player does, with nothing in between.
        TFileSource counting(path);
        fixtures::TCountingSource counted(counting);
        fixtures::ReadAs(file.reader, counted);
        const uint64_t bytesRead = counted.BytesRead();
        std::vector<double> seconds;
        for (int round = 0; round < rounds; ++round) {
            const auto start = std::chrono::steady_clock::now();
            TFileSource source(path);
            fixtures::ReadAs(file.reader, source);
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
            seconds.push_back(elapsed.count());
        }
        std::sort(seconds.begin(), seconds.end());
        std::printf("%-6s %-38s %9.3f %12llu\n", file.reader, file.name, seconds[seconds.size() / 2],
                    static_cast<unsigned long long>(bytesRead));
    }
    return 0;
}
