// The engine tests run in one QCoreApplication, as the player runs on the GUI
// thread, with a runtime folder of their own (the application window and the
// shared block are entered there, never in the user's) and the audio
// library's null output, sped up.
#include <stdlib.h>

#include <QCoreApplication>

#include <filesystem>

#include <gtest/gtest.h>

int main(int argc, char *argv[])
{
    char folder[] = "/tmp/olvex-engine-tests-XXXXXX";
    if (::mkdtemp(folder) == nullptr)
        return 1;
    ::setenv("XDG_RUNTIME_DIR", folder, 1);
    ::setenv("OLVEX_AUDIO_OUTPUT", "null", 1);
    ::setenv("OLVEX_AUDIO_SPEED", "8", 1);
    int result;
    {
        QCoreApplication application(argc, argv);
        testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}
