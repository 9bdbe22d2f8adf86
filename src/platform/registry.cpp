/*
 * Keeps registry keys and string values in one INI file, one section per key named after the root
 * and the trimmed key path. Each change loads the whole store fresh, edits the document and saves
 * it back whole through a safe save, so writers in other objects or processes replace each other's
 * files rather than merge. OpenKey sets the current key that WriteString needs; CloseKey clears
 * it.
 */
#include "platform/registry.h"

#include <system_error>

#include "platform/config_folder.h"
#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platform/read_file.h"
#include "platform/safe_save.h"

namespace olvex::platform {

namespace {

std::string_view RootName(RootKey root)
{
    // Any root other than HKEY_LOCAL_MACHINE is named HKEY_CURRENT_USER.
    return root == RootKey::HKEY_LOCAL_MACHINE ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

std::string_view TrimBackslashes(std::string_view key)
{
    // "\\Software\\Olvex\\" becomes "Software\\Olvex"; inner backslashes are kept.
    while (key.starts_with('\\'))
        key.remove_prefix(1);
    while (key.ends_with('\\'))
        key.remove_suffix(1);
    return key;
}

} // namespace

Registry::Registry(RootKey root) : root_(root) {}

std::string Registry::StorePath() { return ConfigFolder() + "/registry.ini"; }

std::string Registry::SectionName(std::string_view key) const
{
    return std::string(RootName(root_)) + "\\" + std::string(TrimBackslashes(key));
}

IniDocument Registry::LoadStore(const std::function<void(const std::string &)> &fail)
{
    std::string text;
    // A missing store is an empty document, not an error; any other read error goes to `fail`,
    // which in each caller raises.
    if (const std::error_code error = detail::ReadWholeFile(StorePath(), text);
        error && error != std::errc::no_such_file_or_directory)
        fail(error.message());
    return IniDocument(text);
}

void Registry::SaveStore(const IniDocument &store, const std::function<void(const std::string &)> &fail)
{
    const std::string path = StorePath();
    // StorePath always holds a "/", so this is the folder of registry.ini.
    if (const std::error_code error = MakeFolders(path.substr(0, path.rfind('/'))))
        fail(error.message());
    if (const std::error_code error = TrySaveFileSafely(path, store.Text()))
        fail(error.message());
}

bool Registry::CreateKey(std::string_view key)
{
    const auto fail = [key](const std::string &reason) {
        throw RegistryError("Failed to create key " + std::string(TrimBackslashes(key)) + ". " + reason);
    };
    IniDocument store = LoadStore(fail);
    const std::string section = SectionName(key);
    // An existing key is left alone and nothing is written.
    if (store.HasSection(section))
        return true;
    if (!store.AddSection(section))
        fail("The key name cannot be stored.");
    SaveStore(store, fail);
    return true;
}

bool Registry::OpenKey(std::string_view key, bool canCreate)
{
    if (canCreate)
        CreateKey(key);
    const std::string section = SectionName(key);
    std::string text;
    // The store is read again after any creation; a store that cannot be read gives empty text, so
    // the key is reported missing and the current key is left as it was.
    detail::ReadWholeFile(StorePath(), text);
    if (!IniDocument(text).HasSection(section))
        return false;
    currentKey_ = section;
    return true;
}

void Registry::WriteString(std::string_view name, std::string_view value)
{
    const auto fail = [name](const std::string &reason) {
        throw RegistryError("Failed to set data for '" + std::string(name) + "'. " + reason);
    };
    if (currentKey_.empty())
        fail("No key is open.");
    IniDocument store = LoadStore(fail);
    if (!store.SetValue(currentKey_, name, value))
        fail("The value cannot be stored.");
    SaveStore(store, fail);
}

// After this, WriteString raises "No key is open." until another OpenKey succeeds.
void Registry::CloseKey() { currentKey_.clear(); }

} // namespace olvex::platform
