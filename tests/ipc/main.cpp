// The inter-process tests run in one QCoreApplication with a runtime folder
// of their own, which their peer processes inherit: they never meet the
// windows, mailboxes or shared blocks of a player the user runs.
#include <stdlib.h>

#include <QCoreApplication>

#include <filesystem>

#include <gtest/gtest.h>

int main(int argc, char *argv[])
{
    char folder[] = "/tmp/olvex-ipc-tests-XXXXXX";
    if (::mkdtemp(folder) == nullptr)
        return 1;
    ::setenv("XDG_RUNTIME_DIR", folder, 1);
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
