// Shared helpers of the audio tests: fixtures, capture sessions, reference
// decoding and waiting.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bass_library.h"

std::string fixture(const std::string &name);

struct Pcm {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples; // interleaved
    size_t frames() const { return channels ? samples.size() / channels : 0; }
};

// Writes 16-bit PCM as a WAV file.
void write_wav(const std::string &path, const Pcm &pcm);

// Any file libsndfile reads (also checks that a capture is a valid WAV file).
Pcm read_sound_file(const std::string &path);
// What libmpg123 decodes from an MP3 file (16-bit, gapless).
Pcm decode_mp3(const std::string &path);

// BASS_Init on the capture output (OLVEX_AUDIO_OUTPUT=capture:...) with the
// given clock speed; BASS_Free on destruction unless finish() was called.
class CaptureSession {
public:
    explicit CaptureSession(const std::string &speed = "max");
    ~CaptureSession();
    CaptureSession(const CaptureSession &) = delete;
    CaptureSession &operator=(const CaptureSession &) = delete;

    const std::filesystem::path &folder() const { return folder_; }
    // BASS_Free, then the captured audio (44,100 Hz stereo).
    Pcm finish();

private:
    std::filesystem::path folder_;
    bool freed_ = false;
};

// Polls until `done` holds; false after a generous deadline (a hang guard).
bool wait_until(const std::function<bool()> &done, std::chrono::seconds deadline = std::chrono::seconds(60));

// An end sync that counts how often it was called.
void count_sync(HSYNC, DWORD, DWORD, void *user);

// Plays `file` to its end on the current session and returns its handle.
HSTREAM play_to_end(const std::string &file, std::atomic<int> &ends);

// Plays `file` to its end on a capture session of its own, after `setup` has
// prepared the stream, and returns what was heard.
Pcm capture_file(const std::string &file, const std::function<void(HSTREAM)> &setup);
