/*
 * Runs sync callbacks on a thread of its own: post queues a channel and its call under the mutex
 * and wakes the thread, which takes one event at a time and calls it with the lock released. The
 * shared_ptr in each event keeps the channel alive until its callback ends.
 */
#include "sync_dispatcher.h"

#include "library_thread.h"

namespace olvex::audio {

SyncDispatcher::SyncDispatcher()
    : thread_([this] {
          on_library_thread = true;
          run();
      })
{
}

SyncDispatcher::~SyncDispatcher()
{
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void SyncDispatcher::post(std::shared_ptr<Channel> channel, const SyncCall &call)
{
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(channel), call});
    }
    wake_.notify_one();
}

void SyncDispatcher::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return closing_ || !queue_.empty(); });
        // Checked before the queue, so events still queued at shutdown are never called.
        if (closing_)
            return;
        Event event = std::move(queue_.front());
        queue_.pop_front();
        // Unlocked during the callback, so a callback can post further syncs without deadlocking.
        lock.unlock();
        // A sync of a channel freed meanwhile is not called.
        if (event.channel->begin_callback()) {
            event.call.proc(event.call.handle, event.channel->handle(), 0, event.call.user);
            event.channel->end_callback();
        }
        // Released before relocking, so a channel whose last reference this is gets freed outside
        // the mutex.
        event.channel.reset();
        lock.lock();
    }
}

} // namespace olvex::audio
