// The application object: title, forms, the message loop and shutdown.
//
// The program creates the QApplication first, then uses Application():
//   Application().SetTitle("Olvex Payer");
//   Application().AddForm(form1);   // the first form is the main form
//   Application().AddForm(form2);
//   Application().Run();            // returns after Terminate and shutdown
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/message_window.h"

class QWidget;

namespace olvex::platform {

class TApplication {
public:
    // The title: caption of error boxes raised at the handler boundary and of
    // the application window. Thread: any.
    void SetTitle(std::string title);
    std::string Title() const;

    // The application window: a hidden message window created on first use,
    // standing for the program (owner of the forms). Thread: GUI thread for
    // the first call, any thread afterwards.
    HWND Handle();

    // Takes ownership of `form` and gives it a message window (handler may be
    // empty) whose handle is returned; message boxes owned by that handle are
    // modal to the form. The first form added is the main form: Run shows it,
    // and closing it ends the message loop. Shutdown destroys the forms, last
    // added first: the form's window gets WM_DESTROY (the place for the
    // form's destroy-time work, inside the handler boundary), then the widget
    // is deleted.
    // Thread: GUI thread.
    HWND AddForm(QWidget *form, WindowProc handler = {});

    // The main form and its window handle (nullptr / 0 before the first
    // AddForm). Thread: MainForm on the GUI thread; MainFormHandle any thread.
    QWidget *MainForm() const;
    HWND MainFormHandle() const;

    // Shows the main form and runs the GUI thread's message loop until
    // Terminate (or the main form is closed), then runs Shutdown. Returns at
    // once, after Shutdown, when Terminate was called before.
    // Thread: GUI thread.
    void Run();

    // Ends the message loop: posts a quit message to the GUI thread. The loop
    // ends when the quit is taken from the queue, also when a nested
    // PumpMessages takes it. Thread: any.
    void Terminate();

    // True once Terminate was called or the main form closed. Thread: any.
    bool Terminated() const;

    // Dispatches pending messages of the calling thread (PumpMessages).
    void ProcessMessages();

    // Destroys the forms, last added first, then every message window still
    // alive on the GUI thread, newest first (the application window among
    // them); each gets WM_DESTROY. Exceptions in destroy handlers are handled
    // at the boundary. An object that owns a message window must destroy it
    // itself before it dies: a window left behind still gets WM_DESTROY here.
    // Runs once; later calls do nothing. Thread: GUI thread.
    void Shutdown();

    // Runs Shutdown and ends the process with `exitCode`. Thread: GUI thread.
    [[noreturn]] void Halt(int exitCode);

    // MessageBox owned by the main form. Thread: any (see message_box.h).
    int MessageBox(const std::string &text, const std::string &caption, UINT flags);

private:
    struct Form {
        QWidget *widget;
        HWND handle;
    };

    mutable std::mutex mutex_;
    std::string title_;
    HWND handle_ = 0;
    HWND mainFormHandle_ = 0;
    std::vector<Form> forms_; // GUI thread only
    bool terminated_ = false;
    bool shutDown_ = false; // GUI thread only
};

// The one application object of the process. Thread: any.
TApplication &Application();

} // namespace olvex::platform
