// The application object's forms: adding them and running the program with
// its main form shown. Apart from application.cpp so that programs without
// forms do not need Qt Widgets.
#include <QApplication>
#include <QEvent>
#include <QMetaClassInfo>
#include <QWidget>

#include "platform/application.h"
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

// The class other programs know a form by: the form's "WindowClass" class
// information where it gives one, else its Qt class name without namespaces.
std::string FormClassName(const QWidget &form)
{
    const QMetaObject &meta = *form.metaObject();
    if (const int info = meta.indexOfClassInfo("WindowClass"); info >= 0)
        return meta.classInfo(info).value();
    const std::string name = meta.className();
    return name.substr(name.rfind(':') + 1);
}

} // namespace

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

void TApplication::Run()
{
    if (!Terminated()) {
        if (QWidget *form = MainForm()) {
            // Closing the main form ends the program, whatever other windows
            // are still visible.
            QApplication::setQuitOnLastWindowClosed(false);
            form->installEventFilter(new MainFormCloseWatch(form));
            if (showMainForm_)
                form->show();
        }
        QCoreApplication::exec();
    }
    Shutdown();
}

} // namespace olvex::platform
