/*
 * Keeps eight plug-in slots in one process-wide THost, loads each plug-in as a shared object from
 * the Plugins folder, and wires its module record to the output emulator before calling its Init.
 * A slot counts as loaded exactly while its Module pointer is set. Library owns the shared object
 * that holds the module record, so the slot is cleared together with the release. ActivePlugin and
 * PluginInUse are slot indices set by the player, and a slot named by either cannot be unloaded.
 * InitPlugins must come first, because loads are refused until the emulator is ready, and
 * FreePlugins undoes it.
 */
#include "plugins/plugin_host.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/dynamic_library.h"
#include "platform/platform_c.h"
#include "platform/program_dir.h"

namespace olvex::plugins {
namespace {

struct TSlot {
    In_Module *Module = nullptr; // set exactly while the slot is loaded
    TPluginInfo Info;            // stays after an unload until the next load
    std::unique_ptr<platform::DynamicLibrary> Library;
};

struct THost {
    std::array<TSlot, MaxPlugins> Slots;
    // The slot whose GetOutputTime OutputTime asks, or -1 for none.
    int ActivePlugin = -1;
    int PluginInUse = -1; // the player's channel may still call it
    // Atomic because PlayerWindow may be read from any thread while the GUI thread sets it.
    std::atomic<platform::HWND> PlayerWindow{0};
};

THost &H()
{
    // Built on first call; every function reaches the slots only through here.
    static THost host;
    return host;
}

bool ValidIndex(int index) { return index >= 0 && index < MaxPlugins; }

// --- What the host puts into a plug-in's visualisation and DSP slots ----------

void SAVSAInit(int, int) {}
void SAVSADeInit() {}
void SAAddPCMData(void *, int, int, int) {}
// Both get-mode stubs return 0 and DspIsActive returns 0, so a plug-in sees no visualisation or
// DSP asking for its data.
int SAGetMode() { return 0; }
void SAAdd(void *, int, int) {}
void VSAAddPCMData(void *, int, int, int) {}
int VSAGetMode(int *, int *) { return 0; }
void VSAAdd(void *, int) {}
void VSASetInfo(int, int) {}
int DspIsActive() { return 0; }
// Returning the sample count unchanged reports that the samples were not altered.
int DspDoSamples(short *, int numSamples, int, int, int) { return numSamples; }
void SetInfo(int, int, int, int) {}

// Every visualisation, DSP and info pointer the host provides is set here, so none is left null in
// a freshly loaded module.
void FillStubs(In_Module &m)
{
    m.SAVSAInit = SAVSAInit;
    m.SAVSADeInit = SAVSADeInit;
    m.SAAddPCMData = SAAddPCMData;
    m.SAGetMode = SAGetMode;
    m.SAAdd = SAAdd;
    m.VSAAddPCMData = VSAAddPCMData;
    m.VSAGetMode = VSAGetMode;
    m.VSAAdd = VSAAdd;
    m.VSASetInfo = VSASetInfo;
    m.dsp_isactive = DspIsActive;
    m.dsp_dosamples = DspDoSamples;
    m.SetInfo = SetInfo;
}

// --- Which files may be loaded ---------------------------------------------------

// A name that stays inside the Plugins folder.
bool NameStaysInFolder(const std::string &name)
{
    // Rejects an empty name, '.', '..', any '/' and an embedded NUL, so folder + '/' + name can
    // name only an entry directly in the folder; '../x.so' and 'sub/x.so' both fail.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
        name.find('\0') == std::string::npos;
}

// Owned by the user or root, and writable by nobody else.
bool OnlyOwnerMayChange(const struct stat &status)
{
    // The owner must be the effective user or root, and both the group and other write bits must
    // be clear: mode 0755 passes and 0775 fails.
    return (status.st_uid == ::geteuid() || status.st_uid == 0) && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Code that another user could have written is not run: neither the file
// nor the folder it lies in (where it could be swapped) may be changeable by
// anybody but the user or root.
bool SafeToLoad(const std::string &folder, const std::string &path)
{
    struct stat folderStatus {};
    struct stat fileStatus {};
    // The folder is checked before the file, and the file must be a regular file; stat follows
    // symbolic links, so the checks apply to the target.
    return ::stat(folder.c_str(), &folderStatus) == 0 && S_ISDIR(folderStatus.st_mode) &&
        OnlyOwnerMayChange(folderStatus) && ::stat(path.c_str(), &fileStatus) == 0 && S_ISREG(fileStatus.st_mode) &&
        OnlyOwnerMayChange(fileStatus);
}

// GetProgramDir ends with '/', so the result has no trailing slash, and LoadPlugin adds the
// separator.
std::string PluginsFolder() { return GetProgramDir() + "Plugins"; }

// The load address of the shared object that holds `symbol`.
const void *LoadAddress(void *symbol)
{
    Dl_info info{};
    // dli_fbase is the base address of the object containing the symbol; a failed lookup gives
    // nullptr, which is stored as both DLLHandle and hDllInstance.
    return ::dladdr(symbol, &info) != 0 ? info.dli_fbase : nullptr;
}

// Only a to z change, whatever the locale; every other byte, including non-ASCII, passes through
// unchanged.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string AsciiUpper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return AsciiUpper(c); });
    return text;
}

} // namespace

std::string PluginResultText(int code)
{
    switch (code) {
    case prEmulatorNotReady:
        return "Load denied : Output plug-in is not ready";
    case prAlreadyLoaded:
        return "Load denied : Already loaded before";
    case prNoSpace:
        return "Load denied : No space to load";
    case prCannotLoad:
        return "Load denied : Unknown Error";
    case prNotInputPlugin:
        return "Load denied : Not valid Winamp 2 input plug-in";
    case prCannotFree:
        return "Cannot unload : Unknown Error";
    case prNotLoaded:
        return "Cannot unload : Plug-in is not loaded";
    case prInUse:
        return "Cannot unload : Plug-in is in use";
    default:
        // prDone and any unknown code give the empty string.
        return "";
    }
}

bool InitPlugins(const TEmulatorBass &bass)
{
    // Assigning a fresh TSlot clears Module and destroys any library the slot held.
    for (TSlot &slot : H().Slots)
        slot = TSlot{};
    // The emulator is set up only when every audio function was supplied and the ring buffer was
    // allocated; otherwise Ready stays false and every LoadPlugin is refused.
    if (bass.Complete() && OutputEmulator::AllocateRingBuffer())
        OutputEmulator::SetUp(bass);
    H().ActivePlugin = -1;
    H().PluginInUse = -1;
    return OutputEmulator::Ready();
}

void FreePlugins()
{
    for (TSlot &slot : H().Slots) {
        if (!slot.Module)
            continue;
        // Quit runs before the library is released, while the plug-in's code is still mapped.
        if (slot.Module->Quit)
            slot.Module->Quit();
        slot.Library.reset();
        // A module record inside a released object must not be reachable.
        slot.Module = nullptr;
    }
    // ShutDown closes any open stream and quits the emulator before the ring buffer it reads is
    // released.
    if (OutputEmulator::Ready())
        OutputEmulator::ShutDown();
    OutputEmulator::ReleaseRingBuffer();
    H().ActivePlugin = -1;
    H().PluginInUse = -1;
}

void SetPlayerWindow(platform::HWND window) { H().PlayerWindow = window; }

platform::HWND PlayerWindow() { return H().PlayerWindow; }

platform::HWND GetEmulatorWindow() { return OutputEmulator::Window(); }

int LoadPlugin(const std::string &name)
{
    if (!OutputEmulator::Ready())
        return prEmulatorNotReady;
    // Duplicates are found by file name among loaded slots.
    for (const TSlot &slot : H().Slots) {
        if (slot.Module && slot.Info.DLLName == name)
            return prAlreadyLoaded;
    }
    const auto emptySlot = std::find_if(H().Slots.begin(), H().Slots.end(),
                                        [](const TSlot &slot) { return slot.Module == nullptr; });
    if (emptySlot == H().Slots.end())
        return prNoSpace;

    const std::string folder = PluginsFolder();
    const std::string path = folder + "/" + name;
    auto library = std::make_unique<platform::DynamicLibrary>();
    // The name and ownership checks run before Open, so a name leaving the folder or a file others
    // may change is never opened. Every such failure is prCannotLoad, and the unique_ptr releases
    // the library on each early return.
    if (!NameStaysInFolder(name) || !SafeToLoad(folder, path) || !library->Open(path))
        return prCannotLoad;
    auto getModule = library->Resolve<winampGetInModule2_proc>("winampGetInModule2");
    In_Module *module = getModule ? getModule() : nullptr;
    // The player calls these for every file it plays: a module without one
    // would crash it then, so it is no input plug-in.
    if (!module || !module->Play || !module->Pause || !module->UnPause || !module->Stop || !module->SetOutputTime ||
        !module->SetVolume)
        return prNotInputPlugin; // the library is released with `library`

    // The address of the entry point locates the object's load base.
    const void *loadAddress = LoadAddress(reinterpret_cast<void *>(getModule));
    // Every plug-in shares the emulator's hidden window and Out_Module, so its end-of-file message
    // and its audio both pass through the emulator.
    module->hMainWindow = OutputEmulator::Window();
    module->hDllInstance = const_cast<void *>(loadAddress);
    module->outMod = OutputEmulator::Module();
    module->PostMessage = olvex_PostMessage;
    // The stubs go in before Init, so that a plug-in may reach every slot
    // the host fills from Init on.
    FillStubs(*module);
    // Init is optional, and the slot takes the module only after Init returns.
    if (module->Init)
        module->Init();

    emptySlot->Module = module;
    emptySlot->Library = std::move(library);
    // The texts are copied, with a null description or extension list stored as an empty string,
    // so the info does not point into the shared object.
    emptySlot->Info = TPluginInfo{name,
                                  module->version,
                                  module->description ? module->description : "",
                                  module->FileExtensions ? module->FileExtensions : "",
                                  module->is_seekable,
                                  loadAddress};
    return prDone;
}

int UnloadPlugin(const std::string &name)
{
    const int index = IndexOfPlugin(name);
    if (index < 0)
        return prNotLoaded;
    // Refused while the player may still call the module; the player must clear both indices
    // before an unload can succeed.
    if (index == H().ActivePlugin || index == H().PluginInUse)
        return prInUse;
    TSlot &slot = H().Slots[static_cast<std::size_t>(index)];
    if (slot.Module->Quit)
        slot.Module->Quit();
    slot.Library.reset();
    slot.Module = nullptr;
    return prDone;
}

int IndexOfPlugin(const std::string &name)
{
    for (int i = 0; i < MaxPlugins; ++i) {
        const TSlot &slot = H().Slots[static_cast<std::size_t>(i)];
        if (slot.Module && slot.Info.DLLName == name)
            return i;
    }
    return -1;
}

In_Module *GetPlugin(int index)
{
    // The range is checked first, so -1 or 8 gives nullptr instead of indexing the array.
    return ValidIndex(index) ? H().Slots[static_cast<std::size_t>(index)].Module : nullptr;
}

TPluginInfo GetPluginInfo(int index)
{
    // Info outlives an unload, so the check on Module keeps an old description from being
    // returned.
    if (!GetPlugin(index))
        return {};
    return H().Slots[static_cast<std::size_t>(index)].Info;
}

int SelectPlugin(int index)
{
    // -1 is accepted as none; any other index must name a loaded slot.
    if (index != -1 && !GetPlugin(index))
        return -1;
    H().ActivePlugin = index;
    return 0;
}

int ActivePlugin() { return H().ActivePlugin; }

void ClearActivePlugin()
{
    // The in-use plug-in stays active so output time keeps following it. With both indices at 2
    // nothing changes; with 2 and -1, the active index becomes -1.
    if (H().ActivePlugin != H().PluginInUse)
        H().ActivePlugin = -1;
}

// An empty or out-of-range index stores -1.
void SetPluginInUse(int index) { H().PluginInUse = GetPlugin(index) ? index : -1; }

int PluginInUse() { return H().PluginInUse; }

int OutputTime(bool fromEmulator)
{
    // The emulator's record may lack GetOutputTime, and the result is 0 then.
    if (fromEmulator)
        return OutputEmulator::Module()->GetOutputTime ? OutputEmulator::Module()->GetOutputTime() : 0;
    In_Module *active = GetPlugin(H().ActivePlugin);
    return active && active->GetOutputTime ? active->GetOutputTime() : 0;
}

void SetSeekWhilePaused() { OutputEmulator::SetSeekWhilePaused(); }

bool OutputDrained() { return OutputEmulator::BufferedBytes() == 0; }

std::string GetProgramDir()
{
    std::string dir = platform::ProgramDir();
    // A '/' is added unless one is already there, so an empty program folder gives '/'.
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

std::vector<std::string> PluginFileNames()
{
    std::vector<std::string> names;
    std::error_code error;
    // The error_code overloads do not throw, so a missing folder yields an empty list.
    for (const auto &entry : std::filesystem::directory_iterator(PluginsFolder(), error)) {
        const std::string name = entry.path().filename().string();
        // Only regular files ending in .so with at least one character before the suffix are
        // listed; a file named just '.so' is skipped.
        if (entry.is_regular_file(error) && name.size() > 3 && name.ends_with(".so"))
            names.push_back(name);
    }
    // Sorted so the dialog's order does not depend on the directory's own order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ExtensionKey(const std::string &path)
{
    const std::string fileName = std::filesystem::path(path).filename().string();
    // Only the last dot of the file name counts, so a dot in a folder name is ignored. For
    // example, '/m/a.b/song.flac' gives 'FLA', 'x.mp3' gives 'MP3', and both 'x.' and 'README'
    // give ''.
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos)
        return "";
    return AsciiUpper(fileName.substr(dot + 1, 3));
}

bool ExtensionsMatch(const std::string &fileExtensions, const std::string &key)
{
    // Substring search in the whole upper-cased list: key 'MP3' matches 'mp3;mp2', and key 'MP'
    // also matches inside 'MPC'.
    return !key.empty() && AsciiUpper(fileExtensions).find(key) != std::string::npos;
}

TPluginChoice ChoosePlugin(const std::string &path)
{
    TPluginChoice choice;
    const std::string key = ExtensionKey(path);
    for (int i = 0; i < MaxPlugins; ++i) {
        In_Module *module = GetPlugin(i);
        if (!module || !ExtensionsMatch(H().Slots[static_cast<std::size_t>(i)].Info.FileExtensions, key))
            continue;
        // Index is updated for each matching slot, even one that declines, so when none takes the
        // file the caller gets the last matching slot.
        choice.Index = i;
        if (!module->GetFileInfo)
            continue;
        // The plug-in gets the whole path; the title buffer is the
        // interface's 256 bytes, read up to its first NUL.
        std::array<char, 256> title{};
        int length = 0;
        module->GetFileInfo(path.c_str(), title.data(), &length);
        // A length of 0 or below counts as declining, and the loop offers the file to the next
        // matching slot.
        if (length > 0) {
            choice.Taken = true;
            // strnlen stops at 256, so a title with no NUL is cut at the buffer's end.
            choice.Title.assign(title.data(), ::strnlen(title.data(), title.size()));
            choice.Length = length;
            return choice;
        }
    }
    return choice;
}

} // namespace olvex::plugins
