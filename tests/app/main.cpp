// The player window's tests run in one QApplication on the offscreen
// platform, with a runtime folder of their own (so that the window directory
// never meets a player the user runs, nor the tests of other folders), a
// configuration folder of their own (the registry store), and the audio
// library's null output, sped up. The process is the first instance: its
// application window carries the player's title.
#include <stdlib.h>

#include <QApplication>

#include <filesystem>

#include <gtest/gtest.h>

#include "app/skin.h"
#include "app_support.h"
#include "platform/application.h"
#include "scratch_folder.h"

int main(int argc, char *argv[])
{
    const olvex::testing::ScratchFolder folder("app");
    if (!folder.Made())
        return 1;
    const std::string runtime = folder.Path() + "/runtime";
    const std::string config = folder.Path() + "/config";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    std::filesystem::create_directory(config);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("OLVEX_AUDIO_OUTPUT", "null", 1);
    ::setenv("OLVEX_AUDIO_SPEED", "16", 1);
    olvex::app::testing::RememberBuildProgramDir();
    int result;
    {
        QApplication application(argc, argv);
        olvex::app::UseSkinFonts();
        olvex::platform::Application().SetTitle("Olvex Payer");
        olvex::platform::Application().Handle();
        testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
        olvex::platform::Application().Shutdown();
    }
    return result;
}
