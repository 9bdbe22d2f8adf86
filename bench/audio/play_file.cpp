// Plays a file through libbass.so (loaded from the program folder, as the
// player does) to its end, or for a number of seconds, and prints the CPU
// time the process used:
//   audio_bench_play [--effects] PROGRAM_DIR FILE [SECONDS]
// --effects puts the player's effects on the stream: the ten equaliser bands
// (at +3 and -3 dB in turn), the echo and the reverb.
// The output is chosen by OLVEX_AUDIO_OUTPUT / OLVEX_AUDIO_SPEED.
#include <dlfcn.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "bass.h"

namespace {

// Set by on_end, which the library calls back, and polled by main's wait loop; it is atomic so
// that the write is seen across threads.
std::atomic<bool> ended{false};

void on_end(HSYNC, DWORD, DWORD, void *) { ended = true; }

// Looks a function up by name in the loaded library and types the pointer as the function declared
// in bass.h, so calls through it are checked like direct calls; a missing name exits with status
// 2, the same as a usage error.
template <typename F> F *resolve(void *library, const char *name)
{
    auto *f = reinterpret_cast<F *>(dlsym(library, name));
    if (!f) {
        std::fprintf(stderr, "missing %s\n", name);
        std::exit(2);
    }
    return f;
}

// Adds user and system time of the whole process, so the library's own threads count too; for
// example, 1 s 200000 us user plus 0 s 300000 us system gives 1.5.
double cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    // --effects is recognised only as the first argument; shifting argc and argv afterwards keeps
    // the indexes below the same with or without it.
    const bool effects = argc > 1 && std::string(argv[1]) == "--effects";
    if (effects) {
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: audio_bench_play [--effects] PROGRAM_DIR FILE [SECONDS]\n");
        return 2;
    }
    // The library is loaded by path from PROGRAM_DIR, not found on the system search path;
    // RTLD_NOW resolves all its symbols here, so a missing dependency fails at this point.
    void *library = dlopen((std::string(argv[1]) + "/libbass.so").c_str(), RTLD_NOW);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    auto *init = resolve<decltype(BASS_Init)>(library, "BASS_Init");
    auto *create = resolve<decltype(BASS_StreamCreateFile)>(library, "BASS_StreamCreateFile");
    auto *set_sync = resolve<decltype(BASS_ChannelSetSync)>(library, "BASS_ChannelSetSync");
    auto *play = resolve<decltype(BASS_StreamPlay)>(library, "BASS_StreamPlay");
    auto *free_library = resolve<decltype(BASS_Free)>(library, "BASS_Free");
    auto *error = resolve<decltype(BASS_ErrorGetCode)>(library, "BASS_ErrorGetCode");

    if (!init(-1, 44100, 0, nullptr)) {
        std::fprintf(stderr, "BASS_Init failed: %d\n", error());
        return 1;
    }
    const HSTREAM stream = create(FALSE, argv[2], 0, 0, 0);
    if (!stream) {
        std::fprintf(stderr, "cannot open %s: %d\n", argv[2], error());
        return 1;
    }
    if (effects) {
        auto *set_fx = resolve<decltype(BASS_ChannelSetFX)>(library, "BASS_ChannelSetFX");
        auto *set_parameters = resolve<decltype(BASS_FXSetParameters)>(library, "BASS_FXSetParameters");
        // Band n gets +3 dB when n is even and -3 dB when odd: 80 Hz at +3, then 170 Hz at -3.
        const float centres[10] = {80, 170, 310, 600, 1000, 3000, 6000, 10000, 12000, 14000};
        const float bandwidths[10] = {4, 4, 4, 4, 5, 6, 5, 4, 3, 3};
        bool set = true;
        for (int band = 0; band < 10; ++band) {
            const BASS_FXPARAMEQ eq{centres[band], bandwidths[band], band % 2 ? -3.0f : 3.0f};
            // After one failure the && skips every later set_fx and set_parameters call, so
            // error() reports the code of the call that failed.
            set = set && set_parameters(set_fx(stream, BASS_FX_PARAMEQ), &eq);
        }
        const BASS_FXECHO echo{19.2f, 30.0f, 500.0f, 500.0f, FALSE};
        set = set && set_parameters(set_fx(stream, BASS_FX_ECHO), &echo);
        const BASS_FXREVERB reverb{0.0f, -8.0f, 1000.0f, 0.1f};
        set = set && set_parameters(set_fx(stream, BASS_FX_REVERB), &reverb);
        if (!set) {
            std::fprintf(stderr, "cannot set the effects: %d\n", error());
            return 1;
        }
    }
    // The end sync is set before playing, so even a very short file cannot end unseen.
    set_sync(stream, BASS_SYNC_END, 0, &on_end, nullptr);
    const auto start = std::chrono::steady_clock::now();
    play(stream, FALSE, 0);
    // A missing, zero or unreadable SECONDS gives 0, which means play to the end.
    const double limit = argc > 3 ? std::atof(argv[3]) : 0;
    while (!ended) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (limit > 0 && elapsed >= limit)
            break;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The library is freed before the CPU time is read, so its shutdown is counted; stopping at
    // the limit still returns 0.
    free_library();
    std::printf("cpu %.3f wall %.3f\n", cpu_seconds(), wall);
    return 0;
}
