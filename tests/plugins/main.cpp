// The plug-in host's tests run in one QApplication on the offscreen platform,
// with a runtime folder of their own (the hidden windows never meet a player
// the user runs) and the audio library on its null output unless a test
// chooses otherwise.
#include <stdlib.h>

#include <QApplication>

#include <gtest/gtest.h>

#include "scratch_folder.h"

#include "host_support.h"

int main(int argc, char *argv[])
{
    const olvex::testing::ScratchFolder runtime("plugins");
    if (!runtime.Made())
        return 1;
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("OLVEX_AUDIO_OUTPUT", "null", 1);
    NoteRealProgramDir();
    int result;
    {
        QApplication application(argc, argv);
        testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
