/*
 * Implements the engine tests' helpers: temporary and program folders built on QTemporaryDir, a
 * reader of the fake library's call log, loops that dispatch the thread's messages while waiting,
 * one process-wide binding to the real library, and byte-level WAV writing and reading.
 * ProgramFolder fills a TempFolder with symbolic links into the folder named by OLVEX_PROGRAM_DIR,
 * and TestBass loads from that same folder, so both reach one library. FakeLog points
 * FAKE_BASS_LOG at a file in its own folder while it lives, and Lines rereads that file whole on
 * each call. ConstantWav writes little-endian fields byte by byte, and ReadWav walks RIFF chunks
 * up to the data chunk.
 */
#include "engine_support.h"

#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "platform/message_window.h"

namespace fs = std::filesystem;

std::string Fixture(const std::string &name)
{
    // OLVEX_FIXTURES overrides the root; without it the path is relative and resolves against the
    // working directory.
    const char *root = std::getenv("OLVEX_FIXTURES");
    return std::string(root ? root : "fixtures") + "/engine/" + name;
}

// OLVEX_ENGINE_FAKES is a compile-time macro pasted in as a string literal; the result is a
// folder, not a library file.
std::string FakeFolder(const std::string &variant) { return std::string(OLVEX_ENGINE_FAKES) + "/" + variant; }

std::string TempFolder::Path(const std::string &name) const
{
    const std::string root = dir_.path().toStdString();
    // With the default empty name the folder itself is returned; Path("a.wav") gives the folder
    // plus "/a.wav".
    return name.empty() ? root : root + "/" + name;
}

std::string TempFolder::Write(const std::string &name, const std::vector<std::uint8_t> &bytes) const
{
    // The file is opened in binary mode and truncated if it exists; write errors are not checked.
    std::ofstream out(Path(name), std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream is destroyed only after this return value is made, yet before the caller gets the
    // path, so the bytes are flushed by the time the file is read.
    return Path(name);
}

std::string TempFolder::Copy(const std::string &from, const std::string &name) const
{
    // An existing file of that name is replaced; a missing source throws
    // std::filesystem::filesystem_error.
    fs::copy_file(from, Path(name), fs::copy_options::overwrite_existing);
    return Path(name);
}

namespace {

std::string BuildProgramDir()
{
    const char *dir = std::getenv("OLVEX_PROGRAM_DIR");
    // A missing variable throws instead of yielding an empty path, so both ProgramFolder and
    // TestBass fail at once in a misconfigured run.
    if (!dir)
        throw std::runtime_error("OLVEX_PROGRAM_DIR is not set");
    return dir;
}

} // namespace

// Links, not copies: a copy would be a second instance of the library in the
// process, with an engine of its own.
ProgramFolder::ProgramFolder()
{
    const std::string build = BuildProgramDir();
    // create_symlink does not check the target, so a missing file in the build folder leaves a
    // dangling link rather than an error here.
    fs::create_symlink(build + "/libbass.so", Path("libbass.so"));
    fs::create_symlink(build + "/libbasswma.so", Path("libbasswma.so"));
}

// Overwrite 1 replaces any earlier value; the fake library reads the variable on every call, so
// logging starts at once.
FakeLog::FakeLog() { ::setenv("FAKE_BASS_LOG", folder_.Path("calls.log").c_str(), 1); }

// The variable is removed, not restored, so an enclosing FakeLog's setting is lost here.
FakeLog::~FakeLog() { ::unsetenv("FAKE_BASS_LOG"); }

std::vector<std::string> FakeLog::Lines() const
{
    // Before any call is logged the file does not exist, the stream fails and the result is empty.
    std::ifstream in(folder_.Path("calls.log"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

int FakeLog::Count(const std::string &name) const
{
    int count = 0;
    for (const std::string &line : Lines())
        if (line.rfind(name + " ", 0) == 0)
            ++count;
    return count;
}

bool PumpUntil(const std::function<bool()> &done, std::chrono::seconds deadline)
{
    const auto giveUp = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        // Messages are dispatched before each check of done, so callbacks posted to this thread
        // can change what it sees; done is tested at least once even with a zero deadline.
        olvex::platform::PumpMessages();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        // The overshoot past the deadline is at most one pump, one done call and this 2 ms sleep.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void PumpFor(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // With 0 ms the end has already passed, so nothing is dispatched.
    while (std::chrono::steady_clock::now() < end) {
        olvex::platform::PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

const olvex::engine::TBassFunctions &TestBass()
{
    // Never unloaded: unloading would free the library under the player.
    static auto *library = [] {
        // Allocated with new and never deleted, so no destructor runs at process exit.
        auto *loaded = new olvex::engine::TBassLibrary;
        if (!loaded->Load(BuildProgramDir()))
            throw std::runtime_error("the test cannot load libbass.so");
        return loaded;
    }();
    return *library;
}

namespace {

void Put16(std::vector<std::uint8_t> &out, std::uint16_t value)
{
    // Low byte first: 0x1234 is written as 0x34 then 0x12.
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    Put16(out, static_cast<std::uint16_t>(value));
    Put16(out, static_cast<std::uint16_t>(value >> 16));
}

std::uint32_t Get32(const std::string &bytes, std::size_t at)
{
    std::uint32_t value = 0;
    // Callers keep at + 4 within bytes; ReadWav checks this before each call.
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

} // namespace

std::vector<std::uint8_t> ConstantWav(std::uint32_t rate, const std::vector<std::int16_t> &channelValues,
                                      std::uint32_t frames, std::uint16_t formatTag)
{
    const auto channels = static_cast<std::uint16_t>(channelValues.size());
    // Two bytes per sample: 100 stereo frames give 400 data bytes.
    const std::uint32_t dataBytes = frames * channels * 2;
    std::vector<std::uint8_t> out;
    for (char c : std::string("RIFF"))
        out.push_back(static_cast<std::uint8_t>(c));
    // The RIFF size counts all after this field: WAVE (4), the fmt chunk (8 + 16) and the data
    // header (8) make 36, plus the samples.
    Put32(out, 36 + dataBytes);
    for (char c : std::string("WAVEfmt "))
        out.push_back(static_cast<std::uint8_t>(c));
    Put32(out, 16);
    Put16(out, formatTag);
    Put16(out, channels);
    Put32(out, rate);
    // Byte rate and block align follow from 16-bit samples: 44100 Hz stereo gives 176400 bytes a
    // second and 4-byte frames.
    Put32(out, rate * channels * 2);
    Put16(out, static_cast<std::uint16_t>(channels * 2));
    Put16(out, 16);
    for (char c : std::string("data"))
        out.push_back(static_cast<std::uint8_t>(c));
    Put32(out, dataBytes);
    for (std::uint32_t frame = 0; frame < frames; ++frame)
        for (std::int16_t value : channelValues)
            Put16(out, static_cast<std::uint16_t>(value));
    return out;
}

std::vector<std::uint8_t> ModuleDressedAsWav()
{
    // The WAV header lies in the module's title and first sample header; its
    // data size (0) is the sample's length, so the sample is empty.
    std::vector<std::uint8_t> module = ConstantWav(44100, {0, 0}, 0, 0x1234);
    module.resize(1084 + 1024, 0); // headers, then one pattern of empty notes
    // The size ConstantWav wrote covered only its 44 bytes; it is redone for the enlarged buffer,
    // 2108 - 8 = 2100.
    const std::uint32_t riffSize = static_cast<std::uint32_t>(module.size() - 8);
    std::memcpy(module.data() + 4, &riffSize, 4);
    module[950] = 1; // one order, playing pattern 0
    std::memcpy(module.data() + 1080, "M.K.", 4);
    return module;
}

Pcm ReadWav(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A missing file reads as empty and so is reported here as not a WAV file.
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        throw std::runtime_error("not a WAV file: " + path);
    Pcm pcm;
    // Chunks start after the 12-byte RIFF header; a tail shorter than a chunk header ends the walk
    // and throws below.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::uint32_t size = Get32(bytes, at + 4);
        const std::size_t body = at + 8;
        // A fmt chunk cut short in the file is skipped, leaving channels and rate at 0.
        if (id == "fmt " && body + 16 <= bytes.size()) {
            std::memcpy(&pcm.channels, bytes.data() + body + 2, 2);
            pcm.rate = Get32(bytes, body + 4);
        } else if (id == "data") {
            // A declared size past the file's end is cut to what is there, and an odd count drops
            // the last byte: 7 bytes give 3 samples.
            const std::size_t available = std::min<std::size_t>(size, bytes.size() - body);
            pcm.samples.resize(available / 2);
            std::memcpy(pcm.samples.data(), bytes.data() + body, pcm.samples.size() * 2);
            // Returns at the first data chunk, so a fmt chunk placed after it is never read.
            return pcm;
        }
        // Bodies are padded to even length: a chunk of size 5 advances 8 + 6 bytes.
        at = body + size + (size & 1);
    }
    throw std::runtime_error("no data chunk in " + path);
}
