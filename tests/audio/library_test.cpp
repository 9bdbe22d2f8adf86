// Library set-up, device information, error codes, outputs, and files that
// are not audio.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "audio_support.h"

namespace {

TEST(AudioLibrary, ReportsVersionAndDeviceInformation)
{
    const auto &b = bass();
    EXPECT_GE(b.BASS_GetVersion(), 0x00080001u);
    EXPECT_EQ(b.BASS_GetVersion() & 0xFFFF, 1u); // major in the low word

    CaptureSession session;
    BASS_INFO info{};
    info.size = 56;
    ASSERT_TRUE(b.BASS_GetInfo(&info));
    EXPECT_EQ(sizeof(BASS_INFO), 56u);
    EXPECT_EQ(info.size, 56u);
    EXPECT_GE(info.dsver, 8u);
    EXPECT_TRUE(b.BASS_Start());

    EXPECT_FALSE(b.BASS_Init(-1, 44100, 0, nullptr));
    EXPECT_EQ(b.BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
}

TEST(AudioLibrary, CallsBeforeInitFailWithInitError)
{
    const auto &b = bass();
    EXPECT_FALSE(b.BASS_Start());
    EXPECT_EQ(b.BASS_ErrorGetCode(), BASS_ERROR_INIT);
    EXPECT_EQ(b.BASS_StreamCreateFile(FALSE, fixture("sweep44.mp3").c_str(), 0, 0, 0), 0u);
    EXPECT_EQ(b.BASS_ErrorGetCode(), BASS_ERROR_INIT);
    EXPECT_EQ(b.BASS_ChannelIsActive(1), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
    EXPECT_FALSE(b.BASS_Free());
    EXPECT_EQ(b.BASS_ErrorGetCode(), BASS_ERROR_INIT);
}

TEST(AudioLibrary, RejectsAnInvalidOutputChoice)
{
    const auto &b = bass();
    setenv("OLVEX_AUDIO_OUTPUT", "speakers", 1);
    EXPECT_FALSE(b.BASS_Init(-1, 44100, 0, nullptr));
    EXPECT_EQ(b.BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
    setenv("OLVEX_AUDIO_OUTPUT", "null", 1);
    setenv("OLVEX_AUDIO_SPEED", "fast", 1);
    EXPECT_FALSE(b.BASS_Init(-1, 44100, 0, nullptr));
    setenv("OLVEX_AUDIO_SPEED", "8", 1);
    ASSERT_TRUE(b.BASS_Init(-1, 44100, 0, nullptr));
    EXPECT_TRUE(b.BASS_Free());
}

TEST(AudioLibrary, GlobalVolumesKeepMinusOneAndClamp)
{
    const auto &b = bass();
    CaptureSession session;
    ASSERT_TRUE(b.BASS_SetGlobalVolumes(30, 40, 50));
    ASSERT_TRUE(b.BASS_SetGlobalVolumes(-1, 150, -1));
    DWORD music = 0, sample = 0, stream = 0;
    ASSERT_TRUE(b.BASS_GetGlobalVolumes(&music, &sample, &stream));
    EXPECT_EQ(music, 30u);
    EXPECT_EQ(sample, 100u);
    EXPECT_EQ(stream, 50u);
    b.BASS_SetGlobalVolumes(100, 100, 100);
}

struct BadFile {
    const char *name;
    std::string content;
    int error;
};

TEST(AudioLibrary, FilesThatAreNotAudioAreRefusedWithAReason)
{
    const auto &b = bass();
    CaptureSession session;
    const std::string asf_header("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
    const BadFile cases[] = {
        {"empty.mp3", "", BASS_ERROR_FILEFORM},
        {"text.mp3", std::string(5000, 'x'), BASS_ERROR_FILEFORM},
        {"song.wma", asf_header + std::string(4000, '\0'), BASS_ERROR_FILEFORM},
        {"broken.wav", "RIFF\x10\0\0\0WAVEfmt ", BASS_ERROR_FILEFORM},
        {"broken.ogg", "OggS" + std::string(100, '\x01'), BASS_ERROR_FILEFORM},
    };
    for (const BadFile &bad : cases) {
        const auto path = session.folder() / bad.name;
        std::ofstream(path, std::ios::binary) << bad.content;
        EXPECT_EQ(b.BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0), 0u) << bad.name;
        EXPECT_EQ(b.BASS_ErrorGetCode(), bad.error) << bad.name;
    }
    EXPECT_EQ(b.BASS_StreamCreateFile(FALSE, (session.folder() / "missing.mp3").c_str(), 0, 0, 0), 0u);
    EXPECT_EQ(b.BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
    EXPECT_EQ(b.BASS_MusicLoad(FALSE, fixture("sweep44.mp3").c_str(), 0, 0, BASS_MUSIC_CALCLEN), 0u);
    EXPECT_EQ(b.BASS_ChannelSetFX(1234, BASS_FX_ECHO), 0u);
}

TEST(AudioLibrary, UnknownHandlesAreReportedAsSuch)
{
    const auto &b = bass();
    CaptureSession session;
    const HSTREAM stream = b.BASS_StreamCreateFile(FALSE, fixture("sweep44.wav").c_str(), 0, 0, 0);
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(b.BASS_StreamFree(stream));
    EXPECT_FALSE(b.BASS_StreamPlay(stream, FALSE, 0));
    EXPECT_EQ(b.BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    EXPECT_EQ(b.BASS_ChannelGetPosition(stream), static_cast<QWORD>(-1));
    EXPECT_FALSE(b.BASS_StreamFree(stream));
    EXPECT_EQ(b.BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

// The capture file is a complete WAV file while it is being written: a
// process that ends without BASS_Free leaves a readable file behind.
TEST(AudioLibrary, CaptureIsAValidWavFileWithoutFree)
{
    char pattern[] = "/tmp/olvex-audio-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    const std::string capture = (folder / "capture.wav").string();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("OLVEX_AUDIO_OUTPUT", ("capture:" + capture).c_str(), 1);
        setenv("OLVEX_AUDIO_SPEED", "max", 1);
        const auto &b = bass();
        if (!b.BASS_Init(-1, 44100, 0, nullptr))
            _exit(2);
        std::atomic<int> ends{0};
        play_to_end(fixture("sweep44.wav"), ends);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const Pcm captured = read_sound_file(capture);
    EXPECT_EQ(captured.rate, 44100);
    EXPECT_EQ(captured.channels, 2);
    EXPECT_EQ(std::filesystem::file_size(capture), 44 + captured.samples.size() * 2);
    std::filesystem::remove_all(folder);
}

} // namespace

namespace {

// Stereo 16-bit frames with every all-zero frame left out.
std::vector<int16_t> without_silent_frames(std::vector<int16_t>::const_iterator begin,
                                           std::vector<int16_t>::const_iterator end)
{
    std::vector<int16_t> kept;
    for (auto frame = begin; frame + 1 < end; frame += 2) {
        if (frame[0] != 0 || frame[1] != 0)
            kept.insert(kept.end(), frame, frame + 2);
    }
    return kept;
}

// The device output, through SDL's file-writing driver: what SDL is handed
// is the stream's PCM, and the end is reported once it has been played.
TEST(AudioLibrary, DeviceOutputFeedsSdl)
{
    char pattern[] = "/tmp/olvex-audio-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    const std::string raw = (folder / "sdl.raw").string();
    setenv("OLVEX_AUDIO_OUTPUT", "default", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    const auto &b = bass();
    const bool initialised = b.BASS_Init(-1, 44100, 0, nullptr);
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(initialised);
    const Pcm reference = read_sound_file(fixture("sweep44.wav"));
    const HSTREAM stream = b.BASS_StreamCreateFile(FALSE, fixture("sweep44.wav").c_str(), 0, 0, 0);
    const QWORD start = b.BASS_ChannelSeconds2Bytes(stream, 2.5f); // half a second is enough
    ASSERT_TRUE(b.BASS_ChannelSetPosition(stream, start));
    std::atomic<int> ends{0};
    b.BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, &count_sync, &ends);
    ASSERT_TRUE(b.BASS_StreamPlay(stream, FALSE, 0));
    ASSERT_TRUE(wait_until([&] { return ends.load() == 1; }));
    EXPECT_EQ(b.BASS_ChannelGetPosition(stream), b.BASS_StreamGetLength(stream));
    ASSERT_TRUE(b.BASS_Free());

    std::vector<int16_t> samples(std::filesystem::file_size(raw) / 2);
    std::ifstream(raw, std::ios::binary)
        .read(reinterpret_cast<char *>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    // SDL's disk driver keeps its own clock: on a loaded machine it may ask
    // before the mixer is ready and get silence in between. What matters is
    // that the stream's frames all reach it, in order.
    const std::vector<int16_t> heard = without_silent_frames(samples.begin(), samples.end());
    const std::vector<int16_t> expected = without_silent_frames(
        reference.samples.begin() + static_cast<ptrdiff_t>(start / 2), reference.samples.end());
    EXPECT_NE(std::search(heard.begin(), heard.end(), expected.begin(), expected.end()), heard.end());
    std::filesystem::remove_all(folder);
}

} // namespace

namespace {

// What a process that starts the library twice on the default output (as a
// player and its restart would) writes to stderr, line by line. `settings`
// are environment variables set for that process.
std::vector<std::string> stderr_of_two_starts(const std::vector<std::pair<std::string, std::string>> &settings)
{
    char pattern[] = "/tmp/olvex-audio-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return {"mkdtemp failed"};
    const std::filesystem::path folder = pattern;
    const std::string errors = (folder / "stderr.txt").string();
    const pid_t child = fork();
    if (child == 0) {
        const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (file < 0 || dup2(file, STDERR_FILENO) < 0)
            _exit(3);
        unsetenv("OLVEX_AUDIO_OUTPUT");
        for (const auto &[name, value] : settings)
            setenv(name.c_str(), value.c_str(), 1);
        const auto &b = bass();
        for (int start = 0; start < 2; ++start) {
            if (!b.BASS_Init(-1, 44100, 0, nullptr) || !b.BASS_Free())
                _exit(2);
        }
        _exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {"the starting process failed"};
    std::vector<std::string> lines;
    std::ifstream text(errors);
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    std::filesystem::remove_all(folder);
    return lines;
}

// Without a usable sound device the library says once, in one line of its
// own, that it plays to the null output and why; ALSA's own complaints stay
// out of the terminal.
TEST(AudioLibrary, AStartWithoutASoundDeviceSaysSoInOneLine)
{
    // ALSA told to open a card that no machine has: the fallback for certain.
    const std::vector<std::string> missing_card = stderr_of_two_starts(
        {{"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "hw:29"}});
    ASSERT_EQ(missing_card.size(), 1u) << ::testing::PrintToString(missing_card);
    EXPECT_TRUE(missing_card[0].starts_with("libbass: no sound device could be opened, playing to the null output: "))
        << missing_card[0];
    EXPECT_NE(missing_card[0].find("(ALSA said: "), std::string::npos) << missing_card[0];

    // The machine's own default: silent when a device opens (a desktop),
    // our one line when none does (a machine without a sound card, where
    // ALSA alone used to print eight).
    const std::vector<std::string> own_default = stderr_of_two_starts({});
    ASSERT_LE(own_default.size(), 1u) << ::testing::PrintToString(own_default);
    if (!own_default.empty()) {
        EXPECT_TRUE(own_default[0].starts_with("libbass: no sound device could be opened")) << own_default[0];
    }
}

} // namespace
