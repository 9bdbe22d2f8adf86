// The null and capture outputs. Their clock follows the frames played: the
// listener hears frame n at anchor time + (n - anchor frame) / (rate × speed),
// and when the mixer falls behind (nothing to play, a slow callback) the clock
// waits for it instead of running ahead, so positions never drift from the
// audio. Speed 0 plays as fast as the mixer produces.
//
// The queue holds 150 ms. Once it is full, the mixer sleeps until 50 ms are
// left (enough for the longest spectrum of what is heard), then fills it again
// in one go: about ten wake-ups a second rather than one per block.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "output.h"
#include "wav_writer.h"

namespace olvex::audio {

namespace {

using Clock = std::chrono::steady_clock;

class ClockedOutput final : public Output {
public:
    ClockedOutput(uint32_t rate, double speed, std::unique_ptr<WavWriter> capture)
        : frames_per_second_(rate * speed), queue_frames_(std::max<uint32_t>(rate * 3 / 20, 2)),
          low_water_frames_(queue_frames_ / 3), capture_(std::move(capture))
    {
    }

    void write(const int16_t *data, size_t frames) override
    {
        if (capture_)
            capture_->append(data, frames);
        std::unique_lock lock(mutex_);
        const auto now = Clock::now();
        if (played_at(now) >= written_) { // the clock had caught up: it goes on from here
            anchor_frame_ = written_;
            anchor_time_ = now;
        }
        written_ += frames;
        if (frames_per_second_ <= 0 || written_ - played_at(now) <= queue_frames_)
            return;
        const double wake_at = static_cast<double>(written_ - low_water_frames_ - anchor_frame_);
        const auto wake = anchor_time_ +
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wake_at / frames_per_second_));
        stopped_.wait_until(lock, wake, [&] { return stopping_; });
    }

    void stop_waiting() override
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        stopped_.notify_all();
    }

    uint64_t heard() const override
    {
        std::lock_guard lock(mutex_);
        return played_at(Clock::now());
    }

    uint32_t latency_frames() const override { return queue_frames_; }

private:
    // Frames the clock has reached at `now`; never more than were written.
    uint64_t played_at(Clock::time_point now) const
    {
        if (frames_per_second_ <= 0)
            return written_;
        const double elapsed = std::chrono::duration<double>(now - anchor_time_).count();
        const auto reached = anchor_frame_ + static_cast<uint64_t>(elapsed * frames_per_second_);
        return reached < written_ ? reached : written_;
    }

    const double frames_per_second_;
    const uint32_t queue_frames_;        // how far the mixer may run ahead of the clock
    const uint32_t low_water_frames_;    // how far ahead it is when it wakes to refill
    std::unique_ptr<WavWriter> capture_; // mixer thread only
    mutable std::mutex mutex_;           // guards the clock below
    std::condition_variable stopped_;
    bool stopping_ = false;
    uint64_t written_ = 0;
    uint64_t anchor_frame_ = 0;
    Clock::time_point anchor_time_ = Clock::now();
};

} // namespace

std::unique_ptr<Output> open_clocked_output(uint32_t rate, double speed, const std::string &capture_path)
{
    std::unique_ptr<WavWriter> capture;
    if (!capture_path.empty()) {
        capture = std::make_unique<WavWriter>(capture_path, rate);
        if (!capture->valid())
            return nullptr;
    }
    return std::make_unique<ClockedOutput>(rate, speed, std::move(capture));
}

} // namespace olvex::audio
