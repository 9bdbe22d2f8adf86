/*
 * Test support for the plug-in host: it loads the real audio library once from the build's program
 * folder, gives each test a temporary program folder named by OLVEX_PROGRAM_DIR, records what the
 * host posts to the player's window, and pumps messages with a timeout. HostTest brings the audio
 * library up, then the host, then the player window, and TearDown takes them down in reverse.
 * CaptureTest reroutes the audio output to a WAV file, and the helpers below turn captures and
 * FLAC files into interleaved 16-bit samples and compare them. NoteRealProgramDir must run before
 * any TProgramFolder rewrites the variable, because TestBass builds its library path from the
 * noted folder.
 */
#include "host_support.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include <FLAC/stream_decoder.h>

#include "platform/dynamic_library.h"

namespace fs = std::filesystem;
using namespace olvex;

namespace {
std::string realProgramDir;
}

void NoteRealProgramDir()
{
    // This is read before any TProgramFolder overrides the variable; when it is unset, the current
    // directory is used.
    const char *dir = std::getenv("OLVEX_PROGRAM_DIR");
    realProgramDir = dir ? dir : ".";
}

const std::string &RealProgramDir() { return realProgramDir; }

const TTestBass &TestBass()
{
    // The lambda runs once, on the first call; if it throws, the static is left uninitialized and
    // the next call tries again.
    static const TTestBass bass = [] {
        // The library is static so that the resolved pointers stay valid for the whole run.
        static platform::DynamicLibrary library;
        if (!library.Open(RealProgramDir() + "/libbass.so"))
            throw std::runtime_error(library.Error());
        auto resolve = [](auto &pointer, const char *name) {
            pointer = library.Resolve<std::remove_reference_t<decltype(pointer)>>(name);
            if (!pointer)
                throw std::runtime_error(library.Error());
        };
        TTestBass b{};
// The same name serves as both the member and the exported symbol, so a misspelling fails to
// compile or fails to resolve.
#define RESOLVE(target, name) resolve(target.name, #name)
        RESOLVE(b, BASS_Init);
        RESOLVE(b, BASS_Free);
        RESOLVE(b, BASS_ErrorGetCode);
        RESOLVE(b, BASS_ChannelGetFlags);
        RESOLVE(b, BASS_ChannelGetAttributes);
        RESOLVE(b, BASS_GetGlobalVolumes);
        RESOLVE(b, BASS_SetGlobalVolumes);
        RESOLVE(b, BASS_ChannelIsActive);
        RESOLVE(b, BASS_ChannelSetDSP);
        RESOLVE(b, BASS_ChannelGetPosition);
        // The Emulator table resolves some of the same symbols a second time; SetUp hands it to
        // InitPlugins as the host's view of the library.
        RESOLVE(b.Emulator, BASS_StreamCreate);
        RESOLVE(b.Emulator, BASS_StreamPlay);
        RESOLVE(b.Emulator, BASS_StreamFree);
        RESOLVE(b.Emulator, BASS_ChannelIsActive);
        RESOLVE(b.Emulator, BASS_ChannelStop);
        RESOLVE(b.Emulator, BASS_ChannelPause);
        RESOLVE(b.Emulator, BASS_ChannelResume);
        RESOLVE(b.Emulator, BASS_ChannelGetPosition);
        RESOLVE(b.Emulator, BASS_ChannelSetAttributes);
        RESOLVE(b.Emulator, BASS_SetGlobalVolumes);
#undef RESOLVE
        return b;
    }();
    return bass;
}

// --- TProgramFolder ---------------------------------------------------------------

TProgramFolder::TProgramFolder()
{
    const char *previous = std::getenv("OLVEX_PROGRAM_DIR");
    // The previous value is kept for the destructor; if the variable was unset, the destructor
    // sets it to an empty value rather than removing it.
    previous_ = previous ? previous : "";
    fs::create_directory(PluginsPath());
    ::setenv("OLVEX_PROGRAM_DIR", dir_.path().toStdString().c_str(), 1);
}

TProgramFolder::~TProgramFolder() { ::setenv("OLVEX_PROGRAM_DIR", previous_.c_str(), 1); }

std::string TProgramFolder::PluginsPath() const { return dir_.path().toStdString() + "/Plugins"; }

void TProgramFolder::Install(const std::string &variant, std::string name)
{
    if (name.empty())
        name = variant + ".so";
    // Overwriting lets a test install the same name twice, and the later variant replaces the
    // earlier one.
    fs::copy_file(std::string(TONE_PLUGINS_DIR) + "/" + variant + ".so", PluginsPath() + "/" + name,
                  fs::copy_options::overwrite_existing);
}

void TProgramFolder::InstallShipped(const std::string &name)
{
    fs::copy_file(RealProgramDir() + "/Plugins/" + name, PluginsPath() + "/" + name,
                  fs::copy_options::overwrite_existing);
}

void TProgramFolder::WriteFile(const std::string &name, const std::string &contents)
{
    std::ofstream(PluginsPath() + "/" + name, std::ios::binary) << contents;
}

TToneCalls &ToneCalls(const TProgramFolder &folder, const std::string &name)
{
    const std::string path = folder.PluginsPath() + "/" + name;
    // RTLD_NOLOAD only finds a library the host has already loaded; it never loads one itself.
    void *handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        throw std::runtime_error(name + " is not loaded");
    auto calls = reinterpret_cast<tone_Calls_proc>(::dlsym(handle, "tone_Calls"));
    ::dlclose(handle); // the host still holds it
    return *calls();
}

// --- TMessageRecorder -------------------------------------------------------------

TMessageRecorder::TMessageRecorder()
{
    // Messages are stored in arrival order, and every one is answered with 0.
    handle_ = platform::CreateMessageWindow([this](platform::UINT msg, platform::WPARAM w, platform::LPARAM l) {
        messages_.push_back({msg, w, l});
        return platform::LRESULT{0};
    });
}

TMessageRecorder::~TMessageRecorder() { platform::DestroyWindow(handle_); }

std::vector<TMessage> TMessageRecorder::Messages(platform::UINT message) const
{
    std::vector<TMessage> found;
    for (const TMessage &m : messages_) {
        if (m.Message == message)
            found.push_back(m);
    }
    return found;
}

int TMessageRecorder::IndexOf(platform::UINT message) const
{
    for (std::size_t i = 0; i < messages_.size(); ++i) {
        if (messages_[i].Message == message)
            return static_cast<int>(i);
    }
    return -1;
}

// done is checked before the deadline, so a condition already true returns at once without
// pumping.
bool PumpUntil(const std::function<bool()> &done, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        platform::PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// --- HostTest ---------------------------------------------------------------------

void HostTest::SetUp()
{
    // The audio library must be up before InitPlugins receives its function table.
    ASSERT_TRUE(TestBass().BASS_Init(-1, 44100, 0, nullptr)) << TestBass().BASS_ErrorGetCode();
    ASSERT_TRUE(plugins::InitPlugins(TestBass().Emulator));
    plugins::SetPlayerWindow(player_.Handle());
}

void HostTest::TearDown()
{
    plugins::FreePlugins();
    plugins::SetPlayerWindow(0);
    TestBass().BASS_Free();
    // This dispatches whatever was posted during teardown, so it is not left for the next test.
    platform::PumpMessages();
}

HSTREAM HostTest::AnnouncedStream() const
{
    const auto announced = player_.Messages(plugins::WM_PLUGINCHANNEL);
    // The last announcement wins, and 0 is returned when nothing has been announced.
    return announced.empty() ? 0 : static_cast<HSTREAM>(announced.back().WParam);
}

// --- Captured and decoded audio -----------------------------------------------------

void CaptureTest::SetUp()
{
    ::setenv("OLVEX_AUDIO_OUTPUT", ("capture:" + captureDir_.path().toStdString() + "/capture.wav").c_str(), 1);
    ::setenv("OLVEX_AUDIO_SPEED", "8", 1);
    // Both variables are set before HostTest::SetUp, so they are in place when it initializes the
    // audio library.
    HostTest::SetUp();
}

void CaptureTest::TearDown()
{
    HostTest::TearDown();
    ::setenv("OLVEX_AUDIO_OUTPUT", "null", 1);
    ::unsetenv("OLVEX_AUDIO_SPEED");
}

std::vector<std::int16_t> CaptureTest::FinishCapture()
{
    TestBass().BASS_Free();
    return ReadWavSamples(captureDir_.path().toStdString() + "/capture.wav");
}

std::vector<std::int16_t> ReadWavSamples(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::int16_t> samples;
    // The RIFF header, then chunks: find "data".
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (bytes.compare(at, 4, "data") == 0) {
            // A file cut short yields only the bytes it holds, and an odd final byte is dropped by
            // the halving.
            const std::size_t available = std::min<std::size_t>(size, bytes.size() - at - 8);
            samples.resize(available / 2);
            std::memcpy(samples.data(), bytes.data() + at + 8, samples.size() * 2);
            break;
        }
        // Chunks are padded to an even length, so a 7-byte chunk advances 8 + 7 + 1 = 16 bytes.
        at += 8 + size + (size & 1);
    }
    return samples;
}

TSkip FindSkip(const std::vector<std::int16_t> &played, const std::vector<std::int16_t> &reference)
{
    TSkip skip;
    // Example: played {1,2,9,10} against reference 1..10 gives Head 2, rest 2 and Resume 8. Then
    // {9,10} equals reference[8..], so the result is Valid. A played list that is an exact prefix
    // of the reference is Valid with Resume equal to the reference's size.
    const auto mismatch = std::mismatch(played.begin(), played.end(), reference.begin(), reference.end());
    skip.Head = static_cast<std::size_t>(mismatch.first - played.begin());
    const std::size_t rest = played.size() - skip.Head;
    // A tail longer than the whole reference cannot be its end, so Valid stays false.
    if (rest > reference.size())
        return skip;
    skip.Resume = reference.size() - rest;
    skip.Valid = std::equal(played.begin() + static_cast<std::ptrdiff_t>(skip.Head), played.end(),
                            reference.begin() + static_cast<std::ptrdiff_t>(skip.Resume));
    return skip;
}

namespace {

struct TFlacDecode {
    std::vector<std::int16_t> samples;
    bool failed = false;
};

FLAC__StreamDecoderWriteStatus DecodeWrite(const FLAC__StreamDecoder *, const FLAC__Frame *frame,
                                           const FLAC__int32 *const buffer[], void *data)
{
    auto *decode = static_cast<TFlacDecode *>(data);
    // Samples are interleaved frame by frame, channel by channel; the cast keeps the low 16 bits
    // of each value.
    for (unsigned i = 0; i < frame->header.blocksize; ++i) {
        for (unsigned c = 0; c < frame->header.channels; ++c)
            decode->samples.push_back(static_cast<std::int16_t>(buffer[c][i]));
    }
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void DecodeError(const FLAC__StreamDecoder *, FLAC__StreamDecoderErrorStatus, void *data)
{
    static_cast<TFlacDecode *>(data)->failed = true;
}

} // namespace

std::vector<std::int16_t> DecodeFlac(const std::string &path)
{
    TFlacDecode decode;
    FLAC__StreamDecoder *decoder = FLAC__stream_decoder_new();
    // Decoding runs only if initialization succeeded.
    const bool ok = FLAC__stream_decoder_init_file(decoder, path.c_str(), DecodeWrite, nullptr, DecodeError, &decode) ==
            FLAC__STREAM_DECODER_INIT_STATUS_OK &&
        FLAC__stream_decoder_process_until_end_of_stream(decoder);
    FLAC__stream_decoder_delete(decoder);
    // Any error empties the result, even if some frames were already decoded.
    if (!ok || decode.failed)
        decode.samples.clear();
    return decode.samples;
}

std::vector<std::int16_t> WithoutSilentFrames(const std::vector<std::int16_t> &stereo)
{
    std::vector<std::int16_t> kept;
    // The bound i + 1 drops an odd trailing sample.
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        if (stereo[i] != 0 || stereo[i + 1] != 0) {
            kept.push_back(stereo[i]);
            kept.push_back(stereo[i + 1]);
        }
    }
    return kept;
}

std::string Fixture(const std::string &name) { return std::string(PLUGINS_FIXTURES) + "/" + name; }
