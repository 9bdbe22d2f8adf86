// What the plug-in host's tests share: the real audio library, a program
// folder of their own with a Plugins folder of test plug-ins, a message
// window standing for the player, and a fixture that runs the host.
#pragma once

#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bass.h"
#include "platform/message_window.h"
#include "plugins/plugin_host.h"
#include "tone_calls.h"

// The program folder of the build (libbass.so, Plugins/in_flac.so), noted
// before any test points OLVEX_PROGRAM_DIR elsewhere.
void NoteRealProgramDir();
const std::string &RealProgramDir();

// libbass.so from the real program folder, every function the tests use.
struct TTestBass {
    decltype(&::BASS_Init) BASS_Init;
    decltype(&::BASS_Free) BASS_Free;
    decltype(&::BASS_ErrorGetCode) BASS_ErrorGetCode;
    decltype(&::BASS_ChannelGetFlags) BASS_ChannelGetFlags;
    decltype(&::BASS_ChannelGetAttributes) BASS_ChannelGetAttributes;
    decltype(&::BASS_GetGlobalVolumes) BASS_GetGlobalVolumes;
    decltype(&::BASS_SetGlobalVolumes) BASS_SetGlobalVolumes;
    decltype(&::BASS_ChannelIsActive) BASS_ChannelIsActive;
    decltype(&::BASS_ChannelSetDSP) BASS_ChannelSetDSP;
    decltype(&::BASS_ChannelGetPosition) BASS_ChannelGetPosition;
    olvex::plugins::TEmulatorBass Emulator;
};
const TTestBass &TestBass();

// A folder standing for the program folder, with an empty Plugins folder;
// OLVEX_PROGRAM_DIR names it while the object lives.
class TProgramFolder {
public:
    TProgramFolder();
    ~TProgramFolder();
    std::string PluginsPath() const;
    // Copies the tone plug-in `variant` (see tests/plugins/CMakeLists.txt)
    // into Plugins/ as `name` (default: variant + ".so").
    void Install(const std::string &variant, std::string name = {});
    // Copies a file of the real program folder's Plugins/ (the shipped ones).
    void InstallShipped(const std::string &name);
    void WriteFile(const std::string &name, const std::string &contents);

private:
    QTemporaryDir dir_;
    std::string previous_;
};

// The tone plug-in's record of calls, through its own export.
TToneCalls &ToneCalls(const TProgramFolder &folder, const std::string &name);

struct TMessage {
    olvex::platform::UINT Message;
    olvex::platform::WPARAM WParam;
    olvex::platform::LPARAM LParam;
};

// A message window that records what reaches it (GUI thread).
class TMessageRecorder {
public:
    TMessageRecorder();
    ~TMessageRecorder();
    olvex::platform::HWND Handle() const { return handle_; }
    std::vector<TMessage> Messages(olvex::platform::UINT message) const;
    void Clear() { messages_.clear(); }
    // How many messages of any kind were recorded.
    std::size_t Count() const { return messages_.size(); }
    // The position of the first `message` among all recorded, or -1.
    int IndexOf(olvex::platform::UINT message) const;

private:
    olvex::platform::HWND handle_ = 0;
    std::vector<TMessage> messages_;
};

// Pumps the GUI thread's messages until `done` holds or about `seconds`
// pass (a guard against hangs, not a measure). Returns `done()`.
bool PumpUntil(const std::function<bool()> &done, double seconds = 30);

// The host running over the real audio library on its null output, with a
// recorder as the player's window and a program folder of the test's own.
class HostTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Reads the stream handle the emulator announced (WM_PLUGINCHANNEL).
    HSTREAM AnnouncedStream() const;

    TProgramFolder folder_;
    TMessageRecorder player_;
};

// HostTest with the audio library capturing what it plays (44.1 kHz 16-bit
// stereo) at eight times real time.
class CaptureTest : public HostTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Frees the audio library (the capture is complete then) and reads what
    // was played, interleaved.
    std::vector<std::int16_t> FinishCapture();

private:
    QTemporaryDir captureDir_;
};

// The interleaved 16-bit samples of a WAV file's data chunk.
std::vector<std::int16_t> ReadWavSamples(const std::string &path);
// 16-bit interleaved PCM of a FLAC file as libFLAC decodes it (empty when it
// cannot be decoded).
std::vector<std::int16_t> DecodeFlac(const std::string &path);
// Stereo frames whose two samples are both 0 removed: the silence an output
// plays while a stream waits for data.
std::vector<std::int16_t> WithoutSilentFrames(const std::vector<std::int16_t> &stereo);
// The fixtures made at build time for these tests.
std::string Fixture(const std::string &name);

// How `played` is made of `reference`: its first `Head` samples are the
// reference's first ones, and all the rest is the reference's end from
// sample `Resume` on (one skip, as a seek makes). Valid is false otherwise.
struct TSkip {
    bool Valid = false;
    std::size_t Head = 0;
    std::size_t Resume = 0;
};
TSkip FindSkip(const std::vector<std::int16_t> &played, const std::vector<std::int16_t> &reference);
