/*
 * Checks that ProgramDir takes OLVEX_PROGRAM_DIR with its trailing slash dropped, and uses the
 * executable's folder when the variable is empty or unset.
 */
#include "platform/program_dir.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace olvex::platform;

TEST(ProgramDir, TheEnvironmentOverridesTheExecutablesFolder)
{
    const char *saved = std::getenv("OLVEX_PROGRAM_DIR");
    // Copied, because setenv may overwrite the string getenv returned.
    const std::string previous = saved ? saved : "";

    ::setenv("OLVEX_PROGRAM_DIR", "/opt/olvex/", 1);
    EXPECT_EQ(ProgramDir(), "/opt/olvex");
    ::setenv("OLVEX_PROGRAM_DIR", "", 1);
    EXPECT_EQ(ProgramDir(), QCoreApplication::applicationDirPath().toStdString());
    ::unsetenv("OLVEX_PROGRAM_DIR");
    EXPECT_EQ(ProgramDir(), QCoreApplication::applicationDirPath().toStdString());

    if (saved)
        ::setenv("OLVEX_PROGRAM_DIR", previous.c_str(), 1);
}
