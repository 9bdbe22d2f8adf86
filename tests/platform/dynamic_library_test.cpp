/*
 * Tests DynamicLibrary against a test library built for this purpose: opening it, resolving a
 * function and calling it, moving it, closing it twice, and the error text after each failure. A
 * failed Open or Resolve must name the path or symbol that failed.
 */
#include "platform/dynamic_library.h"

#include <gtest/gtest.h>

using namespace olvex::platform;

TEST(DynamicLibrary, OpensResolvesCallsAndCloses)
{
    DynamicLibrary library;
    EXPECT_FALSE(library.IsOpen());
    ASSERT_TRUE(library.Open(PLATFORM_TEST_LIBRARY)) << library.Error();
    EXPECT_TRUE(library.Error().empty());
    auto answer = library.Resolve<int (*)(int)>("olvex_test_answer");
    ASSERT_NE(answer, nullptr) << library.Error();
    EXPECT_EQ(answer(20), 41);

    // The move leaves the source closed, and closing the moved object a second time does nothing.
    DynamicLibrary moved = std::move(library);
    EXPECT_FALSE(library.IsOpen());
    EXPECT_TRUE(moved.IsOpen());
    moved.Close();
    moved.Close();
    EXPECT_FALSE(moved.IsOpen());
}

TEST(DynamicLibrary, FailuresSayWhat)
{
    DynamicLibrary library;
    EXPECT_FALSE(library.Open("/nonexistent/libbass.so"));
    EXPECT_NE(library.Error().find("/nonexistent/libbass.so"), std::string::npos) << library.Error();
    // Resolve on a closed library fails, and Error still names the symbol.
    EXPECT_EQ(library.Resolve("BASS_Init"), nullptr);
    EXPECT_NE(library.Error().find("BASS_Init"), std::string::npos) << library.Error();

    // A name without a folder means a file here, never a system library.
    EXPECT_FALSE(library.Open("libc.so.6"));

    // A lookup failing in an open library leaves it open and names the missing symbol.
    ASSERT_TRUE(library.Open(PLATFORM_TEST_LIBRARY));
    EXPECT_EQ(library.Resolve("BASS_WMA_StreamCreateFile"), nullptr);
    EXPECT_NE(library.Error().find("BASS_WMA_StreamCreateFile"), std::string::npos) << library.Error();
    EXPECT_TRUE(library.IsOpen()) << "a failed lookup keeps the library open";
}
