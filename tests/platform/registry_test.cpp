/*
 * Tests the Registry class, which keeps its keys in an INI file. The fixture points
 * XDG_CONFIG_HOME at a temporary folder, so ConfigFolder and Registry::StorePath resolve there,
 * and puts the variable back after each test. The tests cover how the folder is chosen from
 * XDG_CONFIG_HOME and HOME. They check that a value lands in a section named by root and key path,
 * with CRLF line ends. They check that case is ignored, that roots stay apart, and the
 * RegistryError texts for failed creates and writes.
 */
#include "platform/registry.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "platform/config_folder.h"
#include "platform/errors.h"
#include "platform/ini_file.h"
#include "test_folder.h"

using namespace olvex::platform;

namespace {

// Points the store at a temporary configuration folder.
class RegistryStore : public ::testing::Test {
protected:
    // The old value is held in an optional so TearDown can tell an unset variable from one set to
    // an empty string.
    void SetUp() override
    {
        const char *saved = std::getenv("XDG_CONFIG_HOME");
        saved_ = saved ? std::optional<std::string>(saved) : std::nullopt;
        ::setenv("XDG_CONFIG_HOME", folder.Path("config").c_str(), 1);
    }
    void TearDown() override
    {
        if (saved_)
            ::setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

    TestFolder folder;

private:
    std::optional<std::string> saved_;
};

} // namespace

// The store's folder is the player's folder in the user's configuration
// folder; a relative XDG_CONFIG_HOME is not one and is passed over.
TEST_F(RegistryStore, TheConfigurationFolderFollowsXdgConfigHome)
{
    // HOME is redirected too, because the empty and relative cases both expect the folder under
    // HOME/.config.
    const char *savedHome = std::getenv("HOME");
    const std::string home = savedHome ? savedHome : "";
    ::setenv("HOME", folder.Path("home").c_str(), 1);
    // An absolute XDG_CONFIG_HOME is used as it stands. An empty one, like the second case, and a
    // relative one, like relative/config, both fall back to HOME/.config.
    const struct {
        std::string config;
        std::string expected;
    } cases[] = {
        {folder.Path("xdg"), folder.Path("xdg/olvex-player")},
        {"", folder.Path("home/.config/olvex-player")},
        {"relative/config", folder.Path("home/.config/olvex-player")},
    };
    for (const auto &c : cases) {
        ::setenv("XDG_CONFIG_HOME", c.config.c_str(), 1);
        EXPECT_EQ(ConfigFolder(), c.expected) << "XDG_CONFIG_HOME=" << c.config;
    }
    ::setenv("HOME", home.c_str(), 1);
}

// On a fresh store, CreateKey and then OpenKey with create set both succeed. The value goes into a
// section whose name joins the root name and the key path with a backslash.
TEST_F(RegistryStore, TheExitStepsWritesItsValue)
{
    EXPECT_EQ(Registry::StorePath(), folder.Path("config/olvex-player/registry.ini"));
    Registry registry(RootKey::HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(registry.CreateKey("software\\OlvexPlayer"));
    EXPECT_TRUE(registry.OpenKey("software\\OlvexPlayer", true));
    registry.WriteString("OlvexPlayer", "OpeN");
    registry.CloseKey();

    // The file is read back through IniFile rather than Registry, so the check covers the stored
    // section and value names.
    const IniFile store(Registry::StorePath());
    EXPECT_EQ(store.ReadString("HKEY_LOCAL_MACHINE\\software\\OlvexPlayer", "OlvexPlayer", ""), "OpeN");
    // Keys and value names compare without case; a second run changes nothing.
    Registry again(RootKey::HKEY_LOCAL_MACHINE);
    // Leading and trailing backslashes and a different case still find the section written above.
    EXPECT_TRUE(again.OpenKey("\\SOFTWARE\\olvexplayer\\", false));
    again.WriteString("olvexplayer", "OpeN");
    // The whole file is compared byte for byte. The section keeps the case of its first write, and
    // the second write added no duplicate line.
    EXPECT_EQ(folder.Read("config/olvex-player/registry.ini"),
              "[HKEY_LOCAL_MACHINE\\software\\OlvexPlayer]\r\nOlvexPlayer=OpeN\r\n");
}

// A default Registry uses a root other than HKEY_LOCAL_MACHINE, since a key created under the
// machine root still does not open for it. OpenKey without create returns false for a missing key
// rather than throwing.
TEST_F(RegistryStore, RootsAreSeparateAndMissingKeysDoNotOpen)
{
    Registry user;
    EXPECT_FALSE(user.OpenKey("software\\OlvexPlayer", false));
    Registry machine(RootKey::HKEY_LOCAL_MACHINE);
    machine.CreateKey("software\\OlvexPlayer");
    EXPECT_FALSE(user.OpenKey("software\\OlvexPlayer", false));
    EXPECT_TRUE(machine.OpenKey("software\\OlvexPlayer", false));
}

TEST_F(RegistryStore, FailuresNameTheKeyOrTheValue)
{
    // Returns the RegistryError message, or "no error" if the action threw nothing. Other
    // exception types pass through and fail the test.
    const auto message = [](auto action) {
        try {
            action();
        } catch (const RegistryError &error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    Registry registry(RootKey::HKEY_LOCAL_MACHINE);
    EXPECT_EQ(message([&] { registry.WriteString("OlvexPlayer", "OpeN"); }),
              "Failed to set data for 'OlvexPlayer'. No key is open.");

    ASSERT_TRUE(registry.OpenKey("software\\OlvexPlayer", true));
    // With a regular file in place of the config folder, creating the store's folders fails with
    // ENOTDIR. Its system text, "Not a directory", ends each message below.
    std::filesystem::remove_all(folder.Path("config"));
    folder.Write("config", "a regular file where the folder should be");
    EXPECT_EQ(message([&] { registry.WriteString("OlvexPlayer", "OpeN"); }),
              "Failed to set data for 'OlvexPlayer'. Not a directory");
    EXPECT_EQ(message([&] { registry.CreateKey("software\\OlvexPlayer"); }),
              "Failed to create key software\\OlvexPlayer. Not a directory");
    // OpenKey with create set reports the same create failure as CreateKey, naming the key it was
    // given.
    EXPECT_EQ(message([&] { registry.OpenKey("software\\Other", true); }),
              "Failed to create key software\\Other. Not a directory");
}

TEST_F(RegistryStore, AValueThatCannotBeStoredIsRefused)
{
    Registry registry(RootKey::HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.OpenKey("software\\OlvexPlayer", true));
    // A value with a line break and a value name with an equals sign are both refused. The later
    // file check shows neither left anything behind.
    EXPECT_THROW(registry.WriteString("OlvexPlayer", "two\nlines"), RegistryError);
    EXPECT_THROW(registry.WriteString("a=b", "x"), RegistryError);
    registry.WriteString("OlvexPlayer", "OpeN");
    EXPECT_EQ(folder.Read("config/olvex-player/registry.ini"),
              "[HKEY_LOCAL_MACHINE\\software\\OlvexPlayer]\r\nOlvexPlayer=OpeN\r\n");
}
