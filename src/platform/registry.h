// The registry stand-in: a small per-user store backed by an INI file,
// $XDG_CONFIG_HOME/olvex-player/registry.ini (~/.config/olvex-player/ when
// XDG_CONFIG_HOME is unset or empty; tests point XDG_CONFIG_HOME at a
// temporary folder). Each key is a section named "<root>\<key path>"; key
// paths and value names compare without case, as in the registry. Every write
// is a safe save of the store file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/ini_file.h"

namespace olvex::platform {

enum class RootKey { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };

// Thread: a Registry object is not shared between threads; several objects
// (also in several processes) may use the store (each write replaces the file
// as one step; the last write wins).
class Registry {
public:
    explicit Registry(RootKey root = RootKey::HKEY_CURRENT_USER);

    // Key paths use "\" between names; leading and trailing "\" are ignored.
    // Creates the key (and the store file and folder) when missing; true when
    // the key exists afterwards. Raises RegistryError naming the key when it
    // cannot be created.
    bool CreateKey(std::string_view key);

    // Makes `key` the current key; with `canCreate` a missing key is created
    // first (raising as CreateKey). False when it does not exist.
    bool OpenKey(std::string_view key, bool canCreate);

    // Writes a string value under the current key. Raises RegistryError naming
    // the value when no key is open, the value cannot be stored (a line break
    // in the data, "=" in the name, ...) or the store cannot be written.
    void WriteString(std::string_view name, std::string_view value);

    void CloseKey();

    // The store file in use. Thread: any.
    static std::string StorePath();

private:
    std::string SectionName(std::string_view key) const;
    static IniDocument LoadStore(const std::function<void(const std::string &)> &fail);
    static void SaveStore(const IniDocument &store, const std::function<void(const std::string &)> &fail);

    RootKey root_;
    std::string currentKey_; // empty: no key open
};

} // namespace olvex::platform
