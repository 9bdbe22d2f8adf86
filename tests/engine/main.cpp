// The engine tests run in one QCoreApplication, as the player runs on the GUI
// thread, with a runtime folder of their own (the application window and the
// shared block are entered there, never in the user's) and the audio
// library's null output, sped up.
#include <stdlib.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "scratch_folder.h"

int main(int argc, char *argv[])
{
    const olvex::testing::ScratchFolder runtime("engine");
    if (!runtime.Made())
        return 1;
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    ::setenv("OLVEX_AUDIO_OUTPUT", "null", 1);
    ::setenv("OLVEX_AUDIO_SPEED", "8", 1);
    int result;
    {
        QCoreApplication application(argc, argv);
        testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
