#include "platform/message_box.h"

namespace olvex::platform {

int MessageBox(HWND, const std::string &, const std::string &, UINT flags) { return DefaultMessageBoxAnswer(flags); }
MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter) { return {}; }
int DefaultMessageBoxAnswer(UINT) { return IDOK; }

MessageBoxRecorder::MessageBoxRecorder() {}
MessageBoxRecorder::~MessageBoxRecorder() {}
void MessageBoxRecorder::Answer(std::vector<int>) {}
void MessageBoxRecorder::WhileOpen(std::function<void(const MessageBoxRequest &)>) {}
std::vector<MessageBoxRequest> MessageBoxRecorder::Boxes() const { return {}; }
void MessageBoxRecorder::Clear() {}
int MessageBoxRecorder::Present(const MessageBoxRequest &) { return IDOK; }

} // namespace olvex::platform
