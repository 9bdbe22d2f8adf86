#include "platform/message_window.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimerEvent>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/handler_guard.h"
#include "platform/platform_c.h"
#include "platform/process_mailbox.h"
#include "platform/registered_messages.h"
#include "platform/thread_queue.h"
#include "platform/window_directory.h"

namespace olvex::platform {

namespace {

constexpr UINT kMinimumTimerInterval = 10;

class ThreadQueue;

struct Window {
    HWND handle = 0;
    std::uint64_t order = 0; // creation order, for shutdown
    std::shared_ptr<ThreadQueue> queue;
    std::shared_ptr<const WindowProc> handler;
    // The registered messages other processes may post to it.
    std::vector<UINT> acceptedFromOtherProcesses; // guarded by registryMutex
    // The fields below belong to the window's thread.
    QPointer<QWidget> widget;
    std::map<UINT_PTR, int> timers; // timer id -> Qt timer id
    bool destroying = false;
};

// One queued item: a message for a window, a task, or a quit.
struct QueuedItem {
    HWND window = 0;
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::function<void()> task;
    bool quit = false;
    int exitCode = 0;
};

// Delivers the Qt timers of one thread's windows as WM_TIMER messages.
class TimerHost : public QObject {
public:
    int Start(HWND window, UINT_PTR id, UINT milliseconds)
    {
        const int qtId = startTimer(std::chrono::milliseconds(milliseconds), Qt::PreciseTimer);
        if (qtId != 0)
            targets_[qtId] = {window, id};
        return qtId;
    }

    void Stop(int qtId)
    {
        killTimer(qtId);
        targets_.erase(qtId);
    }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    std::unordered_map<int, std::pair<HWND, UINT_PTR>> targets_;
};

// The message queue of one thread. Any thread pushes; only the owning thread
// takes items out and dispatches them.
class ThreadQueue : public std::enable_shared_from_this<ThreadQueue> {
public:
    // `wakeTarget` lives in the owning thread; a queued call on it makes the
    // thread's event loop dispatch the queue. Null for the GUI thread, which
    // uses the application object.
    explicit ThreadQueue(QObject *wakeTarget) : wakeTarget_(wakeTarget) {}

    void Push(QueuedItem item)
    {
        std::lock_guard lock(mutex_);
        if (closed_)
            return;
        items_.push_back(std::move(item));
        if (wakePending_)
            return;
        QObject *target = wakeTarget_ ? wakeTarget_ : QCoreApplication::instance();
        if (!target)
            return;
        wakePending_ = true;
        std::weak_ptr<ThreadQueue> self = weak_from_this();
        QMetaObject::invokeMethod(
            target,
            [self] {
                if (auto queue = self.lock())
                    queue->OnWake();
            },
            Qt::QueuedConnection);
    }

    // Dispatches items until the queue is empty (true) or a quit was taken
    // (false).
    bool DispatchPending();

    TimerHost &Timers()
    {
        if (!timers_)
            timers_ = std::make_unique<TimerHost>();
        return *timers_;
    }

    // The owning thread ends: nothing more is queued or delivered.
    void Close()
    {
        std::unique_ptr<QObject> wakeTarget;
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
            items_.clear();
            wakeTarget.reset(wakeTarget_);
            wakeTarget_ = nullptr;
        }
        timers_.reset();
    }

private:
    void OnWake()
    {
        {
            std::lock_guard lock(mutex_);
            wakePending_ = false;
        }
        DispatchPending();
    }

    std::mutex mutex_;
    std::deque<QueuedItem> items_;      // guarded by mutex_
    bool wakePending_ = false;          // guarded by mutex_
    bool closed_ = false;               // guarded by mutex_
    QObject *wakeTarget_;               // guarded by mutex_; owned
    std::unique_ptr<TimerHost> timers_; // owning thread only
};

std::mutex registryMutex;
std::unordered_map<HWND, std::shared_ptr<Window>> windows; // guarded by registryMutex
std::uint64_t windowsCreated = 0;                          // guarded by registryMutex
std::atomic<std::uint32_t> handleCounter{0};

std::shared_ptr<Window> FindWindowEntry(HWND handle)
{
    std::lock_guard lock(registryMutex);
    const auto found = windows.find(handle);
    return found == windows.end() ? nullptr : found->second;
}

std::shared_ptr<ThreadQueue> &GuiQueueSlot()
{
    static std::shared_ptr<ThreadQueue> queue;
    return queue;
}

std::shared_ptr<ThreadQueue> GuiQueue()
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    auto &queue = GuiQueueSlot();
    if (!queue)
        queue = std::make_shared<ThreadQueue>(nullptr);
    return queue;
}

// The queue of a thread other than the GUI thread, closed when the thread
// ends: its windows are forgotten without further calls into their handlers.
struct WorkerQueueHolder {
    std::shared_ptr<ThreadQueue> queue;

    ~WorkerQueueHolder()
    {
        if (!queue)
            return;
        {
            std::lock_guard lock(registryMutex);
            std::erase_if(windows, [this](const auto &entry) { return entry.second->queue == queue; });
        }
        queue->Close();
    }
};

thread_local WorkerQueueHolder workerQueue;

// The calling thread's queue, or null when it has none yet.
ThreadQueue *CurrentQueue()
{
    if (workerQueue.queue)
        return workerQueue.queue.get();
    return detail::IsGuiThread() ? GuiQueue().get() : nullptr;
}

std::shared_ptr<ThreadQueue> EnsureCurrentQueue()
{
    if (detail::IsGuiThread())
        return GuiQueue();
    if (!workerQueue.queue) {
        // A thread not started by QThread has no event dispatcher; creating an
        // event loop object gives it one, so that its timers run whenever it
        // pumps its messages.
        {
            QEventLoop ensureDispatcher;
        }
        workerQueue.queue = std::make_shared<ThreadQueue>(new QObject);
    }
    return workerQueue.queue;
}

// The window, when it lives and belongs to the calling thread.
std::shared_ptr<Window> FindOwnWindow(HWND handle)
{
    auto window = FindWindowEntry(handle);
    if (!window || window->queue.get() != CurrentQueue())
        return nullptr;
    return window;
}

LRESULT CallHandler(const Window &window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The handler is held by this call: a window may destroy itself inside it.
    const std::shared_ptr<const WindowProc> handler = window.handler;
    if (!handler || !*handler)
        return 0;
    LRESULT result = 0;
    RunGuarded([&] { result = (*handler)(msg, wParam, lParam); });
    return result;
}

void TakeQuit(int exitCode)
{
    // Ending every event loop of the thread mirrors a quit message reaching
    // the message loop; when a nested PumpMessages takes it, the loop still
    // ends once control returns to it.
    if (detail::IsGuiThread())
        QCoreApplication::exit(exitCode);
    else if (QThread *thread = QThread::currentThread())
        thread->exit(exitCode);
}

bool ThreadQueue::DispatchPending()
{
    for (;;) {
        QueuedItem item;
        {
            std::lock_guard lock(mutex_);
            if (items_.empty())
                return true;
            item = std::move(items_.front());
            items_.pop_front();
        }
        if (item.quit) {
            TakeQuit(item.exitCode);
            return false;
        }
        if (item.task) {
            item.task();
            continue;
        }
        if (const auto window = FindWindowEntry(item.window))
            CallHandler(*window, item.msg, item.wParam, item.lParam);
    }
}

void TimerHost::timerEvent(QTimerEvent *event)
{
    const auto target = targets_.find(event->timerId());
    if (target == targets_.end())
        return;
    const auto [handle, id] = target->second;
    if (const auto window = FindWindowEntry(handle))
        CallHandler(*window, WM_TIMER, id, 0);
}

} // namespace

namespace detail {

namespace {

// The thread that constructs the QCoreApplication, noted from its constructor
// so that any thread can ask cheaply (without becoming known to Qt itself).
std::atomic<Qt::HANDLE> guiThreadId{nullptr};

void NoteGuiThread()
{
    guiThreadId = QThread::currentThreadId();
    qAddPostRoutine([] { guiThreadId = nullptr; });
}

} // namespace

bool IsGuiThread()
{
    const Qt::HANDLE gui = guiThreadId;
    return gui != nullptr && gui == QThread::currentThreadId();
}

void PostToGuiThread(std::function<void()> task)
{
    QueuedItem item;
    item.task = std::move(task);
    GuiQueue()->Push(std::move(item));
}

void PostQuitToGuiThread(int exitCode)
{
    QueuedItem item;
    item.quit = true;
    item.exitCode = exitCode;
    GuiQueue()->Push(std::move(item));
}

bool PostFromOtherProcess(HWND handle, UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<Window> window;
    {
        std::lock_guard lock(registryMutex);
        const auto found = windows.find(handle);
        if (found == windows.end())
            return false;
        const auto &accepted = found->second->acceptedFromOtherProcesses;
        if (std::find(accepted.begin(), accepted.end(), msg) == accepted.end())
            return false;
        window = found->second;
    }
    window->queue->Push({handle, msg, wParam, lParam, {}, false, 0});
    return true;
}

std::vector<HWND> WindowsOfCurrentThread()
{
    const ThreadQueue *queue = CurrentQueue();
    std::vector<std::pair<std::uint64_t, HWND>> found;
    {
        std::lock_guard lock(registryMutex);
        for (const auto &[handle, window] : windows) {
            if (window->queue.get() == queue)
                found.emplace_back(window->order, handle);
        }
    }
    std::sort(found.begin(), found.end());
    std::vector<HWND> handles;
    for (const auto &entry : found)
        handles.push_back(entry.second);
    return handles;
}

} // namespace detail

HWND CreateMessageWindow(WindowProc handler, QWidget *widget)
{
    auto window = std::make_shared<Window>();
    window->queue = EnsureCurrentQueue();
    window->handler = std::make_shared<const WindowProc>(std::move(handler));
    window->widget = widget;
    std::uint32_t counter;
    do {
        counter = ++handleCounter;
    } while (counter == 0);
    window->handle = static_cast<HWND>(static_cast<std::uint32_t>(::getpid())) << 32 | counter;
    {
        std::lock_guard lock(registryMutex);
        window->order = ++windowsCreated;
        windows[window->handle] = window;
    }
    CallHandler(*window, WM_CREATE, 0, 0);
    return window->handle;
}

bool DestroyWindow(HWND handle)
{
    const auto window = FindOwnWindow(handle);
    if (!window || window->destroying)
        return false;
    window->destroying = true;
    UnregisterTopLevelWindow(handle);
    CallHandler(*window, WM_DESTROY, 0, 0);
    for (const auto &[id, qtId] : window->timers)
        window->queue->Timers().Stop(qtId);
    window->timers.clear();
    std::lock_guard lock(registryMutex);
    windows.erase(handle);
    return true;
}

bool IsWindow(HWND handle) { return handle != 0 && FindWindowEntry(handle) != nullptr; }

QWidget *WindowWidget(HWND handle)
{
    const auto window = FindOwnWindow(handle);
    return window ? window->widget.data() : nullptr;
}

bool PostMessage(HWND handle, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const auto window = FindWindowEntry(handle);
    if (!window) // it may name a window of another process
        return detail::PostToOtherProcess(handle, msg, wParam, lParam);
    window->queue->Push({handle, msg, wParam, lParam, {}, false, 0});
    return true;
}

bool PostMessageNoWait(HWND handle, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const auto window = FindWindowEntry(handle);
    if (!window)
        return detail::PostToOtherProcess(handle, msg, wParam, lParam, detail::MailboxWait::No);
    window->queue->Push({handle, msg, wParam, lParam, {}, false, 0});
    return true;
}

bool AcceptFromOtherProcesses(HWND handle, UINT msg)
{
    if (msg < kFirstRegisteredMessage || msg > kLastRegisteredMessage)
        return false;
    std::lock_guard lock(registryMutex);
    const auto found = windows.find(handle);
    if (found == windows.end())
        return false;
    auto &accepted = found->second->acceptedFromOtherProcesses;
    if (std::find(accepted.begin(), accepted.end(), msg) == accepted.end())
        accepted.push_back(msg);
    return true;
}

LRESULT SendMessage(HWND handle, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const auto window = FindOwnWindow(handle);
    return window ? CallHandler(*window, msg, wParam, lParam) : 0;
}

bool SetTimer(HWND handle, UINT_PTR id, UINT milliseconds)
{
    const auto window = FindOwnWindow(handle);
    if (!window || window->destroying)
        return false;
    TimerHost &timers = window->queue->Timers();
    if (const auto running = window->timers.find(id); running != window->timers.end()) {
        timers.Stop(running->second);
        window->timers.erase(running);
    }
    const int qtId = timers.Start(handle, id, std::max(milliseconds, kMinimumTimerInterval));
    if (qtId == 0)
        return false;
    window->timers[id] = qtId;
    return true;
}

bool KillTimer(HWND handle, UINT_PTR id)
{
    const auto window = FindOwnWindow(handle);
    if (!window)
        return false;
    const auto running = window->timers.find(id);
    if (running == window->timers.end())
        return false;
    window->queue->Timers().Stop(running->second);
    window->timers.erase(running);
    return true;
}

void PumpMessages()
{
    ThreadQueue *queue = CurrentQueue();
    if (!queue || !queue->DispatchPending())
        return;
    QCoreApplication::processEvents();
}

void PostQuitMessage(int exitCode)
{
    QueuedItem item;
    item.quit = true;
    item.exitCode = exitCode;
    EnsureCurrentQueue()->Push(std::move(item));
}

} // namespace olvex::platform

static void olvexNoteGuiThread() { olvex::platform::detail::NoteGuiThread(); }
Q_COREAPP_STARTUP_FUNCTION(olvexNoteGuiThread)

extern "C" int olvex_PostMessage(uint64_t window, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    return olvex::platform::PostMessage(window, msg, wParam, lParam) ? 1 : 0;
}
