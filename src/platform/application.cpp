#include "platform/application.h"

#include <cstdlib>

#include "platform/message_box.h"
#include "platform/window_directory.h"

namespace olvex::platform {

void TApplication::SetTitle(std::string title)
{
    HWND handle;
    {
        std::lock_guard lock(mutex_);
        title_ = std::move(title);
        handle = handle_;
    }
    if (handle != 0)
        SetTopLevelWindowText(handle, Title());
}
std::string TApplication::Title() const { std::lock_guard lock(mutex_); return title_; }
HWND TApplication::Handle()
{
    if (handle_ == 0) {
        handle_ = CreateMessageWindow({});
        // Other programs see the application window under the title.
        RegisterApplicationWindow(handle_, Title());
    }
    return handle_;
}
HWND TApplication::AddForm(QWidget *, WindowProc) { return 0; }
QWidget *TApplication::MainForm() const { return nullptr; }
HWND TApplication::MainFormHandle() const { return mainFormHandle_; }
void TApplication::Run() {}
void TApplication::Terminate() {}
bool TApplication::Terminated() const { return terminated_; }
void TApplication::ProcessMessages() { PumpMessages(); }
void TApplication::Shutdown() {}
void TApplication::Halt(int exitCode) { Shutdown(); std::exit(exitCode); }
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
