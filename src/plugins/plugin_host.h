// The input plug-in host: up to eight plug-ins loaded from the Plugins folder
// beside the program, each described by a TPluginInfo and wired to the output
// emulator (output_emulator.h). The player initialises and frees the host,
// chooses a plug-in for a file and drives it; the configuration dialog loads,
// unloads and queries plug-ins by file name. There is one host per process.
//
// Thread: every operation runs on the GUI thread, except PlayerWindow(),
// which any thread may read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "olvex_plugin.h"
#include "plugins/output_emulator.h"

namespace olvex::plugins {

inline constexpr int MaxPlugins = 8;

// Posted by the configuration dialog to the player's message window: lParam
// non-zero = plug-ins before the audio library for files both play.
inline constexpr platform::UINT WM_SETPLUGINFIRST = platform::WM_USER + 109;

// A loaded plug-in's description (a copy; owns its texts).
struct TPluginInfo {
    std::string DLLName; // the file name given to LoadPlugin
    std::int32_t ModuleVersion = 0;
    std::string Description;
    std::string FileExtensions; // the module's first extension group
    std::int32_t Seekable = 0;
    const void *DLLHandle = nullptr; // the shared object's load address

    bool operator==(const TPluginInfo &) const = default;
};

// Result codes of LoadPlugin and UnloadPlugin.
enum TPluginResult : int {
    prDone = 0,
    prEmulatorNotReady = 1,
    prAlreadyLoaded = 2,
    prNoSpace = 3,
    prCannotLoad = 4, // also: a name outside the folder, a file others may change
    prNotInputPlugin = 5,
    prCannotFree = 6, // never returned here: releasing a shared object does not fail
    prNotLoaded = 7,
    prInUse = 8,
};

// The dialog's text for a code ("" for prDone).
std::string PluginResultText(int code);

// Empties the slots, allocates the ring buffer and sets the emulator up with
// the audio library's functions. Returns whether the emulator is ready.
bool InitPlugins(const TEmulatorBass &bass);
// Quits and unloads every plug-in, closes a stream a plug-in left open, shuts
// the emulator down and releases the ring buffer. The slots end up empty.
void FreePlugins();

void SetPlayerWindow(platform::HWND window);
// Thread: any.
platform::HWND PlayerWindow();
platform::HWND GetEmulatorWindow();

// Loads GetProgramDir() + "Plugins/" + name into the lowest empty slot.
int LoadPlugin(const std::string &name);
int UnloadPlugin(const std::string &name);
// The lowest loaded slot whose DLLName equals `name` exactly, or -1.
int IndexOfPlugin(const std::string &name);
// The module of a loaded slot; nullptr for an empty slot or an index
// outside 0..7.
In_Module *GetPlugin(int index);
// The slot's description; the empty record for an empty slot or an index
// outside 0..7.
TPluginInfo GetPluginInfo(int index);
// Makes a loaded slot (or -1: none) the active plug-in. 0, or -1 when refused.
int SelectPlugin(int index);
int ActivePlugin();
// WM_CLEARACTIVEPLUGIN: no plug-in is active any more, unless the active one
// is in use (its output time is what the player follows then).
void ClearActivePlugin();
// The slot of the player's current channel (-1, or an empty slot: none).
// The player calls that module for as long as the channel lasts, so it
// cannot be unloaded (prInUse) and stays active.
void SetPluginInUse(int index);
int PluginInUse();
// Milliseconds heard: the emulator's count (fromEmulator) or the active
// plug-in's own (0 when none is active).
int OutputTime(bool fromEmulator);
void SetSeekWhilePaused();
// Everything plug-ins wrote has been handed to the emulator's stream.
bool OutputDrained();
// The program folder with a trailing "/".
std::string GetProgramDir();
// The file names of the shared objects in the Plugins folder, sorted.
std::vector<std::string> PluginFileNames();

// Choosing a plug-in for a file. The key: the file's extension without its
// dot, upper-cased (ASCII letters only) and cut to 3 characters.
std::string ExtensionKey(const std::string &path);
// The key occurs in the upper-cased extension list (an empty key never does).
bool ExtensionsMatch(const std::string &fileExtensions, const std::string &key);

struct TPluginChoice {
    int Index = -1;          // the last slot asked (-1: none matched the key)
    bool Taken = false;      // that slot reported a length above 0
    std::string Title;       // its title, when taken
    std::int32_t Length = 0; // its length in ms, when taken
};
// Offers `path` to every loaded slot from 0 to 7 whose extensions match the
// key; the first whose GetFileInfo reports a length above 0 takes it.
TPluginChoice ChoosePlugin(const std::string &path);

} // namespace olvex::plugins
