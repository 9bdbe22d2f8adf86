#include "platform/application.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

#include "platform/message_box.h"
#include "platform/thread_queue.h"
#include "platform/window_directory.h"

namespace olvex::platform {

namespace {

// Ends the application when the main form has been closed (a close that the
// form refuses leaves it visible and the program running).
class MainFormCloseWatch : public QObject {
public:
    explicit MainFormCloseWatch(QWidget *form) : QObject(form), form_(form) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == form_ && event->type() == QEvent::Close) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!form_->isVisible())
                        Application().Terminate();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget *form_;
};

// The class other programs know a form by: its Qt class name without
// namespaces ("TForm1").
std::string FormClassName(const QWidget &form)
{
    const std::string name = form.metaObject()->className();
    return name.substr(name.rfind(':') + 1);
}

} // namespace

void TApplication::SetTitle(std::string title)
{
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
    const HWND created = CreateMessageWindow({});
    // Other programs see the application window under the title.
    RegisterApplicationWindow(created, Title());
    std::lock_guard lock(mutex_);
    handle_ = created;
    return handle_;
}

HWND TApplication::AddForm(QWidget *form, WindowProc handler)
{
    const HWND handle = CreateMessageWindow(std::move(handler), form);
    if (form != nullptr) // a form is a top-level window owned by the application window
        RegisterTopLevelWindow(handle, FormClassName(*form), form->windowTitle().toStdString(), Handle());
    forms_.push_back({form, handle});
    if (forms_.size() == 1) {
        std::lock_guard lock(mutex_);
        mainFormHandle_ = handle;
    }
    return handle;
}

QWidget *TApplication::MainForm() const
{
    return forms_.empty() ? nullptr : forms_.front().widget;
}

HWND TApplication::MainFormHandle() const
{
    std::lock_guard lock(mutex_);
    return mainFormHandle_;
}

void TApplication::Run()
{
    if (!Terminated()) {
        if (QWidget *form = MainForm()) {
            // Closing the main form ends the program, whatever other windows
            // are still visible.
            QApplication::setQuitOnLastWindowClosed(false);
            form->installEventFilter(new MainFormCloseWatch(form));
            form->show();
        }
        QCoreApplication::exec();
    }
    Shutdown();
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

void TApplication::ProcessMessages()
{
    PumpMessages();
}

void TApplication::Shutdown()
{
    if (shutDown_)
        return;
    shutDown_ = true;
    while (!forms_.empty()) {
        const Form form = forms_.back();
        forms_.pop_back();
        DestroyWindow(form.handle);
        delete form.widget;
    }
    {
        std::lock_guard lock(mutex_);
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
    static TApplication application;
    return application;
}

} // namespace olvex::platform
