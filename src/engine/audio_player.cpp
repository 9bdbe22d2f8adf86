#include "engine/audio_player.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/stream_analysers.h"
#include "engine/visualisation.h"
#include "fileinfo/rounding.h"
#include "platform/application.h"
#include "platform/message_box.h"
#include "plugins/plugin_config_form.h"

namespace olvex::engine {

namespace {

using platform::LPARAM;
using platform::LRESULT;
using platform::UINT;
using platform::WPARAM;

constexpr platform::UINT_PTR VisualisationTimerId = 1;

// The plug-in route's bounded waits: rounds and the sleep after each.
constexpr int PluginStartPolls = 60;
constexpr int PluginStartSleep = 50;    // ms
constexpr int PluginStartedAfter = 200; // ms of output time
constexpr int PluginSeekSleeps = 51;
constexpr int PluginSeekSleep = 40;  // ms
constexpr int PluginDrainSleep = 50; // ms

// A channel handle of the plug-in route while the plug-in is being started,
// before the emulator announces its stream.
constexpr DWORD PluginStarting = 1;

// Dispatches the thread's messages, then sleeps: the system's way of waiting.
void PumpAndSleep(int milliseconds)
{
    platform::PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Runs on the library's sync thread: it only hands the event to the player's
// window, whose thread changes the mode. The message names the channel that
// ended: by the time it is handled, another file may be playing.
void EndOfStreamSync(HSYNC, DWORD channel, DWORD, void *user)
{
    platform::PostMessage(static_cast<platform::HWND>(reinterpret_cast<std::uintptr_t>(user)), WM_STREAMEND, channel,
                          0);
}

void *AsUserValue(platform::HWND window) { return reinterpret_cast<void *>(static_cast<std::uintptr_t>(window)); }

// The library's version number holds the major version in its low word and
// the minor one in its high word. Compared as a pair, so that 2.0 counts as
// newer than 1.8.
bool AtLeastVersion18(DWORD version)
{
    const DWORD major = version & 0xFFFF;
    const DWORD minor = version >> 16;
    return major > 1 || (major == 1 && minor >= 8);
}

std::string VersionText(DWORD version)
{
    return std::to_string(version & 0xFFFF) + "." + std::to_string(version >> 16);
}

} // namespace

TAudioPlayer::TAudioPlayer(std::string libraryFolder) : libraryFolder_(std::move(libraryFolder))
{
    ownerWindow_ = platform::Application().Handle();
    window_ = platform::CreateMessageWindow(
        [this](UINT message, WPARAM wParam, LPARAM lParam) { return WindowProc(message, wParam, lParam); });
    plugins::SetPlayerWindow(window_);
    try {
        StartUp();
    } catch (...) {
        // The window's handler refers to this player, which will not exist.
        platform::DestroyWindow(window_);
        throw;
    }
}

// Loads and starts the library; each failure ends the start-up there and
// leaves the player not ready.
void TAudioPlayer::StartUp()
{
    if (!bass_.Load(libraryFolder_))
        return;
    const DWORD version = bass_.BASS_GetVersion();
    if (!AtLeastVersion18(version)) {
        ShowError("BASS version is not 1.8 or higher");
        return;
    }
    if (!bass_.BASS_Init(-1, 44100, 0, AsUserValue(ownerWindow_))) {
        ShowError("Can't initialize device");
        return;
    }
    if (!bass_.BASS_Start())
        return;
    playerReady_ = true;

    deviceInfo_.size = 56;
    bass_.BASS_GetInfo(&deviceInfo_);
    dx8EffectReady_ = deviceInfo_.dsver >= 8;
    if (!dx8EffectReady_)
        platform::MessageBox(ownerWindow_,
                             "DirectX Ver 8 are not installed.\r\nSound effects except flanger are disabled.",
                             "Warning", platform::MB_OK | platform::MB_ICONWARNING);

    DWORD music = 0;
    DWORD sample = 0;
    DWORD stream = 0;
    bass_.BASS_GetGlobalVolumes(&music, &sample, &stream);
    musicVolume_ = static_cast<std::int32_t>(music);
    streamVolume_ = static_cast<std::int32_t>(stream);
    bassDllVer_ = VersionText(version);

    // The WMA add-on is loaded when a file first needs it (WmaAddOnLoaded).
    plugins::InitPlugins(plugins::TEmulatorBass::From(bass_));
    pluginHost_ = true;
    analysers_ = std::make_unique<TStreamAnalysers>();
    visualiser_ = std::make_unique<TVisualisationOutput>();
}

TAudioPlayer::~TAudioPlayer()
{
    // A plug-in's thread must end whatever the mode, paused included.
    if (channelKind_ == ckPlugin) {
        if (channel_ != 0 && pluginModule_)
            pluginModule_->Stop();
    } else if (mode_ == pmPlaying) {
        Stop();
    }
    // Plug-ins may still use their output while they quit, and the
    // emulator's stream belongs to the library: the host goes first.
    if (pluginHost_)
        plugins::FreePlugins();
    bass_.Unload();
    wma_.Unload();
    DisableVisualisationTimer();
    analysers_.reset();
    platform::DestroyWindow(window_);
    if (plugins::PlayerWindow() == window_)
        plugins::SetPlayerWindow(0);
    pluginForm_.reset();
    visualiser_.reset();
}

LRESULT TAudioPlayer::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case platform::WM_QUERYENDSESSION:
        return 1;
    case platform::WM_TIMER:
        if (wParam == VisualisationTimerId)
            VisualisationTick();
        return 0;
    case WM_STREAMEND:
        // The end of a channel released since (the host opened the next file
        // before this message came) says nothing about the current one.
        if (static_cast<DWORD>(wParam) != channel_ || channelKind_ == ckNone || channelKind_ == ckPlugin)
            return 0;
        mode_ = pmStopped;
        if (OnPlayEnd)
            OnPlayEnd(*this);
        return 0;
    case WM_NEWFFTDATA:
        if (OnNewFFTData)
            OnNewFFTData(*this, bandOut_);
        return 0;
    // The output emulator's news concern a plug-in channel only: one that
    // comes late, after another route took over, is dropped.
    case WM_PLUGINEOF:
        if (channelKind_ == ckPlugin)
            PluginEnded();
        return 0;
    case plugins::WM_PLUGINSTARTPLAY:
        if (channelKind_ == ckPlugin)
            PluginStartedPlaying(*reinterpret_cast<const plugins::TOutputFormat *>(lParam));
        return 0;
    case plugins::WM_PLUGINCHANNEL:
        if (channelKind_ == ckPlugin)
            channel_ = static_cast<DWORD>(wParam);
        return 0;
    case plugins::WM_SETPLUGINFIRST:
        pluginFirst_ = lParam != 0;
        return 0;
    default:
        return 0;
    }
}

// --- Transport -------------------------------------------------------------------

void TAudioPlayer::Play()
{
    if (channelKind_ == ckNone || mode_ == pmPlaying || pluginBusy_)
        return;
    if (mode_ == pmPaused) {
        Resume();
        return;
    }
    if (mode_ == pmStopped) {
        // A plug-in plays its file again from the start by itself.
        if (channelKind_ != ckPlugin)
            SetPosition(0);
        Restart();
        return;
    }
    if (channelKind_ == ckPlugin) {
        // No end sync: the plug-in reports its end; the visualisation waits
        // for the output to sound.
        PluginStartSequence();
        return;
    }
    if (!StartChannel())
        return;
    SetEndSync();
    mode_ = pmPlaying;
    EnableVisualisationTimerForListener();
}

void TAudioPlayer::Restart()
{
    if (mode_ != pmStopped)
        return;
    if (channelKind_ == ckPlugin) {
        if (!pluginBusy_)
            PluginStartSequence();
        return;
    }
    // The end sync set by the first Play stays with the channel.
    if (!StartChannel())
        return;
    mode_ = pmPlaying;
    EnableVisualisationTimerForListener();
}

void TAudioPlayer::Pause()
{
    if (mode_ != pmPlaying)
        return;
    if (channelKind_ == ckPlugin)
        pluginModule_->Pause();
    else
        bass_.BASS_ChannelPause(channel_);
    mode_ = pmPaused;
}

void TAudioPlayer::Resume()
{
    if (mode_ != pmPaused)
        return;
    if (channelKind_ == ckPlugin) {
        pluginModule_->UnPause();
        mode_ = pmPlaying;
        if (outputStarted_)
            EnableVisualisationTimerForListener();
        return;
    }
    bass_.BASS_ChannelResume(channel_);
    mode_ = pmPlaying;
    EnableVisualisationTimerForListener();
}

void TAudioPlayer::SetPaused(bool paused)
{
    if (paused)
        Pause();
    else
        Resume();
}

void TAudioPlayer::Stop()
{
    if (mode_ != pmPlaying)
        return;
    if (channelKind_ == ckPlugin) {
        if (channel_ != 0) {
            pluginModule_->Stop();
            channel_ = 0;
            // The emulator's stream went away with the plug-in's output.
            ResetEffectHandles();
        }
    } else {
        bass_.BASS_ChannelStop(channel_);
    }
    mode_ = pmStopped;
}

bool TAudioPlayer::StartChannel()
{
    switch (channelKind_) {
    case ckStream:
    case ckWMAStream:
        return bass_.BASS_StreamPlay(channel_, FALSE, 0);
    case ckMusic:
        return bass_.BASS_MusicPlay(channel_);
    default:
        return false;
    }
}

void TAudioPlayer::SetEndSync()
{
    if (channelKind_ == ckWMAStream)
        wma_.BASS_WMA_ChannelSetSync(channel_, BASS_SYNC_END, 0, &EndOfStreamSync, AsUserValue(window_));
    else
        bass_.BASS_ChannelSetSync(channel_, BASS_SYNC_END, 0, &EndOfStreamSync, AsUserValue(window_));
}

std::uint32_t TAudioPlayer::GetPlayLength()
{
    switch (channelKind_) {
    case ckStream:
    case ckWMAStream: {
        const QWORD length = bass_.BASS_StreamGetLength(channel_);
        return static_cast<std::int64_t>(length) < 0 ? 0 : BytesToMilliseconds(length);
    }
    case ckMusic: {
        const DWORD length = bass_.BASS_MusicGetLength(channel_, TRUE);
        return length == static_cast<DWORD>(-1) ? 0 : BytesToMilliseconds(length);
    }
    case ckPlugin:
        return streamInfo_.Duration;
    default:
        return 0;
    }
}

std::uint32_t TAudioPlayer::GetPosition()
{
    if (channelKind_ == ckPlugin) {
        if (mode_ == pmReady)
            return 0;
        return static_cast<std::uint32_t>(std::max(plugins::OutputTime(outputStarted_), 0));
    }
    if (channelKind_ != ckStream && channelKind_ != ckWMAStream)
        return 0; // module music reports no position
    const QWORD position = bass_.BASS_ChannelGetPosition(channel_);
    return static_cast<std::int64_t>(position) < 0 ? 0 : BytesToMilliseconds(position);
}

std::uint32_t TAudioPlayer::BytesToMilliseconds(QWORD bytes)
{
    // A failed conversion gives negative seconds: no time rather than a
    // huge unsigned one.
    const float seconds = bass_.BASS_ChannelBytes2Seconds(channel_, bytes);
    if (!(seconds > 0))
        return 0;
    return static_cast<std::uint32_t>(RoundHalfEven(static_cast<double>(seconds) * 1000));
}

void TAudioPlayer::SetPosition(std::uint32_t milliseconds)
{
    // The record's Duration is the analyser's estimate (for a VBR MP3 without
    // a VBR header, from its first frame); the channel's length is what the
    // decoder measured. A seek up to the larger one is taken.
    if (pluginBusy_ || channelKind_ == ckNone || milliseconds > std::max(streamInfo_.Duration, GetPlayLength()))
        return;
    if (channelKind_ == ckPlugin) {
        if (mode_ == pmPlaying && outputStarted_)
            pluginBusy_ = true;
        plugins::SetSeekWhilePaused();
        pluginModule_->SetOutputTime(static_cast<int>(milliseconds));
        WaitForPluginSeek();
        return;
    }
    if (channelKind_ != ckStream && channelKind_ != ckWMAStream)
        return;
    const auto seconds = static_cast<float>(milliseconds / 1000.0);
    bass_.BASS_ChannelSetPosition(channel_, bass_.BASS_ChannelSeconds2Bytes(channel_, seconds));
}

void TAudioPlayer::SetVolume(std::int32_t volume)
{
    if (volume > 100)
        volume = 100;
    else if (volume < -1)
        volume = 0;
    // The host sets the volume at start-up whether or not the library is
    // there; without it the value is only kept.
    const bool loaded = bass_.Loaded();
    if (channelKind_ == ckPlugin) {
        // -1 keeps the volume on every route; on the plug-in's 0..255 scale
        // it would be a real (and odd) value.
        if (volume >= 0) {
            pluginModule_->SetVolume(static_cast<int>(RoundHalfEven(volume * 255 / 100.0)));
            pluginVolume_ = volume;
        }
    } else if (channelKind_ == ckMusic) {
        if (loaded)
            bass_.BASS_SetGlobalVolumes(volume, -1, -1);
        musicVolume_ = volume;
    } else {
        if (loaded)
            bass_.BASS_SetGlobalVolumes(-1, -1, volume);
        streamVolume_ = volume;
    }
}

void TAudioPlayer::ShowError(const std::string &text)
{
    const int code = bass_.Loaded() ? bass_.BASS_ErrorGetCode() : BASS_ERROR_UNKNOWN;
    platform::MessageBox(ownerWindow_,
                         text + "\r\n(error code: " + std::to_string(static_cast<std::uint32_t>(code)) + ")", "Error",
                         platform::MB_OK | platform::MB_ICONERROR);
}

// --- Files ----------------------------------------------------------------------------

bool TAudioPlayer::GetStreamInfo(const std::string &path, TStreamInfo &info, TSupportKind &support,
                                 std::int32_t &pluginIndex)
{
    info = TStreamInfo{};
    info.FileName = path;
    support = skNone;
    pluginIndex = -1;
    bool result = analysers_ &&
        analysers_->Examine(
            path, [this] { return WmaAddOnLoaded(); }, info, support);
    AskPlugins(path, info, support, pluginIndex, result);
    return result;
}

// The last step of the examination: the first loaded plug-in that reports a
// length for the file plays it too. The last slot asked stays in the index
// even when it declined.
void TAudioPlayer::AskPlugins(const std::string &path, TStreamInfo &info, TSupportKind &support,
                              std::int32_t &pluginIndex, bool &result)
{
    const plugins::TPluginChoice choice = plugins::ChoosePlugin(path);
    pluginIndex = choice.Index;
    if (!choice.Taken)
        return;
    if (support == skBASS) {
        support = skBoth; // the analyser's values stay
        return;
    }
    if (playerReady_)
        support = skPlugin;
    info.Title = choice.Title;
    info.Duration = static_cast<std::uint32_t>(choice.Length);
    result = true;
}

bool TAudioPlayer::Open(const std::string &path)
{
    if (!playerReady_) {
        platform::MessageBox(ownerWindow_, "Player is not ready !", "Confirm", platform::MB_OK);
        return false;
    }
    TStreamInfo info;
    TSupportKind support = skNone;
    std::int32_t pluginIndex = -1;
    if (!GetStreamInfo(path, info, support, pluginIndex)) {
        ShowError("Invalid stream file(" + path + ") !");
        return false;
    }
    ReleaseChannel();
    if (support == skPlugin || (support == skBoth && pluginFirst_)) {
        // The channel handle keeps its value until the plug-in starts.
        channelKind_ = ckPlugin;
        pluginIndex_ = pluginIndex;
        pluginModule_ = plugins::GetPlugin(pluginIndex);
        plugins::SelectPlugin(pluginIndex);
    } else if (!OpenOnLibraryRoutes(path)) {
        return false;
    }
    // The effects went away with the old channel; the new one gets the
    // stored switch (a plug-in's stream once it sounds).
    ResetEffectHandles();
    if (channelKind_ != ckPlugin)
        SetSoundEffects(soundEffects_);
    currentFile_ = path;
    streamInfo_ = info;
    currentSupport_ = support;
    mode_ = pmReady;
    return true;
}

// The add-on brings the whole of libavformat and libavcodec with it (some
// 20 MiB), so it is loaded when a file first needs it rather than at
// start-up. That one attempt stands for the player's life, as a load at
// start-up would.
bool TAudioPlayer::WmaAddOnLoaded()
{
    if (!wmaLoadAttempted_) {
        wmaLoadAttempted_ = true;
        wma_.Load(libraryFolder_);
    }
    return wma_.Loaded();
}

// Frees the current channel; kind, handle and mode stay until the next
// channel replaces them.
void TAudioPlayer::ReleaseChannel()
{
    switch (channelKind_) {
    case ckStream:
    case ckWMAStream:
        bass_.BASS_StreamFree(channel_);
        break;
    case ckMusic:
        bass_.BASS_MusicFree(channel_);
        break;
    case ckPlugin:
        if (channel_ != 0)
            pluginModule_->Stop();
        break;
    default:
        break;
    }
}

// Tries the file stream, the WMA add-on's stream and module music, in this
// order; the first handle wins.
bool TAudioPlayer::OpenOnLibraryRoutes(const std::string &path)
{
    DWORD handle = bass_.BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
    TChannelKind kind = ckStream;
    if (handle == 0 && WmaAddOnLoaded()) {
        handle = wma_.BASS_WMA_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
        kind = ckWMAStream;
    }
    if (handle == 0) {
        handle = bass_.BASS_MusicLoad(FALSE, path.c_str(), 0, 0, BASS_MUSIC_CALCLEN);
        kind = ckMusic;
    }
    channelKind_ = handle != 0 ? kind : ckNone;
    channel_ = handle;
    if (handle == 0) {
        ShowError("Can't play the file");
        return false;
    }
    if (bass_.BASS_ChannelGetFlags(handle) & BASS_SAMPLE_8BITS) {
        // The handle is released whichever route made it; the player keeps
        // no released handle as its channel.
        bass_.BASS_MusicFree(handle);
        bass_.BASS_StreamFree(handle);
        channelKind_ = ckNone;
        channel_ = 0;
        ShowError("Sound card does not support 16-bit sources.");
        return false;
    }
    return true;
}

// --- The plug-in route -------------------------------------------------------------

// The plug-in plays the current file; it counts as started once its output
// time passes 200 ms. Messages are dispatched meanwhile, so the emulator's
// announcements arrive; the busy flag keeps Play, Restart and SetPosition
// out. A plug-in that does not start leaves the mode as it was.
void TAudioPlayer::PluginStartSequence()
{
    pluginBusy_ = true;
    outputStarted_ = false;
    channel_ = PluginStarting;
    pluginModule_->Play(currentFile_.c_str());
    SetVolume(pluginVolume_);
    bool started = false;
    for (int poll = 0; poll < PluginStartPolls; ++poll) {
        if (plugins::OutputTime(false) > PluginStartedAfter) {
            started = true;
            break;
        }
        PumpAndSleep(PluginStartSleep);
    }
    pluginBusy_ = false;
    if (started)
        mode_ = pmPlaying;
}

// After a plug-in seek: waits while playing until the emulator reports the
// output sounding again (which clears the busy flag), about 2 s at most.
void TAudioPlayer::WaitForPluginSeek()
{
    for (int sleeps = 0; mode_ == pmPlaying;) {
        if (!pluginBusy_) {
            EnableVisualisationTimer();
            break;
        }
        if (sleeps == PluginSeekSleeps)
            break;
        PumpAndSleep(PluginSeekSleep);
        ++sleeps;
    }
    pluginBusy_ = false;
}

// WM_PLUGINEOF: the plug-in has written its whole file. What the emulator
// still holds plays out (the stream may stall for a moment while it does),
// then the channel stops and the host hears of the end.
void TAudioPlayer::PluginEnded()
{
    pluginBusy_ = false;
    if (outputStarted_) {
        for (;;) {
            const DWORD state = bass_.BASS_ChannelIsActive(channel_);
            if (state != BASS_ACTIVE_PLAYING && (state != BASS_ACTIVE_STALLED || plugins::OutputDrained()))
                break;
            PumpAndSleep(PluginDrainSleep);
        }
    }
    Stop();
    if (OnPlayEnd)
        OnPlayEnd(*this);
}

// WM_PLUGINSTARTPLAY: the emulator's stream sounds (at the start, or again
// after a seek).
void TAudioPlayer::PluginStartedPlaying(const plugins::TOutputFormat &format)
{
    pluginBusy_ = false;
    outputStarted_ = true;
    streamInfo_.Channels = format.Channels;
    streamInfo_.SampleRate = static_cast<std::int32_t>(format.SampleRate.load());
    if (OnPluginStartPlay)
        OnPluginStartPlay(*this, streamInfo_.Channels, format.SampleRate);
    SetSoundEffects(soundEffects_);
    EnableVisualisationTimerForListener();
}

// --- Effects -----------------------------------------------------------------------

void TAudioPlayer::SetSoundEffects(TSoundEffects effects)
{
    soundEffects_ = effects;
    if (channelKind_ == ckNone)
        return;
    effects_.Apply(bass_, channel_, effects, dx8EffectReady_);
}

void TAudioPlayer::ResetEffectHandles() { effects_.ResetHandles(dx8EffectReady_); }

// --- Visualisation -------------------------------------------------------------------

void TAudioPlayer::EnableVisualisationTimer()
{
    if (visualisationTimerEnabled_)
        return;
    visualisationTimerEnabled_ = platform::SetTimer(window_, VisualisationTimerId, VisualisationInterval);
}

void TAudioPlayer::EnableVisualisationTimerForListener()
{
    if (OnNewFFTData)
        EnableVisualisationTimer();
}

void TAudioPlayer::DisableVisualisationTimer()
{
    if (!visualisationTimerEnabled_)
        return;
    platform::KillTimer(window_, VisualisationTimerId);
    visualisationTimerEnabled_ = false;
}

// Only the tick switches the timer off: when it finds the channel not
// playing (stopped, paused, ended or gone), the levels stay as they were.
void TAudioPlayer::VisualisationTick()
{
    if (bass_.BASS_ChannelIsActive(channel_) != BASS_ACTIVE_PLAYING) {
        DisableVisualisationTimer();
        return;
    }
    static_assert(std::tuple_size_v<decltype(spectrum_)> == SpectrumBins);
    if (bass_.BASS_ChannelGetData(channel_, spectrum_.data(), BASS_DATA_FFT512) == static_cast<DWORD>(-1)) {
        bandOut_.fill(0);
        return;
    }
    // Ticks never overlap: nothing below dispatches messages, so the timer
    // can keep running while the tick works.
    UpdateBandLevels(spectrum_.data(), bandOut_);
    platform::PostMessage(window_, WM_NEWFFTDATA, 0, 0);
    if (visualisationOutputOn_ && visualiser_)
        visualiser_->Write(bass_, channel_);
}

} // namespace olvex::engine
