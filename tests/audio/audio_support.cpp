/*
 * Gives the audio tests their shared machinery: fixture paths taken from OLVEX_FIXTURES, 16-bit
 * WAV writing and reading through libsndfile, reference MP3 decoding through libmpg123, and
 * capture sessions that point BASS's output at a WAV file in a fresh temporary folder. A
 * CaptureSession sets its environment variables before BASS_Init. Its finish() frees BASS first
 * and only then reads the capture file back. play_to_end and capture_file count end syncs through
 * count_sync and wait on that count with wait_until's polling deadline.
 */
#include "audio_support.h"

#include <mpg123.h>
#include <sndfile.h>
#include <stdlib.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

std::string fixture(const std::string &name)
{
    // Without OLVEX_FIXTURES the path is relative to the working directory, e.g. "x.mp3" becomes
    // "fixtures/audio/x.mp3".
    const char *root = std::getenv("OLVEX_FIXTURES");
    return std::string(root ? root : "fixtures") + "/audio/" + name;
}

void write_wav(const std::string &path, const Pcm &pcm)
{
    SF_INFO info{};
    info.samplerate = pcm.rate;
    info.channels = pcm.channels;
    // The format is fixed to 16-bit PCM WAV to match Pcm's int16_t samples, whatever the source
    // was.
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    const auto frames = static_cast<sf_count_t>(pcm.frames());
    const sf_count_t written = sf_writef_short(file, pcm.samples.data(), frames);
    // The file is closed before the count is checked, so a short write still releases the handle.
    sf_close(file);
    if (written != frames)
        throw std::runtime_error("short write of " + path);
}

Pcm read_sound_file(const std::string &path)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        throw std::runtime_error("cannot read " + path + ": " + sf_strerror(nullptr));
    Pcm pcm;
    pcm.rate = info.samplerate;
    pcm.channels = info.channels;
    // Samples are interleaved, so the buffer holds frames times channels values, e.g. 1000 stereo
    // frames need 2000 shorts, while sf_readf_short counts whole frames.
    pcm.samples.resize(static_cast<size_t>(info.frames * info.channels));
    const sf_count_t got = sf_readf_short(file, pcm.samples.data(), info.frames);
    sf_close(file);
    if (got != info.frames)
        throw std::runtime_error("short read of " + path);
    return pcm;
}

Pcm decode_mp3(const std::string &path)
{
    mpg123_handle *handle = mpg123_new(nullptr, nullptr);
    mpg123_param(handle, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
    // All output formats are cleared and then only signed 16-bit mono or stereo is allowed at
    // every supported rate, so the decoder always delivers int16_t samples.
    mpg123_format_none(handle);
    const long *rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(handle, path.c_str()) != MPG123_OK)
        throw std::runtime_error("mpg123 " + path);
    long rate = 0;
    int channels = 0, encoding = 0;
    mpg123_getformat(handle, &rate, &channels, &encoding);
    Pcm pcm;
    pcm.rate = static_cast<int>(rate);
    pcm.channels = channels;
    unsigned char buffer[16384];
    for (;;) {
        size_t done = 0;
        const int result = mpg123_read(handle, buffer, sizeof buffer, &done);
        const auto *samples = reinterpret_cast<const int16_t *>(buffer);
        // done counts bytes, so halving it gives the number of 16-bit samples appended.
        pcm.samples.insert(pcm.samples.end(), samples, samples + done / 2);
        // The chunk is kept before the result is checked, so the last partial read is not lost;
        // NEW_FORMAT keeps the loop going and any other result ends it.
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            break;
    }
    mpg123_close(handle);
    mpg123_delete(handle);
    return pcm;
}

CaptureSession::CaptureSession(const std::string &speed)
{
    // mkdtemp rewrites the XXXXXX part in place, so pattern then names the folder it created.
    char pattern[] = "/tmp/olvex-audio-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("mkdtemp");
    folder_ = pattern;
    // Both variables are overwritten before BASS_Init so that the init sees this session's capture
    // file and speed.
    setenv("OLVEX_AUDIO_OUTPUT", ("capture:" + (folder_ / "capture.wav").string()).c_str(), 1);
    setenv("OLVEX_AUDIO_SPEED", speed.c_str(), 1);
    if (!bass().BASS_Init(-1, 44100, 0, nullptr))
        throw std::runtime_error("BASS_Init failed: " + std::to_string(bass().BASS_ErrorGetCode()));
}

CaptureSession::~CaptureSession()
{
    // freed_ keeps BASS_Free from running a second time after finish().
    if (!freed_)
        bass().BASS_Free();
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when the folder cannot be
    // removed.
    std::filesystem::remove_all(folder_, ignored);
}

Pcm CaptureSession::finish()
{
    bass().BASS_Free();
    freed_ = true;
    return read_sound_file((folder_ / "capture.wav").string());
}

bool wait_until(const std::function<bool()> &done, std::chrono::seconds deadline)
{
    const auto give_up = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up)
            return false;
        // Polls every millisecond until done() holds or the steady-clock deadline passes.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void count_sync(HSYNC, DWORD, DWORD, void *user) { ++*static_cast<std::atomic<int> *>(user); }

HSTREAM play_to_end(const std::string &file, std::atomic<int> &ends)
{
    const auto &b = bass();
    const HSTREAM stream = b.BASS_StreamCreateFile(FALSE, file.c_str(), 0, 0, 0);
    if (!stream)
        throw std::runtime_error("cannot open " + file);
    // The end sync is set before playback starts, so an end that comes quickly is still counted.
    b.BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, &count_sync, &ends);
    b.BASS_StreamPlay(stream, FALSE, 0);
    if (!wait_until([&] { return ends.load() > 0; }))
        throw std::runtime_error("no end");
    return stream;
}

Pcm capture_file(const std::string &file, const std::function<void(HSTREAM)> &setup)
{
    // The session is built before the stream, so BASS is already initialised on the capture output
    // when the file is opened.
    CaptureSession session;
    const HSTREAM stream = bass().BASS_StreamCreateFile(FALSE, file.c_str(), 0, 0, 0);
    if (!stream)
        throw std::runtime_error("cannot open " + file);
    // setup runs before playback, so anything it sets on the stream applies from the first sample.
    setup(stream);
    std::atomic<int> ends{0};
    bass().BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, &count_sync, &ends);
    bass().BASS_StreamPlay(stream, FALSE, 0);
    if (!wait_until([&] { return ends.load() > 0; }))
        throw std::runtime_error("no end");
    return session.finish();
}
