// Shared helpers of the engine tests: program folders, fixtures, fake
// libraries and their call logs, waiting on the message loop, WAV files.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "engine/bass_library.h"

// A path of the build-time fixtures (fixtures/engine).
std::string Fixture(const std::string &name);

// The folder of a fake library variant (see fake_bass.c and CMakeLists.txt).
std::string FakeFolder(const std::string &variant);

// A fresh temporary folder, removed afterwards.
class TempFolder {
public:
    std::string Path(const std::string &name = {}) const;
    // Writes `bytes` into the file `name` and returns its path.
    std::string Write(const std::string &name, const std::vector<std::uint8_t> &bytes) const;
    std::string Copy(const std::string &from, const std::string &name) const;

private:
    QTemporaryDir dir_;
};

// A program folder made for the test: libbass.so and libbasswma.so linked
// from the build's program folder.
class ProgramFolder : public TempFolder {
public:
    ProgramFolder();
};

// The log a fake library writes while this object lives (FAKE_BASS_LOG).
class FakeLog {
public:
    FakeLog();
    ~FakeLog();
    // Lines "name argument", in call order.
    std::vector<std::string> Lines() const;
    // How many lines start with `name` + " ".
    int Count(const std::string &name) const;

private:
    TempFolder folder_;
};

// Dispatches the thread's messages until `done` holds; false after a
// generous deadline (a hang guard, never a timing assertion).
bool PumpUntil(const std::function<bool()> &done, std::chrono::seconds deadline = std::chrono::seconds(60));
// Dispatches messages for about `milliseconds`.
void PumpFor(int milliseconds);

// The test's own binding to the real library of the build's program folder:
// the same library object a player loads from a ProgramFolder, which links
// to it. Loaded once and never unloaded.
const olvex::engine::TBassFunctions &TestBass();

// A canonical 44-byte PCM WAV header followed by `frames` frames in which
// every channel holds its constant sample value (16-bit).
std::vector<std::uint8_t> ConstantWav(std::uint32_t rate, const std::vector<std::int16_t> &channelValues,
                                      std::uint32_t frames, std::uint16_t formatTag = 1);

// A ProTracker module (one silent pattern: 64 rows at speed 6, 7.68 s)
// whose first 44 bytes are also a WAV header with a format tag nobody
// decodes: the WAV analyser accepts it, only the module route plays it.
std::vector<std::uint8_t> ModuleDressedAsWav();

// Interleaved 16-bit samples of a WAV file's data chunk.
struct Pcm {
    std::uint32_t rate = 0;
    std::uint16_t channels = 0;
    std::vector<std::int16_t> samples;
};
Pcm ReadWav(const std::string &path);
