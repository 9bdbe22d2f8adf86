// Plays a file with the whole engine, as the player window does, for a number
// of seconds of real time, with OnNewFFTData assigned so that the
// visualisation timer runs, then prints what it played and what it cost:
//   engine_bench_play PROGRAM_DIR FILE SECONDS
//   -> "audio <s> cpu <s> rss <KiB> updates <n>"
// The output is chosen by OLVEX_AUDIO_OUTPUT / OLVEX_AUDIO_SPEED.
#include <stdlib.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <filesystem>

#include "engine/audio_player.h"

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PROGRAM_DIR FILE SECONDS\n", argv[0]);
        return 2;
    }
    // The player's windows and shared block go to a runtime folder of this run.
    char runtime[] = "/tmp/olvex-engine-bench-XXXXXX";
    if (::mkdtemp(runtime) == nullptr)
        return 2;
    ::setenv("XDG_RUNTIME_DIR", runtime, 1);
    int result = 0;
    {
        QCoreApplication application(argc, argv);
        olvex::engine::TAudioPlayer player(argv[1]);
        long updates = 0;
        player.OnNewFFTData = [&](olvex::engine::TAudioPlayer &, const olvex::engine::TBandOut &) { ++updates; };
        if (!player.PlayerReady() || !player.Open(argv[2])) {
            std::fprintf(stderr, "cannot play %s\n", argv[2]);
            result = 1;
        } else {
            player.Play();
            QTimer::singleShot(static_cast<int>(std::atof(argv[3]) * 1000), &application, &QCoreApplication::quit);
            application.exec();
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
            std::printf("audio %.3f cpu %.3f rss %ld updates %ld\n", player.GetPosition() / 1000.0, cpu,
                        usage.ru_maxrss, updates);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(runtime, ignored);
    return result;
}
