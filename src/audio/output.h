// Where the mix goes. One contract for every output: the mixer thread calls
// write() with blocks of 16-bit stereo frames; write() paces the mixer (it
// returns once the output has room again), and heard() tells, from any
// thread, how many of the written frames the listener has heard so far.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace olvex::audio {

class Output {
public:
    virtual ~Output() = default;
    // Mixer thread only. Queues `frames` frames and waits for room.
    virtual void write(const int16_t *data, size_t frames) = 0;
    // Any thread. Frames heard so far, counted in the written sequence.
    virtual uint64_t heard() const = 0;
    // Frames that may be queued but not yet heard.
    virtual uint32_t latency_frames() const = 0;
    // Any thread. A waiting write() returns at once, and later ones do not
    // wait: the mixer is being stopped.
    virtual void stop_waiting() = 0;
};

// Which output the environment asks for (see the README, "Audio output").
struct OutputChoice {
    enum Kind { device, null, capture } kind = device;
    std::string capture_path;
    double speed = 1.0; // clock speed of the null and capture outputs; 0 = unlimited
};

// Reads OLVEX_AUDIO_OUTPUT and OLVEX_AUDIO_SPEED; false when a value is invalid.
bool read_output_choice(OutputChoice &choice);

// The system's default device through SDL2, or null when it cannot be
// opened; `why` then says what went wrong, in one line.
std::unique_ptr<Output> open_device_output(uint32_t rate, std::string &why);
// A clocked output that discards (path empty) or records into a WAV file;
// null when the file cannot be created.
std::unique_ptr<Output> open_clocked_output(uint32_t rate, double speed, const std::string &capture_path);

} // namespace olvex::audio
