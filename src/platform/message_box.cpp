/*
 * Routes every message box to one replaceable presenter. Requests made on other threads go to the
 * GUI thread, and the caller waits for the answer. The presenter is copied out under a mutex and
 * then called unlocked, so it may open nested boxes or be swapped while it runs.
 * MessageBoxRecorder takes that slot in tests, keeping each request and answering from a queue.
 */
#include "platform/message_box.h"

#include <QCoreApplication>

#include <cstdio>
#include <future>

#include "platform/message_box_detail.h"
#include "platform/thread_queue.h"

namespace olvex::platform {

namespace {

std::mutex presenterMutex;
MessageBoxPresenter presenter; // guarded by presenterMutex; empty: standard error

int Present(const MessageBoxRequest &request) noexcept
{
    MessageBoxPresenter current;
    {
        std::lock_guard lock(presenterMutex);
        current = presenter;
    }
    try {
        // A presenter that throws answers the default button, so MessageBox itself never raises.
        return current ? current(request) : detail::PrintMessageBox(request);
    } catch (...) {
        return DefaultMessageBoxAnswer(request.flags);
    }
}

} // namespace

int detail::PrintMessageBox(const MessageBoxRequest &request)
{
    std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
    return DefaultMessageBoxAnswer(request.flags);
}

int DefaultMessageBoxAnswer(UINT flags)
{
    const detail::ButtonSet buttons = detail::ButtonsOf(flags);
    // Bits 8..11 pick the default button. MB_YESNOCANCEL | MB_DEFBUTTON2 gives index 1 and IDNO,
    // while MB_OK | MB_DEFBUTTON3 points past the single button and falls back to IDOK.
    const int index = static_cast<int>((flags & MB_DEFMASK) >> 8);
    return buttons.ids[index < buttons.count ? index : 0];
}

int MessageBox(HWND owner, const std::string &text, const std::string &caption, UINT flags)
{
    MessageBoxRequest request{owner, text, caption, flags};
    // Without a Qt application there is no event loop to post to, so the box is shown on the
    // calling thread.
    if (detail::IsGuiThread() || !QCoreApplication::instance())
        return Present(request);
    // The promise is shared so it stays alive until the posted task has set the answer the caller
    // waits for.
    auto answer = std::make_shared<std::promise<int>>();
    std::future<int> future = answer->get_future();
    detail::PostToGuiThread([request = std::move(request), answer] { answer->set_value(Present(request)); });
    return future.get();
}

MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter replacement)
{
    std::lock_guard lock(presenterMutex);
    return std::exchange(presenter, std::move(replacement));
}

MessageBoxRecorder::MessageBoxRecorder()
    : previous_(SetMessageBoxPresenter([this](const MessageBoxRequest &request) { return Present(request); }))
{
}

MessageBoxRecorder::~MessageBoxRecorder() { SetMessageBoxPresenter(std::move(previous_)); }

void MessageBoxRecorder::Answer(std::vector<int> answers)
{
    std::lock_guard lock(mutex_);
    answers_.insert(answers_.end(), answers.begin(), answers.end());
}

void MessageBoxRecorder::WhileOpen(std::function<void(const MessageBoxRequest &)> action)
{
    std::lock_guard lock(mutex_);
    whileOpen_ = std::move(action);
}

std::vector<MessageBoxRequest> MessageBoxRecorder::Boxes() const
{
    std::lock_guard lock(mutex_);
    return boxes_;
}

void MessageBoxRecorder::Clear()
{
    std::lock_guard lock(mutex_);
    boxes_.clear();
    answers_.clear();
}

int MessageBoxRecorder::Present(const MessageBoxRequest &request)
{
    int answer;
    std::function<void(const MessageBoxRequest &)> whileOpen;
    {
        std::lock_guard lock(mutex_);
        boxes_.push_back(request);
        if (answers_.empty()) {
            answer = DefaultMessageBoxAnswer(request.flags);
        } else {
            answer = answers_.front();
            answers_.pop_front();
        }
        whileOpen = whileOpen_;
    }
    // The action runs after the lock is released, so it may call Answer or Boxes, or open another
    // box, without deadlocking on the non-recursive mutex. The copy keeps it alive if WhileOpen
    // replaces it meanwhile.
    if (whileOpen)
        whileOpen(request);
    return answer;
}

} // namespace olvex::platform
