// The plug-in manager: slots, loading and unloading by name, what a loaded
// module receives, and choosing a plug-in for a file.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "host_support.h"

using namespace olvex;
using namespace olvex::plugins;

namespace {

// Adds nothing to HostTest; the tests below use its folder_ plug-in folder and its player_ window,
// and each starts with the emulator ready and every slot empty.
class ManagerTest : public HostTest {};

bool StillMapped(const std::string &path)
{
    // With RTLD_NOLOAD, dlopen maps nothing and returns a handle only if the object is already in
    // the process, so a null result shows the host has closed it.
    void *handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    // A successful probe adds a reference, so it is dropped again; otherwise the probe itself
    // would keep the object mapped for later checks.
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

TEST_F(ManagerTest, NinthPluginFindsNoSpaceAndTheNextLoadTakesTheFreedSlot)
{
    // Nine copies for eight slots: loads 1 to 8 fill slots 0 to 7 in order, leaving p9 with no
    // room.
    for (int i = 1; i <= 9; ++i)
        folder_.Install("tone", "p" + std::to_string(i) + ".so");
    for (int i = 1; i <= 8; ++i) {
        ASSERT_EQ(LoadPlugin("p" + std::to_string(i) + ".so"), prDone) << i;
        EXPECT_EQ(IndexOfPlugin("p" + std::to_string(i) + ".so"), i - 1);
    }
    EXPECT_EQ(LoadPlugin("p9.so"), prNoSpace);
    EXPECT_EQ(IndexOfPlugin("p9.so"), -1);

    // p3 sits in slot 2, so unloading it empties that slot, and the retried p9 lands there rather
    // than after the others.
    EXPECT_EQ(UnloadPlugin("p3.so"), prDone);
    EXPECT_EQ(GetPlugin(2), nullptr);
    EXPECT_EQ(GetPluginInfo(2), TPluginInfo{});
    EXPECT_EQ(LoadPlugin("p9.so"), prDone);
    EXPECT_EQ(IndexOfPlugin("p9.so"), 2);
    EXPECT_EQ(GetPluginInfo(2).DLLName, "p9.so");
}

TEST_F(ManagerTest, ALoadedModuleIsWiredToTheEmulatorAndDescribed)
{
    folder_.Install("tone_mod");
    ASSERT_EQ(LoadPlugin("tone_mod.so"), prDone);
    In_Module *module = GetPlugin(0);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(ToneCalls(folder_, "tone_mod.so").Init, 1);
    EXPECT_EQ(ToneCalls(folder_, "tone_mod.so").StubsAtInit, 1) << "Init may use every slot the host fills";
    EXPECT_EQ(module->hMainWindow, GetEmulatorWindow());
    EXPECT_NE(module->hMainWindow, 0u);
    EXPECT_EQ(module->outMod, OutputEmulator::Module());
    ASSERT_NE(module->PostMessage, nullptr);
    // The host's PostMessage reports 1 for a message it accepted; that message is pumped at 113
    // and then cleared at 114, so the count at 125 covers only the stub calls in between.
    EXPECT_EQ(module->PostMessage(player_.Handle(), platform::WM_USER + 7, 1, 2), 1);

    const TPluginInfo info = GetPluginInfo(0);
    EXPECT_EQ(info.DLLName, "tone_mod.so");
    EXPECT_EQ(info.ModuleVersion, IN_VER);
    EXPECT_EQ(info.Description, "Tone generator tone_mod");
    EXPECT_EQ(info.FileExtensions, "MOD"); // the first group only
    EXPECT_EQ(info.Seekable, 1);
    EXPECT_NE(info.DLLHandle, nullptr);
    // The handle in the description is the same one the module was given as hDllInstance.
    EXPECT_EQ(info.DLLHandle, module->hDllInstance);

    // The visualisation and DSP slots are all filled, so that a plug-in may
    // call any of them, and do nothing: the samples they are given stay as
    // they are and nothing reaches the player.
    const bool allFilled = module->SAVSAInit && module->SAVSADeInit && module->SAAddPCMData && module->SAGetMode &&
        module->SAAdd && module->VSAAddPCMData && module->VSAGetMode && module->VSAAdd && module->VSASetInfo &&
        module->dsp_isactive && module->dsp_dosamples && module->SetInfo;
    ASSERT_TRUE(allFilled);
    short samples[4] = {1, 2, 3, 4};
    // Two frames of stereo 16-bit samples go in, and the do-nothing DSP reports the same two
    // frames back and leaves the buffer as it was (checked at 124).
    EXPECT_EQ(module->dsp_dosamples(samples, 2, 16, 2, 44100), 2);
    EXPECT_EQ(module->dsp_isactive(), 0);
    EXPECT_EQ(module->SAGetMode(), 0);
    EXPECT_EQ(module->VSAGetMode(nullptr, nullptr), 0);
    platform::PumpMessages(); // the message posted above
    player_.Clear();
    module->SAVSAInit(0, 44100);
    module->SAAddPCMData(samples, 2, 16, 0);
    module->SAAdd(samples, 0, 0);
    module->VSAAddPCMData(samples, 2, 16, 0);
    module->VSAAdd(samples, 0);
    module->VSASetInfo(44100, 2);
    module->SetInfo(128, 44, 1, 1);
    module->SAVSADeInit();
    platform::PumpMessages();
    EXPECT_EQ(std::vector<short>(samples, samples + 4), (std::vector<short>{1, 2, 3, 4}));
    EXPECT_EQ(player_.Count(), 0u);
}

TEST_F(ManagerTest, NamesCompareWithLetterCaseAndASecondLoadOfANameIsRefused)
{
    // On a file system that tells letter case apart these are two files, so each takes a slot of
    // its own.
    folder_.Install("tone", "tone.so");
    folder_.Install("tone", "Tone.so");
    EXPECT_EQ(LoadPlugin("tone.so"), prDone);
    EXPECT_EQ(LoadPlugin("Tone.so"), prDone);
    EXPECT_EQ(IndexOfPlugin("tone.so"), 0);
    EXPECT_EQ(IndexOfPlugin("Tone.so"), 1);
    EXPECT_EQ(IndexOfPlugin("TONE.so"), -1);
    // A repeated load of an exact name is refused, and 138 shows that a name differing only in
    // case matches no loaded plug-in.
    EXPECT_EQ(LoadPlugin("tone.so"), prAlreadyLoaded);
    EXPECT_EQ(UnloadPlugin("TONE.so"), prNotLoaded);
}

TEST_F(ManagerTest, RefusedLoadsHoldNothing)
{
    folder_.Install("tone_no_export");
    folder_.Install("tone_null_module");
    folder_.Install("tone_no_stop");
    folder_.Install("tone", "shared.so");
    folder_.WriteFile("text.so", "not a shared object");
    std::filesystem::create_directory(folder_.PluginsPath() + "/sub");
    folder_.Install("tone", "sub/nested.so");

    struct Case {
        std::string name;
        int code;
    };
    // Every case must leave slot 0 empty (checked at 168): a refused load holds no slot.
    const Case cases[] = {
        {"missing.so", prCannotLoad},
        {"text.so", prCannotLoad},
        {"sub/nested.so", prCannotLoad}, // a path, not a name in the folder
        {"../Plugins/shared.so", prCannotLoad},
        {"..", prCannotLoad},
        {"", prCannotLoad},
        {"tone_no_export.so", prNotInputPlugin},
        {"tone_null_module.so", prNotInputPlugin},
        {"tone_no_stop.so", prNotInputPlugin}, // the player would call it on every track
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LoadPlugin(c.name), c.code) << c.name;
        EXPECT_EQ(GetPlugin(0), nullptr) << c.name;
    }
    // These two were opened before they were found not to be input plug-ins, so this checks that
    // the host closed them again.
    EXPECT_FALSE(StillMapped(folder_.PluginsPath() + "/tone_no_export.so"));
    EXPECT_FALSE(StillMapped(folder_.PluginsPath() + "/tone_null_module.so"));
}

TEST_F(ManagerTest, CodeThatOthersMayChangeIsNotLoaded)
{
    folder_.Install("tone", "group.so");
    folder_.Install("tone", "others.so");
    folder_.Install("tone", "mine.so");
    ::chmod((folder_.PluginsPath() + "/group.so").c_str(), 0775);
    ::chmod((folder_.PluginsPath() + "/others.so").c_str(), 0757);
    EXPECT_EQ(LoadPlugin("group.so"), prCannotLoad);
    EXPECT_EQ(LoadPlugin("others.so"), prCannotLoad);

    // A folder others may write to: its files could be swapped.
    ::chmod(folder_.PluginsPath().c_str(), 0777);
    EXPECT_EQ(LoadPlugin("mine.so"), prCannotLoad);
    ::chmod(folder_.PluginsPath().c_str(), 0755);
    EXPECT_EQ(LoadPlugin("mine.so"), prDone);

    // Only root may give a file another owner, so this case runs only as root: a file owned by
    // another user is refused.
    if (::geteuid() == 0) {
        folder_.Install("tone", "foreign.so");
        ASSERT_EQ(::chown((folder_.PluginsPath() + "/foreign.so").c_str(), 65534, 65534), 0);
        EXPECT_EQ(LoadPlugin("foreign.so"), prCannotLoad);
    }
}

TEST_F(ManagerTest, NothingLoadsWithoutTheEmulator)
{
    folder_.Install("tone");
    // Freeing also takes down the output emulator (as 260 shows), so loads fail with
    // prEmulatorNotReady until InitPlugins is given the emulator again.
    FreePlugins();
    EXPECT_EQ(LoadPlugin("tone.so"), prEmulatorNotReady);
    ASSERT_TRUE(InitPlugins(TestBass().Emulator));
    EXPECT_EQ(LoadPlugin("tone.so"), prDone);
}

TEST_F(ManagerTest, TheActivePluginStaysUntilAnotherIsSelectedOrTheEmulatorClearsItUnlessItIsInUse)
{
    folder_.Install("tone");
    folder_.Install("tone_wav");
    ASSERT_EQ(LoadPlugin("tone.so"), prDone);
    ASSERT_EQ(LoadPlugin("tone_wav.so"), prDone);
    // Loading selects nothing; SelectPlugin returns 0 on success and -1 for an empty slot or an
    // index past the last slot, 7.
    EXPECT_EQ(ActivePlugin(), -1);
    EXPECT_EQ(SelectPlugin(5), -1); // an empty slot
    EXPECT_EQ(SelectPlugin(8), -1);
    EXPECT_EQ(SelectPlugin(0), 0);
    EXPECT_EQ(ActivePlugin(), 0);

    // The active plug-in is refused with prInUse; it keeps its slot and its Quit is not called.
    EXPECT_EQ(UnloadPlugin("tone.so"), prInUse);
    EXPECT_EQ(IndexOfPlugin("tone.so"), 0);
    EXPECT_EQ(ToneCalls(folder_, "tone.so").Quit, 0);

    // Selecting slot 1 releases slot 0, which can then be unloaded.
    EXPECT_EQ(SelectPlugin(1), 0);
    EXPECT_EQ(UnloadPlugin("tone.so"), prDone);
    EXPECT_EQ(UnloadPlugin("tone.so"), prNotLoaded);

    // While the player's channel uses it, it stays active and loaded.
    SetPluginInUse(1);
    // The clear request is posted to the emulator's window and takes effect only when pumped;
    // while slot 1 is marked in use, it is ignored.
    ASSERT_TRUE(platform::PostMessage(GetEmulatorWindow(), WM_CLEARACTIVEPLUGIN, 0, 0));
    platform::PumpMessages();
    EXPECT_EQ(ActivePlugin(), 1);
    // Even a deselect leaves an in-use plug-in unloadable.
    ASSERT_EQ(SelectPlugin(-1), 0);
    EXPECT_EQ(UnloadPlugin("tone_wav.so"), prInUse);

    // With no slot in use, the clear request at 236 succeeds and the plug-in may go.
    SetPluginInUse(-1);
    ASSERT_EQ(SelectPlugin(1), 0);
    ASSERT_TRUE(platform::PostMessage(GetEmulatorWindow(), WM_CLEARACTIVEPLUGIN, 0, 0));
    platform::PumpMessages();
    EXPECT_EQ(ActivePlugin(), -1);
    EXPECT_EQ(UnloadPlugin("tone_wav.so"), prDone);
}

TEST_F(ManagerTest, IndexesOutsideTheSlotsGiveNothing)
{
    // One below the first slot, one past the last, and one far outside.
    for (int index : {-1, 8, 1000}) {
        EXPECT_EQ(GetPlugin(index), nullptr);
        EXPECT_EQ(GetPluginInfo(index), TPluginInfo{});
    }
    EXPECT_EQ(OutputTime(false), 0); // no active plug-in
}

TEST_F(ManagerTest, FreeingQuitsEveryPluginAndEmptiesTheSlots)
{
    folder_.Install("tone");
    ASSERT_EQ(LoadPlugin("tone.so"), prDone);
    const TToneCalls &calls = ToneCalls(folder_, "tone.so");
    EXPECT_EQ(calls.Quit, 0);
    FreePlugins();
    // Freeing closes the library, so the no-load probe finds nothing.
    EXPECT_FALSE(StillMapped(folder_.PluginsPath() + "/tone.so"));
    EXPECT_EQ(GetPlugin(0), nullptr);
    EXPECT_FALSE(OutputEmulator::Ready());
}

TEST(PluginKey, IsTheExtensionUpperCasedAndCutToThreeCharacters)
{
    struct Case {
        const char *path;
        const char *key;
    };
    // Traced: "x.mpeg" keeps MPE, the first three letters upper-cased; "/dir.d/file" gives ""
    // because a dot in a folder name does not count; "/a/.hidden.ogg" uses the last dot; "ä" is
    // left as it is.
    const Case cases[] = {
        {"/music/a.mp3", "MP3"},   {"x.mpeg", "MPE"}, {"x.a", "A"}, {"x.Fl", "FL"},
        {"x.flac", "FLA"},         {"noext", ""},     {"x.", ""},   {"/dir.d/file", ""},
        {"/a/.hidden.ogg", "OGG"}, {"x.ä", "ä"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExtensionKey(c.path), c.key) << c.path;
}

TEST(PluginKey, MatchesAnywhereInTheUpperCasedList)
{
    EXPECT_TRUE(ExtensionsMatch("MPEG;MPG", "MPE"));
    EXPECT_TRUE(ExtensionsMatch("mpeg;mpg", "MPE"));
    // "WAV" contains "A", so it matches; an empty key matches nothing (284).
    EXPECT_TRUE(ExtensionsMatch("WAV", "A")); // a plain substring search
    EXPECT_FALSE(ExtensionsMatch("MP3;MP2", "A"));
    EXPECT_FALSE(ExtensionsMatch("MP3", ""));
}

TEST_F(ManagerTest, OnlyTheFirstExtensionGroupIsOffered)
{
    folder_.Install("tone_mod");
    ASSERT_EQ(LoadPlugin("tone_mod.so"), prDone);
    // XM is outside the first extension group, so tone_mod is no candidate and is never asked
    // about the file (294).
    const TPluginChoice xm = ChoosePlugin("/music/song.xm");
    EXPECT_EQ(xm.Index, -1);
    EXPECT_FALSE(xm.Taken);
    EXPECT_EQ(ToneCalls(folder_, "tone_mod.so").GetFileInfo, 0);

    // MOD is in the first group: the plug-in takes the file and supplies its title and its length
    // of 2000.
    const TPluginChoice mod = ChoosePlugin("/music/song.mod");
    EXPECT_EQ(mod.Index, 0);
    EXPECT_TRUE(mod.Taken);
    EXPECT_EQ(mod.Title, "Tone song.mod");
    EXPECT_EQ(mod.Length, 2000);
    EXPECT_STREQ(ToneCalls(folder_, "tone_mod.so").LastFile, "/music/song.mod");
}

TEST_F(ManagerTest, ACandidateReportingLengthZeroIsPassedOver)
{
    folder_.Install("tone_zero");
    folder_.Install("tone_mpeg");
    folder_.Install("tone");
    ASSERT_EQ(LoadPlugin("tone_zero.so"), prDone);
    ASSERT_EQ(LoadPlugin("tone_mpeg.so"), prDone);
    ASSERT_EQ(LoadPlugin("tone.so"), prDone);

    // Key TON: tone_zero is asked first and reports length 0, so it is passed over; tone_mpeg does
    // not match and is never asked; tone in slot 2 takes it.
    const TPluginChoice choice = ChoosePlugin("/x/y.ton");
    EXPECT_EQ(choice.Index, 2);
    EXPECT_TRUE(choice.Taken);
    EXPECT_EQ(choice.Length, 2000);
    EXPECT_EQ(ToneCalls(folder_, "tone_zero.so").GetFileInfo, 1);
    EXPECT_EQ(ToneCalls(folder_, "tone_mpeg.so").GetFileInfo, 0);

    // Declined by the only candidate: its slot stays the one named.
    ASSERT_EQ(UnloadPlugin("tone.so"), prDone);
    // Now only tone_zero matches and declines: Index names it but Taken is false.
    const TPluginChoice declined = ChoosePlugin("/x/y.ton");
    EXPECT_EQ(declined.Index, 0);
    EXPECT_FALSE(declined.Taken);

    // "y.mpeg" gives key MPE, which matches tone_mpeg in slot 1.
    EXPECT_EQ(ChoosePlugin("/x/y.mpeg").Index, 1); // key MPE
}

TEST_F(ManagerTest, ThePluginsFolderListsItsSharedObjects)
{
    folder_.Install("tone", "b.so");
    folder_.Install("tone", "a.so");
    folder_.WriteFile("readme.txt", "x");
    std::filesystem::create_directory(folder_.PluginsPath() + "/dir.so");
    // Only regular files ending in .so are listed, sorted by name, so a.so comes first though
    // installed second; readme.txt and the dir.so folder are left out.
    EXPECT_EQ(PluginFileNames(), (std::vector<std::string>{"a.so", "b.so"}));
    EXPECT_EQ(GetProgramDir().back(), '/');
}

} // namespace
