// TAudioPlayer: the non-visual player component. It plays one stream at a
// time from a local file through our audio library (loaded at run time from
// the program folder) and hides which route carries the sound: a file stream,
// a stream of the WMA add-on, module music, or an input plug-in whose output
// plays through the plug-in host's output emulator. Its host sees the
// operations, the mode and the events below, never the library.
//
// Thread: every operation, event and the hidden message window run on the
// thread that created the player (the GUI thread, with a Qt event loop or
// PumpMessages). The library's threads only post messages to that window.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/bass_library.h"
#include "engine/bass_wma_library.h"
#include "engine/player_types.h"
#include "engine/sound_effects.h"
#include "platform/message_window.h"
#include "platform/program_dir.h"
#include "plugins/plugin_host.h"

namespace olvex::engine {

class TAudioPlayer;
class TStreamAnalysers;
class TVisualisationOutput;
} // namespace olvex::engine

namespace olvex::plugins {
class TPluginConfigForm;
}

namespace olvex::engine {

using TNotifyEvent = std::function<void(TAudioPlayer &sender)>;
using TNotifyNewFFTDataEvent = std::function<void(TAudioPlayer &sender, const TBandOut &bandOut)>;
using TNotifyPluginEvent = std::function<void(TAudioPlayer &sender, std::uint16_t channels, std::uint32_t sampleRate)>;

class TAudioPlayer {
public:
    // Loads and starts the audio library from `libraryFolder` (the WMA add-on
    // comes from the same folder when a file first needs it). A missing or incomplete library leaves the
    // player not ready without a message; a library older than 1.8 and a
    // failing BASS_Init are reported by ShowError; an output without effect
    // support (DirectSound below 8) gives a warning box and leaves only the
    // flanger available. A ready player starts the plug-in host (one per
    // process: one player at a time).
    explicit TAudioPlayer(std::string libraryFolder = platform::ProgramDir());
    // Stops a playing channel (a plug-in channel also when paused), frees the
    // plug-in host while the library is still there (plug-ins may close
    // their output as they quit), frees and unloads the library and the
    // add-on, then frees the timer, the analysers, the message window, the
    // plug-in dialog and the visualisation output.
    ~TAudioPlayer();
    TAudioPlayer(const TAudioPlayer &) = delete;
    TAudioPlayer &operator=(const TAudioPlayer &) = delete;

    // --- Published properties and events ------------------------------------

    // "1.2".
    const std::string &Version() const { return version_; }
    // The loaded library's version, "major.minor"; empty when it was not loaded.
    const std::string &BASSDLLVer() const { return bassDllVer_; }
    // The output supports the library's effects (DirectSound 8 or later).
    bool DX8EffectReady() const { return dx8EffectReady_; }
    // Stored; prefers an input plug-in over the library for files both play.
    // The plug-in dialog's check box sets it through WM_SETPLUGINFIRST.
    bool PluginFirst() const { return pluginFirst_; }
    void SetPluginFirst(bool value) { pluginFirst_ = value; }

    // Raised (through WM_NEWFFTDATA, after the tick) with new band levels
    // while a channel plays; assigning it makes Play, Restart and Resume run
    // the 33 ms visualisation timer.
    TNotifyNewFFTDataEvent OnNewFFTData;
    // Raised when the current stream has played to its end.
    TNotifyEvent OnPlayEnd;
    // Raised when a plug-in's output starts sounding (also again after a
    // seek), with its channel count and sample rate.
    TNotifyPluginEvent OnPluginStartPlay;

    // --- Public read-only state ---------------------------------------------

    TPlayerMode PlayerMode() const { return mode_; }
    // The library was loaded and BASS_Init and BASS_Start succeeded.
    bool PlayerReady() const { return playerReady_; }
    TChannelKind ChannelKind() const { return channelKind_; }
    DWORD ChannelHandle() const { return channel_; }
    // The record of the file opened last (empty before the first Open).
    const TStreamInfo &StreamInfo() const { return streamInfo_; }
    const std::string &CurrentFile() const { return currentFile_; }
    TSupportKind CurrentSupport() const { return currentSupport_; }
    // The band levels with their falling peaks, as OnNewFFTData receives them.
    const TBandOut &BandOut() const { return bandOut_; }

    // --- Transport ------------------------------------------------------------

    // pmReady: starts the channel (with the end-of-stream sync); pmPaused:
    // resumes; pmStopped: plays again from the start. Nothing without a
    // channel or while playing. A plug-in channel is started by the plug-in
    // start sequence: the plug-in plays the file, and the player waits (about
    // 3 s at most, dispatching messages) until its output time passes 200 ms
    // before it counts as playing; from pmStopped it plays on where it was.
    // Nothing happens while a plug-in start or seek is waiting.
    void Play();
    // pmStopped only: plays on from the current position.
    void Restart();
    // pmPlaying only.
    void Pause();
    // pmPaused only.
    void Resume();
    void SetPaused(bool paused);
    // pmPlaying only (a paused channel stays paused).
    void Stop();
    // Length and position of the current channel in milliseconds (0 without
    // one; module music reports no position).
    std::uint32_t GetPlayLength();
    std::uint32_t GetPosition();
    // Seeks a stream; ignored beyond both the current record's Duration and
    // the channel's length, and while a plug-in start or seek is waiting. A plug-in seeks itself; while it
    // plays, the player waits (about 2 s at most, dispatching messages) until
    // its output sounds again.
    void SetPosition(std::uint32_t milliseconds);
    // 0..100 (above: 100; below -1: 0; -1: keep) for the current route's
    // global volume: module music, streams, or the plug-in (0..255 for it).
    void SetVolume(std::int32_t volume);
    // The volumes set last for module music and for streams (at start the
    // library's global volumes).
    std::int32_t MusicVolume() const { return musicVolume_; }
    std::int32_t StreamVolume() const { return streamVolume_; }
    // Error box owned by the owner window, caption "Error": the text, a line
    // break and "(error code: N)" with the library's last error code as an
    // unsigned number.
    void ShowError(const std::string &text);

    // --- Files ------------------------------------------------------------------

    // Examines `path` by its extension without opening a channel, then asks
    // the loaded input plug-ins. True when an analyser accepted it or a
    // plug-in reported a length for it; `support` tells who plays it; the
    // plug-in index is the last slot whose extensions matched the file (-1:
    // none). A file only a plug-in plays takes the plug-in's title and
    // length. A player that is not ready has no analysers. Raises the Ogg
    // Vorbis analyser's error for a ".ogg" file that cannot be opened.
    bool GetStreamInfo(const std::string &path, TStreamInfo &info, TSupportKind &support, std::int32_t &pluginIndex);
    // Makes `path` the current channel, in mode pmReady. Reports a player
    // that is not ready ("Confirm" box), a file nobody accepts, a file no
    // route opens and 8-bit data, and returns false; from the release of the
    // old channel on, a failure leaves no channel. A file only a plug-in
    // plays (or one both play, with PluginFirst) goes to that plug-in.
    bool Open(const std::string &path);

    // --- Input plug-ins ---------------------------------------------------------

    // Shows the plug-in configuration dialog (a ready player, in a program
    // with widgets); it is created the first time.
    void ShowPluginConfig();
    // The dialog, once shown; nullptr before.
    plugins::TPluginConfigForm *PluginConfigForm() const { return pluginForm_.get(); }
    // The slot of the plug-in chosen by the last Open of a plug-in file.
    std::int32_t PluginIndex() const { return pluginIndex_; }
    // A plug-in start or seek is waiting for the plug-in.
    bool PluginBusy() const { return pluginBusy_; }
    // The output emulator has reported that the current plug-in play sounds.
    bool PluginOutputStarted() const { return outputStarted_; }

    // --- Effects -----------------------------------------------------------------

    // Stores the switch (it outlives channels: every channel opened later
    // gets it) and brings the current channel in line with it. Without
    // DX8EffectReady only the flanger is installed.
    void SetSoundEffects(TSoundEffects effects);
    TSoundEffects SoundEffects() const { return soundEffects_; }
    // Forgets the effect handles of a channel that went away (no library call).
    void ResetEffectHandles();
    // The effects installed on the current channel.
    const TChannelEffects &Effects() const { return effects_; }

    // --- Visualisation output ------------------------------------------------------

    // The switch of the shared block towards the visualisation program: off
    // at creation. While on, every visualisation tick also fills the block
    // and notifies the program.
    bool VisualisationOutput() const { return visualisationOutputOn_; }
    void SetVisualisationOutput(bool on) { visualisationOutputOn_ = on; }
    // The 33 ms visualisation timer runs (from Play, Restart or Resume with
    // OnNewFFTData assigned, until a tick finds the channel not playing).
    bool VisualisationTimerRunning() const { return visualisationTimerEnabled_; }

private:
    platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam);
    void StartUp();
    bool StartChannel();
    void SetEndSync();
    void ReleaseChannel();
    bool OpenOnLibraryRoutes(const std::string &path);
    bool WmaAddOnLoaded();
    void AskPlugins(const std::string &path, TStreamInfo &info, TSupportKind &support, std::int32_t &pluginIndex,
                    bool &result);
    void PluginStartSequence();
    void WaitForPluginSeek();
    void PluginEnded();
    void PluginStartedPlaying(const plugins::TOutputFormat &format);
    std::uint32_t BytesToMilliseconds(QWORD bytes);
    void EnableVisualisationTimer();
    void EnableVisualisationTimerForListener();
    void DisableVisualisationTimer();
    void VisualisationTick();

    std::string libraryFolder_;
    platform::HWND ownerWindow_ = 0;
    bool visualisationTimerEnabled_ = false;
    TChannelKind channelKind_ = ckNone;
    DWORD channel_ = 0;
    platform::HWND window_ = 0;
    TBassLibrary bass_;
    BASS_INFO deviceInfo_{};
    bool playerReady_ = false;
    TBassWmaLibrary wma_;
    bool wmaLoadAttempted_ = false;
    bool pluginFirst_ = false;
    std::string version_ = "1.2";
    std::string bassDllVer_;
    TStreamInfo streamInfo_;
    std::int32_t musicVolume_ = 0;
    std::int32_t streamVolume_ = 0;
    bool dx8EffectReady_ = false;
    TPlayerMode mode_ = pmIdle;

    // The file examination and the opened file.
    std::unique_ptr<TStreamAnalysers> analysers_; // only while ready
    std::string currentFile_;
    TSupportKind currentSupport_ = skNone;

    // Effects.
    TSoundEffects soundEffects_ = 0;
    TChannelEffects effects_;

    // The plug-in route.
    bool pluginHost_ = false;           // this player started the host
    In_Module *pluginModule_ = nullptr; // chosen by the last Open of a plug-in file
    bool pluginBusy_ = false;           // a plug-in start or seek waits
    bool outputStarted_ = false;        // WM_PLUGINSTARTPLAY came for this play
    std::int32_t pluginIndex_ = 0;
    std::int32_t pluginVolume_ = 255; // 0..100 once set on the plug-in route
    std::unique_ptr<plugins::TPluginConfigForm> pluginForm_;

    // Visualisation.
    TBandOut bandOut_{};
    std::array<float, 256> spectrum_{};
    bool visualisationOutputOn_ = false;
    std::unique_ptr<TVisualisationOutput> visualiser_; // only while ready
};

} // namespace olvex::engine
