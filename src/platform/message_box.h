// Modal message boxes with the Windows flag and result numbers, shown by a
// replaceable presenter: a modal Qt dialog in the program, a recorder in tests,
// standard error in programs without windows.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/message_window.h"

namespace olvex::platform {

// Buttons (low 4 bits of the flags).
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_RETRYCANCEL = 0x5;
inline constexpr UINT MB_TYPEMASK = 0xF;
// Icons (bits 4..7).
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONHAND = MB_ICONERROR;
inline constexpr UINT MB_ICONSTOP = MB_ICONERROR;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONEXCLAMATION = MB_ICONWARNING;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_ICONASTERISK = MB_ICONINFORMATION;
inline constexpr UINT MB_ICONMASK = 0xF0;
// Default button (bits 8..11).
inline constexpr UINT MB_DEFBUTTON1 = 0x000;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr UINT MB_DEFBUTTON3 = 0x200;
inline constexpr UINT MB_DEFMASK = 0xF00;

// Results.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

struct MessageBoxRequest {
    HWND owner = 0;
    std::string text;    // UTF-8; "\r\n" and "\n" both break lines
    std::string caption; // UTF-8
    UINT flags = MB_OK;
};

// A presenter shows one box and returns the pressed button's ID*. It is
// always called on the GUI thread, possibly nested (a box may be requested
// while another one is open).
using MessageBoxPresenter = std::function<int(const MessageBoxRequest &)>;

// Shows a modal box and returns the result (IDOK, IDYES, ...). The box is
// modal to the owner's widget when the owner has one. Timers and posted
// messages of the GUI thread keep being delivered while it is open.
// Thread: any. Off the GUI thread the request is queued to the GUI thread and
// the caller waits for the answer, so the GUI thread must be running its event
// loop or pumping messages (PumpMessages) meanwhile.
// Raises: nothing.
int MessageBox(HWND owner, const std::string &text, const std::string &caption, UINT flags);

// Replaces the presenter and returns the previous one. An empty presenter
// restores the default, which prints the box to standard error and answers
// the default button.
// Thread: any.
MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter);

// The presenter of programs with windows: a modal Qt dialog (without a
// QApplication it prints like the default). The only part of message boxes
// that needs Qt Widgets.
int ShowMessageBoxDialog(const MessageBoxRequest &request);

// The answer of the default button of `flags` (MB_DEFBUTTONn of the button
// set): what a user pressing Enter gets.
int DefaultMessageBoxAnswer(UINT flags);

// Records every box it is asked to show and answers from a script; once the
// script runs out it answers the default button. For tests of every folder.
// Thread: all members are safe from any thread.
class MessageBoxRecorder {
public:
    // Installs the recorder as the presenter; the destructor restores the
    // previous one.
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder &) = delete;
    MessageBoxRecorder &operator=(const MessageBoxRecorder &) = delete;

    // Queues answers for the next boxes, in order.
    void Answer(std::vector<int> answers);
    // Called while a box is "open" (after recording it, before answering), on
    // the GUI thread; lets a test act as the user would while the box shows.
    void WhileOpen(std::function<void(const MessageBoxRequest &)> action);

    std::vector<MessageBoxRequest> Boxes() const;
    void Clear();

private:
    int Present(const MessageBoxRequest &request);

    mutable std::mutex mutex_;
    std::vector<MessageBoxRequest> boxes_;
    std::deque<int> answers_;
    std::function<void(const MessageBoxRequest &)> whileOpen_;
    MessageBoxPresenter previous_;
};

} // namespace olvex::platform
