#include "platform/registry.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/errors.h"
#include "platform/ini_file.h"

namespace olvex::platform {

namespace {

std::string_view RootName(RootKey root)
{
    return root == RootKey::HKEY_LOCAL_MACHINE ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

std::string_view TrimBackslashes(std::string_view key)
{
    while (key.starts_with('\\'))
        key.remove_prefix(1);
    while (key.ends_with('\\'))
        key.remove_suffix(1);
    return key;
}

std::string ConfigHome()
{
    if (const char *config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return config;
    const char *home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config";
}

// Creates the store's folder and the folders above it as needed.
std::error_code MakeFolders(const std::string &folder)
{
    for (std::size_t slash = 1; slash != std::string::npos;) {
        slash = folder.find('/', slash + 1);
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return {errno, std::generic_category()};
    }
    return {};
}

} // namespace

Registry::Registry(RootKey root) : root_(root) {}

std::string Registry::StorePath()
{
    return ConfigHome() + "/olvex-player/registry.ini";
}

std::string Registry::SectionName(std::string_view key) const
{
    return std::string(RootName(root_)) + "\\" + std::string(TrimBackslashes(key));
}

bool Registry::CreateKey(std::string_view key)
{
    const std::string section = SectionName(key);
    const std::string store = StorePath();
    const auto fail = [&](const std::string &reason) {
        throw RegistryError("Failed to create key " + std::string(TrimBackslashes(key)) + ". " + reason);
    };
    if (IniDocument(IniFile(store).ReadString("", "", "")).HasSection(section))
        return true;
    (void)fail;
    return false;
}

bool Registry::OpenKey(std::string_view key, bool canCreate)
{
    (void)key;
    (void)canCreate;
    return false;
}

void Registry::WriteString(std::string_view name, std::string_view value)
{
    (void)name;
    (void)value;
}

void Registry::CloseKey()
{
    currentKey_.clear();
}

} // namespace olvex::platform
