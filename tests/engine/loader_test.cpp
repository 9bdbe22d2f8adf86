// Loading the audio library and its add-on from a folder: all functions or
// nothing, and BASS_Free before the library goes.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "engine/bass_library.h"
#include "engine/bass_wma_library.h"
#include "engine_support.h"

using namespace olvex::engine;

namespace {

// Whether the process still has the library at `path` mapped.
bool StillMapped(const std::string &path)
{
    // RTLD_NOLOAD only finds an already mapped library and never maps one; the reference it takes
    // is dropped at once, so the check changes nothing.
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}

} // namespace

TEST(Loader, RealLibraryResolvesEveryFunctionAndLoadsOnce)
{
    ProgramFolder folder;
    TBassLibrary library;
    ASSERT_TRUE(library.Load(folder.Path() + "/")); // a trailing "/" is not doubled
    EXPECT_TRUE(library.Loaded());
    EXPECT_NE(library.BASS_ChannelGetData, nullptr);
    EXPECT_EQ(library.BASS_GetVersion(), 0x00080001u);
    const auto firstGetVersion = library.BASS_GetVersion;
    EXPECT_TRUE(library.Load("/nonexistent")); // already loaded
    EXPECT_EQ(library.BASS_GetVersion, firstGetVersion);
    // Unload clears the function pointers as well as the handle.
    library.Unload();
    EXPECT_FALSE(library.Loaded());
    EXPECT_EQ(library.BASS_GetVersion, nullptr);
}

TEST(Loader, NoLibraryGivesFalse)
{
    TempFolder empty;
    TBassLibrary library;
    EXPECT_FALSE(library.Load(empty.Path()));
    EXPECT_FALSE(library.Loaded());
    TBassWmaLibrary addOn;
    EXPECT_FALSE(addOn.Load(empty.Path()));
}

TEST(Loader, OneMissingFunctionReleasesTheLibrary)
{
    const std::string path = FakeFolder("incomplete") + "/libbass.so";
    TBassLibrary library;
    EXPECT_FALSE(library.Load(FakeFolder("incomplete")));
    EXPECT_FALSE(library.Loaded());
    EXPECT_EQ(library.BASS_GetVersion, nullptr); // resolved before the missing one, then forgotten
    // The library is unmapped after the failed resolve, not only forgotten.
    EXPECT_FALSE(StillMapped(path));

    TBassWmaLibrary addOn;
    // The add-on in this folder fails to load; its pointers stay null and its file is unmapped.
    EXPECT_FALSE(addOn.Load(FakeFolder("directsound7")));
    EXPECT_EQ(addOn.BASS_WMA_StreamCreateFile, nullptr);
    EXPECT_FALSE(StillMapped(FakeFolder("directsound7") + "/libbasswma.so"));
}

TEST(Loader, UnloadFreesTheLibraryFirst)
{
    // Created before the library, so the only logged call is the BASS_Free of the first Unload;
    // the second Unload and the destructor log nothing.
    FakeLog log;
    const std::string path = FakeFolder("directsound7") + "/libbass.so";
    {
        TBassLibrary library;
        ASSERT_TRUE(library.Load(FakeFolder("directsound7")));
        EXPECT_TRUE(StillMapped(path));
        library.Unload();
        EXPECT_FALSE(StillMapped(path));
        library.Unload(); // nothing more
    }
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"BASS_Free 0"});
}

TEST(Loader, WmaAddOnResolvesBothFunctions)
{
    ProgramFolder folder;
    TBassLibrary library;
    ASSERT_TRUE(library.Load(folder.Path()));
    TBassWmaLibrary addOn;
    // Loaded from the same folder while the main library stays loaded.
    ASSERT_TRUE(addOn.Load(folder.Path()));
    EXPECT_NE(addOn.BASS_WMA_StreamCreateFile, nullptr);
    EXPECT_NE(addOn.BASS_WMA_ChannelSetSync, nullptr);
}
