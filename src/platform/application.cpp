/*
 * Implements the process-wide application object: its title, a hidden application window made on
 * first use, the termination flag, and teardown. mutex_ guards the title, both window handles and
 * the termination flag, so those can be read from any thread, while forms_ and shutDown_ are
 * touched on the GUI thread only. Shutdown destroys the forms, then every message window left on
 * the thread, and Halt runs it before ending the process.
 */
#include "platform/application.h"

#include <QCoreApplication>
#include <QWidget> // deleted through its virtual destructor

#include <cstdio>
#include <cstdlib>

#include "platform/message_box.h"
#include "platform/thread_queue.h"
#include "platform/window_directory.h"

namespace olvex::platform {

void TApplication::SetTitle(std::string title)
{
    // The handle is copied under the lock and the window text is set after the lock is released,
    // so SetTopLevelWindowText never runs while mutex_ is held.
    HWND handle;
    {
        std::lock_guard lock(mutex_);
        title_ = title;
        handle = handle_;
    }
    if (handle != 0)
        SetTopLevelWindowText(handle, title);
}

std::string TApplication::Title() const
{
    std::lock_guard lock(mutex_);
    return title_;
}

HWND TApplication::Handle()
{
    {
        std::lock_guard lock(mutex_);
        if (handle_ != 0)
            return handle_;
    }
    // The lock is not held here because Title() takes the same non-recursive mutex; holding it
    // across this call would deadlock.
    const HWND created = CreateMessageWindow({});
    // Other programs see the application window under the title.
    RegisterApplicationWindow(created, Title());
    std::lock_guard lock(mutex_);
    handle_ = created;
    return handle_;
}

QWidget *TApplication::MainForm() const { return forms_.empty() ? nullptr : forms_.front().widget; }

HWND TApplication::MainFormHandle() const
{
    std::lock_guard lock(mutex_);
    return mainFormHandle_;
}

void TApplication::Terminate()
{
    {
        std::lock_guard lock(mutex_);
        terminated_ = true;
    }
    detail::PostQuitToGuiThread(0);
}

bool TApplication::Terminated() const
{
    std::lock_guard lock(mutex_);
    return terminated_;
}

void TApplication::ProcessMessages() { PumpMessages(); }

void TApplication::Shutdown()
{
    if (shutDown_)
        return;
    shutDown_ = true;
    // Popping from the back destroys the main form (the first one added) last, and each form's
    // window gets WM_DESTROY before its widget is deleted.
    while (!forms_.empty()) {
        const Form form = forms_.back();
        forms_.pop_back();
        DestroyWindow(form.handle);
        delete form.widget;
    }
    {
        std::lock_guard lock(mutex_);
        // Cleared so that MainFormHandle and Handle stop returning destroyed windows; a later
        // Handle() call would make a new application window.
        mainFormHandle_ = 0;
        handle_ = 0;
    }
    // What is left (the application window included) goes newest first, as
    // owners are created before what they own.
    const std::vector<HWND> left = detail::WindowsOfCurrentThread();
    for (auto window = left.rbegin(); window != left.rend(); ++window)
        DestroyWindow(*window);
}

void TApplication::Halt(int exitCode)
{
    Shutdown();
    std::fflush(nullptr);
    std::exit(exitCode);
}

int TApplication::MessageBox(const std::string &text, const std::string &caption, UINT flags)
{
    return platform::MessageBox(MainFormHandle(), text, caption, flags);
}

TApplication &Application()
{
    // A function-local static, so it is built on the first call, and that first build is
    // thread-safe.
    static TApplication application;
    return application;
}

} // namespace olvex::platform
