// Plays a file with the whole engine, as the player window does, for a number
// of seconds of real time, then prints how many seconds it played:
//   engine_bench_play PROGRAM_DIR FILE SECONDS [MODE]   -> "audio <s> updates <n>"
// MODE "spectrum" (the default) assigns OnNewFFTData, so the visualisation
// timer runs; "quiet" assigns no listener, so it does not; "timer" plays
// nothing and only runs a bare Qt timer at the visualisation interval, the
// least any 33 ms tick on the window thread costs.
// The output is chosen by OLVEX_AUDIO_OUTPUT / OLVEX_AUDIO_SPEED.
#include <stdlib.h>

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "engine/audio_player.h"
#include "engine/visualisation.h"

namespace {

enum class Mode { Spectrum, Quiet, Timer };

std::optional<Mode> ParseMode(const char *name)
{
    if (!std::strcmp(name, "spectrum"))
        return Mode::Spectrum;
    if (!std::strcmp(name, "quiet"))
        return Mode::Quiet;
    if (!std::strcmp(name, "timer"))
        return Mode::Timer;
    return std::nullopt;
}

int RunFor(QCoreApplication &application, double seconds)
{
    QTimer::singleShot(static_cast<int>(seconds * 1000), &application, &QCoreApplication::quit);
    return application.exec();
}

int PlayFile(QCoreApplication &application, const char *programDir, const char *file, double seconds, bool spectrum)
{
    olvex::engine::TAudioPlayer player(programDir);
    long updates = 0;
    if (spectrum)
        player.OnNewFFTData = [&](olvex::engine::TAudioPlayer &, const olvex::engine::TBandOut &) { ++updates; };
    if (!player.PlayerReady() || !player.Open(file)) {
        std::fprintf(stderr, "cannot play %s\n", file);
        return 1;
    }
    player.Play();
    RunFor(application, seconds);
    std::printf("audio %.3f updates %ld\n", player.GetPosition() / 1000.0, updates);
    return 0;
}

int RunBareTimer(QCoreApplication &application, double seconds)
{
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    long updates = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++updates; });
    tick.start(std::chrono::milliseconds(olvex::engine::VisualisationInterval));
    RunFor(application, seconds);
    std::printf("audio %.3f updates %ld\n", seconds, updates);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::optional<Mode> mode = argc == 5 ? ParseMode(argv[4]) : Mode::Spectrum;
    if ((argc != 4 && argc != 5) || !mode) {
        std::fprintf(stderr, "usage: %s PROGRAM_DIR FILE SECONDS [spectrum|quiet|timer]\n", argv[0]);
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
        const double seconds = std::atof(argv[3]);
        result = *mode == Mode::Timer ? RunBareTimer(application, seconds)
                                      : PlayFile(application, argv[1], argv[2], seconds, *mode == Mode::Spectrum);
    }
    std::error_code ignored;
    std::filesystem::remove_all(runtime, ignored);
    return result;
}
