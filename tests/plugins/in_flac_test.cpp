// The shipped FLAC plug-in, loaded by the host from a Plugins folder and
// driven as the player drives it, over the real audio library capturing
// what it plays.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "host_support.h"

using namespace olvex;
using namespace olvex::plugins;

namespace {

class InFlacTest : public CaptureTest {
protected:
    void SetUp() override
    {
        CaptureTest::SetUp();
        folder_.InstallShipped("in_flac.so");
        ASSERT_EQ(LoadPlugin("in_flac.so"), prDone);
        ASSERT_EQ(SelectPlugin(0), 0);
        flac_ = GetPlugin(0);
    }

    struct TInfo {
        std::string title;
        int length;
    };
    TInfo Info(const std::string &path)
    {
        char title[256];
        std::fill(std::begin(title), std::end(title), 'x');
        int length = -1;
        flac_->GetFileInfo(path.c_str(), title, &length);
        EXPECT_NE(std::find(std::begin(title), std::end(title), '\0'), std::end(title));
        return {title, length};
    }

    // Plays `path` until the plug-in has reported its end and the stream has
    // handed out everything, then stops. Notes the format of the first start
    // while the stream is still open.
    void PlayToTheEnd(const std::string &path)
    {
        ASSERT_EQ(flac_->Play(path.c_str()), 0);
        flac_->SetVolume(255);
        ASSERT_TRUE(PumpUntil([this] { return !player_.Messages(WM_PLUGINEOF).empty(); }));
        const auto starts = player_.Messages(WM_PLUGINSTARTPLAY);
        ASSERT_FALSE(starts.empty());
        ASSERT_TRUE(OutputEmulator::StartFormat(starts[0].LParam, firstStart_));
        const HSTREAM stream = AnnouncedStream();
        ASSERT_TRUE(PumpUntil([stream] {
            return TestBass().BASS_ChannelIsActive(stream) == BASS_ACTIVE_STALLED &&
                OutputEmulator::Module()->CanWrite() == 88199;
        }));
        flac_->Stop();
    }

    In_Module *flac_ = nullptr;
    TOutputFormat firstStart_;
};

TEST_F(InFlacTest, DescribesAFileByItsTitleCommentOrItsName)
{
    const std::string garbage = folder_.PluginsPath() + "/../garbage.flac";
    std::ofstream(garbage) << "fLaC and nothing a decoder could use";
    struct Case {
        std::string file;
        std::string title;
        int length;
    };
    const Case cases[] = {
        {Fixture("sweep44.flac"), "Rising Sweep", 3000},
        {Fixture("untitled22m8.flac"), "untitled22m8", 1000},
        {Fixture("wide24.flac"), "wide24", 1000},
        {Fixture("six24.flac"), "six24", 0}, // more channels than the output takes: declined
        {garbage, "garbage", 0},
        {"/no/such/file.flac", "file", 0},
    };
    for (const Case &c : cases) {
        const TInfo info = Info(c.file);
        EXPECT_EQ(info.title, c.title) << c.file;
        EXPECT_EQ(info.length, c.length) << c.file;
    }

    // A long title is cut to the buffer, between characters.
    const TInfo longTitle = Info(Fixture("long_title.flac"));
    EXPECT_EQ(longTitle.title.size(), 254u);
    EXPECT_EQ(longTitle.title.substr(0, 4), "éé");
    EXPECT_EQ(longTitle.length, 500);

    // The host offers it .flac files: the key FLA is in "FLAC".
    const TPluginChoice choice = ChoosePlugin(Fixture("sweep44.flac"));
    EXPECT_TRUE(choice.Taken);
    EXPECT_EQ(choice.Index, 0);
    EXPECT_EQ(choice.Title, "Rising Sweep");
}

TEST_F(InFlacTest, PlaysEveryFrameOfTheFileInOrder)
{
    PlayToTheEnd(Fixture("sweep44.flac"));
    EXPECT_EQ(player_.Messages(WM_PLUGINSTARTPLAY).size(), 1u);
    EXPECT_EQ(firstStart_, (TOutputFormat{16, 44100, 2}));
    EXPECT_EQ(player_.Messages(WM_PLUGINEOF).size(), 1u);

    const auto reference = DecodeFlac(Fixture("sweep44.flac"));
    ASSERT_EQ(reference.size(), 3u * 44100 * 2);
    EXPECT_EQ(WithoutSilentFrames(FinishCapture()), WithoutSilentFrames(reference));
}

TEST_F(InFlacTest, ASeekFlushesTheOutputAndPlaysOnFromTheTarget)
{
    ASSERT_EQ(flac_->Play(Fixture("sweep44.flac").c_str()), 0);
    ASSERT_TRUE(PumpUntil([this] { return flac_->GetOutputTime() > 300; }));
    flac_->SetOutputTime(2000);
    ASSERT_TRUE(PumpUntil([this] { return flac_->GetOutputTime() >= 2000; }));
    ASSERT_TRUE(PumpUntil([this] { return !player_.Messages(WM_PLUGINEOF).empty(); }));
    const HSTREAM stream = AnnouncedStream();
    ASSERT_TRUE(PumpUntil([stream] { return TestBass().BASS_ChannelIsActive(stream) == BASS_ACTIVE_STALLED; }));
    // What the output still holds when the data runs out is heard next.
    EXPECT_TRUE(PumpUntil([this] { return flac_->GetOutputTime() >= 2900; }));
    EXPECT_EQ(player_.Messages(WM_PLUGINSTARTPLAY).size(), 2u); // the start, and the restart after the seek
    flac_->Stop();

    // What played: the file's beginning, then everything from 2 s on.
    const auto reference = WithoutSilentFrames(DecodeFlac(Fixture("sweep44.flac")));
    const TSkip skip = FindSkip(WithoutSilentFrames(FinishCapture()), reference);
    ASSERT_TRUE(skip.Valid);
    EXPECT_GT(skip.Head, 2u * 300 * 44);                             // at least 300 ms before the seek
    EXPECT_NEAR(static_cast<double>(skip.Resume), 2.0 * 88200, 8.0); // at 2 s
}

TEST_F(InFlacTest, PausedOutputHoldsItsTime)
{
    ASSERT_EQ(flac_->Play(Fixture("sweep44.flac").c_str()), 0);
    ASSERT_TRUE(PumpUntil([this] { return flac_->GetOutputTime() > 300; }));
    flac_->Pause();
    EXPECT_EQ(flac_->IsPaused(), 1);
    EXPECT_EQ(TestBass().BASS_ChannelIsActive(AnnouncedStream()), static_cast<DWORD>(BASS_ACTIVE_PAUSED));
    // What the output had already taken is still heard; then time stands.
    PumpUntil([] { return false; }, 0.2);
    const int paused = flac_->GetOutputTime();
    PumpUntil([] { return false; }, 0.2);
    EXPECT_EQ(flac_->GetOutputTime(), paused);
    flac_->UnPause();
    EXPECT_TRUE(PumpUntil([this, paused] { return flac_->GetOutputTime() > paused; }));
    flac_->Stop();
}

TEST_F(InFlacTest, EightBitMonoPlaysInItsOwnFormat)
{
    PlayToTheEnd(Fixture("untitled22m8.flac"));
    EXPECT_EQ(firstStart_, (TOutputFormat{8, 22050, 1}));
    EXPECT_GT(FinishCapture().size(), 2u * 40000); // about 1 s at 44.1 kHz
}

TEST_F(InFlacTest, ATruncatedFileEndsWhereItsDataEnds)
{
    const std::string cut = folder_.PluginsPath() + "/../cut.flac";
    {
        std::ifstream in(Fixture("sweep44.flac"), std::ios::binary);
        std::string bytes(30000, '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(cut, std::ios::binary).write(bytes.data(), in.gcount());
    }
    EXPECT_EQ(Info(cut).length, 3000); // what its header says
    PlayToTheEnd(cut);
    EXPECT_EQ(player_.Messages(WM_PLUGINEOF).size(), 1u);
    const auto played = WithoutSilentFrames(FinishCapture());
    const auto reference = WithoutSilentFrames(DecodeFlac(Fixture("sweep44.flac")));
    ASSERT_GT(played.size(), 0u);
    EXPECT_LT(played.size(), reference.size());
    EXPECT_TRUE(std::equal(played.begin(), played.end() - 4096, reference.begin()));
}

TEST_F(InFlacTest, AFileThatIsNotFlacDoesNotPlay)
{
    const std::string text = folder_.PluginsPath() + "/../text.flac";
    std::ofstream(text) << "no audio here";
    EXPECT_NE(flac_->Play(text.c_str()), 0);
    EXPECT_NE(flac_->Play("/no/such/file.flac"), 0);
    EXPECT_NE(flac_->Play(Fixture("six24.flac").c_str()), 0);
    EXPECT_EQ(flac_->GetOutputTime(), 0);
    flac_->Stop();
}

} // namespace
