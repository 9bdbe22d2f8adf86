// The player's shared types: modes, channel kinds, support kinds, the stream
// information record, the band levels and the messages of its hidden window.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/message_window.h"

namespace olvex::engine {

enum TPlayerMode : std::uint8_t {
    pmIdle,    // nothing has been opened since creation
    pmReady,   // a file is opened and has not been played yet
    pmStopped, // stopped by Stop, or the stream played to its end
    pmPlaying,
    pmPaused,
};

// The route that carries the current channel.
enum TChannelKind : std::uint8_t {
    ckNone,
    ckStream,    // file stream of the audio library
    ckWMAStream, // stream of the WMA add-on
    ckMusic,     // module music
    ckPlugin,    // an input plug-in decodes; its output plays through a stream
};

// Who can play a file, as the file examination finds it.
enum TSupportKind : std::uint8_t {
    skBoth,   // an analyser accepted it for the library and a plug-in plays it too
    skBASS,   // the audio library (for WMA: its add-on) plays it
    skPlugin, // only an input plug-in plays it
    skNone,   // nobody, or the player is not ready
};

struct TStreamInfo {
    std::string FileName;
    std::int64_t FileSize = 0;   // bytes: files of 2 GiB and more are common enough
    std::int32_t SampleRate = 0; // Hz
    std::int32_t BitRate = 0;    // kbit/s
    std::uint32_t Duration = 0;  // milliseconds
    std::uint16_t Channels = 0;
    std::string Title;
    std::string Artist;
    std::string Album;
    std::string Year;
    std::string Genre;
    std::uint8_t GenreID = 0; // ID3v1 genre number
    std::uint8_t Track = 0;
    std::string Comment;

    bool operator==(const TStreamInfo &) const = default;
};

// 25 band levels, index 0 the lowest band.
inline constexpr std::size_t BandCount = 25;
using TBandOut = std::array<std::uint16_t, BandCount>;

// Messages of the player's hidden window, posted, never sent. The plug-in
// route's messages come from the plug-in host: WM_PLUGINEOF (olvex_plugin.h),
// WM_PLUGINSTARTPLAY and WM_PLUGINCHANNEL (output_emulator.h) and
// WM_SETPLUGINFIRST (plugin_host.h).
inline constexpr platform::UINT WM_STREAMEND = platform::WM_USER + 107;  // the channel played to its end
inline constexpr platform::UINT WM_NEWFFTDATA = platform::WM_USER + 108; // new band levels

} // namespace olvex::engine
