#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <array>
#include <cstdio>
#include <future>

#include "platform/thread_queue.h"

namespace olvex::platform {

namespace {

struct ButtonSet {
    std::array<int, 3> ids;
    int count;
};

ButtonSet ButtonsOf(UINT flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, IDCANCEL}, 2};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, IDRETRY, IDIGNORE}, 3};
    case MB_YESNOCANCEL: return {{IDYES, IDNO, IDCANCEL}, 3};
    case MB_YESNO: return {{IDYES, IDNO}, 2};
    case MB_RETRYCANCEL: return {{IDRETRY, IDCANCEL}, 2};
    default: return {{IDOK}, 1};
    }
}

QMessageBox::StandardButton QtButton(int id)
{
    switch (id) {
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    default: return QMessageBox::Ok;
    }
}

QMessageBox::Icon QtIcon(UINT flags)
{
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QString DisplayText(const std::string &text)
{
    return QString::fromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

int ShowQtBox(const MessageBoxRequest &request)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
        return DefaultMessageBoxAnswer(request.flags);
    }
    QMessageBox box(QtIcon(request.flags), DisplayText(request.caption), DisplayText(request.text),
                    QMessageBox::NoButton, WindowWidget(request.owner));
    const ButtonSet buttons = ButtonsOf(request.flags);
    for (int i = 0; i < buttons.count; ++i)
        box.addButton(QtButton(buttons.ids[i]));
    box.setDefaultButton(QtButton(DefaultMessageBoxAnswer(request.flags)));
    box.exec();
    for (int i = 0; i < buttons.count; ++i) {
        if (box.clickedButton() == box.button(QtButton(buttons.ids[i])))
            return buttons.ids[i];
    }
    // Closed without a button: what Escape means for this button set.
    return buttons.count == 1 ? buttons.ids[0] : IDCANCEL;
}

std::mutex presenterMutex;
MessageBoxPresenter presenter; // guarded by presenterMutex; empty: the Qt box

int Present(const MessageBoxRequest &request) noexcept
{
    MessageBoxPresenter current;
    {
        std::lock_guard lock(presenterMutex);
        current = presenter;
    }
    try {
        return current ? current(request) : ShowQtBox(request);
    } catch (...) {
        return DefaultMessageBoxAnswer(request.flags);
    }
}

} // namespace

int DefaultMessageBoxAnswer(UINT flags)
{
    const ButtonSet buttons = ButtonsOf(flags);
    const int index = static_cast<int>((flags & MB_DEFMASK) >> 8);
    return buttons.ids[index < buttons.count ? index : 0];
}

int MessageBox(HWND owner, const std::string &text, const std::string &caption, UINT flags)
{
    MessageBoxRequest request{owner, text, caption, flags};
    if (detail::IsGuiThread() || !QCoreApplication::instance())
        return Present(request);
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

MessageBoxRecorder::~MessageBoxRecorder()
{
    SetMessageBoxPresenter(std::move(previous_));
}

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
    if (whileOpen)
        whileOpen(request);
    return answer;
}

} // namespace olvex::platform
