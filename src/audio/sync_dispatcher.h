// The thread that calls sync callbacks, so that they never run inside a call
// made by another thread, nor on the mixer thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "channel.h"

namespace olvex::audio {

class SyncDispatcher {
public:
    SyncDispatcher();
    // Joins the thread; syncs not yet called are dropped.
    ~SyncDispatcher();

    void post(std::shared_ptr<Channel> channel, const SyncCall &call);

private:
    struct Event {
        std::shared_ptr<Channel> channel;
        SyncCall call;
    };
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Event> queue_;
    bool closing_ = false;
    std::thread thread_;
};

} // namespace olvex::audio
