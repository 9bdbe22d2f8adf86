// The timing loop both examiners share: the file list is read from a file,
// examined once to warm the cache, then timed over a few rounds. The median
// round gives files per second.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// `examine` returns a number derived from the values it read, so that
// nothing it reads can be optimised away.
inline int RunBench(int argc, char **argv, const char *name,
                    const std::function<long long(const std::string &)> &examine)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE-LIST [ROUNDS]\n", argv[0]);
        return 2;
    }
    std::vector<std::string> files;
    std::ifstream list(argv[1]);
    for (std::string line; std::getline(list, line);) {
        if (!line.empty())
            files.push_back(line);
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    long long digest = 0;
    for (const std::string &file : files)
        digest += examine(file);
    std::vector<double> perSecond;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (const std::string &file : files)
            digest += examine(file);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        perSecond.push_back(files.size() / elapsed.count());
    }
    std::sort(perSecond.begin(), perSecond.end());
    std::printf("%-7s %zu files, median of %d rounds: %.0f files/s (best %.0f)  [digest %lld]\n", name, files.size(),
                rounds, perSecond[perSecond.size() / 2], perSecond.back(), digest);
    return 0;
}
