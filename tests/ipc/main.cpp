// The inter-process tests run in one QCoreApplication with a runtime folder
// of their own, which their peer processes inherit: they never meet the
// windows, mailboxes or shared blocks of a player the user runs.
#include <stdlib.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "scratch_folder.h"

int main(int argc, char *argv[])
{
    const olvex::testing::ScratchFolder runtime("ipc");
    if (!runtime.Made())
        return 1;
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    int result;
    {
        QCoreApplication application(argc, argv);
        testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
