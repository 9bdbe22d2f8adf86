#include "platform/application.h"

#include <cstdlib>

#include "platform/message_box.h"

namespace olvex::platform {

void TApplication::SetTitle(std::string title) { std::lock_guard lock(mutex_); title_ = std::move(title); }
std::string TApplication::Title() const { std::lock_guard lock(mutex_); return title_; }
HWND TApplication::Handle() { return handle_; }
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
