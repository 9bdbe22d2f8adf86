// The message box as a modal Qt dialog: the presenter of programs with
// windows. Apart from message_box.cpp so that programs without windows do not
// need Qt Widgets.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/message_box.h"
#include "platform/message_box_detail.h"

namespace olvex::platform {

namespace {

QMessageBox::StandardButton QtButton(int id)
{
    switch (id) {
    case IDCANCEL:
        return QMessageBox::Cancel;
    case IDABORT:
        return QMessageBox::Abort;
    case IDRETRY:
        return QMessageBox::Retry;
    case IDIGNORE:
        return QMessageBox::Ignore;
    case IDYES:
        return QMessageBox::Yes;
    case IDNO:
        return QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon QtIcon(UINT flags)
{
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

QString DisplayText(const std::string &text)
{
    return QString::fromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

int ShowMessageBoxDialog(const MessageBoxRequest &request)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return detail::PrintMessageBox(request);
    QMessageBox box(QtIcon(request.flags), DisplayText(request.caption), DisplayText(request.text),
                    QMessageBox::NoButton, WindowWidget(request.owner));
    const detail::ButtonSet buttons = detail::ButtonsOf(request.flags);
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

} // namespace olvex::platform
