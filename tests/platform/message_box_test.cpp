/*
 * Tests the MessageBox layer: which answer the default button of a flags set gives, and how
 * MessageBoxRecorder records boxes and answers from its script. It also covers how a box asked for
 * on a worker thread is shown on the GUI thread while the worker waits. The last tests cover what
 * happens with no presenter, and the Qt dialog installed through SetMessageBoxPresenter. Answers
 * are values such as IDOK and IDNO, and the thread test treats 0 as not yet answered.
 */
#include "platform/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace olvex::platform;

TEST(MessageBox, DefaultAnswerIsTheDefaultButtonOfTheSet)
{
    struct Case {
        UINT flags;
        int answer;
    };
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_ICONERROR, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONWARNING, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_OK | MB_DEFBUTTON3, IDOK}, // no third button: the first one
    };
    for (const Case &c : cases)
        EXPECT_EQ(DefaultMessageBoxAnswer(c.flags), c.answer) << "flags " << c.flags;
}

TEST(MessageBox, TheRecorderRecordsAndAnswersFromItsScript)
{
    MessageBoxRecorder boxes;
    boxes.Answer({IDNO});
    // The single scripted answer, IDNO, goes to the first box.
    EXPECT_EQ(MessageBox(77, "Delete?", "Confirm", MB_YESNO | MB_ICONQUESTION), IDNO);
    // The script is used up, so this box gets the default button of MB_OKCANCEL, which is IDOK.
    EXPECT_EQ(MessageBox(0, "Write error : No Space", "Error", MB_OKCANCEL), IDOK);
    const auto shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 2u);
    // The owner value 77 is recorded exactly as passed.
    EXPECT_EQ(shown[0].owner, 77u);
    EXPECT_EQ(shown[0].text, "Delete?");
    EXPECT_EQ(shown[0].caption, "Confirm");
    EXPECT_EQ(shown[0].flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(shown[1].caption, "Error");
}

// A box asked for on another thread is shown on the GUI thread while the
// asking thread waits for the answer.
TEST(MessageBox, ABoxFromAnotherThreadIsShownOnTheGuiThread)
{
    MessageBoxRecorder boxes;
    boxes.Answer({IDCANCEL});
    std::atomic<bool> shownOnGuiThread{false};
    const auto gui = std::this_thread::get_id();
    // This callback runs while the box is open and notes whether it ran on the thread that started
    // the test.
    boxes.WhileOpen([&](const MessageBoxRequest &) { shownOnGuiThread = std::this_thread::get_id() == gui; });
    std::atomic<int> answer{0};
    std::thread asker([&] { answer = MessageBox(0, "Write error : No Space", "Error", MB_OKCANCEL); });
    // Pumping lets the GUI thread pick up the box; since answer IDs are nonzero, 0 means the asker
    // is still waiting.
    for (int round = 0; round < 2000 && answer == 0; ++round) {
        PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    asker.join();
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_TRUE(shownOnGuiThread);
}

// The real dialog: modal to the owner's widget, with the Windows buttons, and
// the GUI thread's timers keep ticking while it is open.
TEST(MessageBox, WithoutAPresenterTheBoxIsPrintedAndTheDefaultButtonAnswers)
{
    // With no recorder and no presenter set, the box goes to stderr as "caption: text".
    // MB_DEFBUTTON2 of MB_YESNO then answers IDNO.
    testing::internal::CaptureStderr();
    const int answer = MessageBox(0, "Stream error", "Error", MB_YESNO | MB_DEFBUTTON2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Stream error\n");
    EXPECT_EQ(answer, IDNO);
}

TEST(MessageBox, TheQtDialogShowsTheBoxAndTimersKeepRunning)
{
    // The previous presenter is restored at the end so that later tests keep the earlier
    // behaviour.
    const MessageBoxPresenter previous = SetMessageBoxPresenter(ShowMessageBoxDialog);
    QWidget owner;
    int ticks = 0;
    // The owner widget passed here is what the dialog must take as its parent.
    const HWND ownerWindow = CreateMessageWindow(
        [&](UINT msg, WPARAM, LPARAM) -> LRESULT {
            ticks += msg == WM_TIMER;
            return 0;
        },
        &owner);
    SetTimer(ownerWindow, 1, 10);
    QString seenText, seenTitle;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    QWidget *seenParent = nullptr;
    int buttons = 0;
    int ticksWhenOpened = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The tick count when the dialog is first seen is the baseline for the next check.
        if (ticksWhenOpened < 0)
            ticksWhenOpened = ticks;
        // Three more ticks while the modal dialog is up show that the window timer still runs.
        if (ticks < ticksWhenOpened + 3)
            return; // keep the box open until the window timer ticked a few times
        seenText = box->text();
        seenTitle = box->windowTitle();
        seenIcon = box->icon();
        seenParent = box->parentWidget();
        buttons = static_cast<int>(box->buttons().size());
        // Clicking No ends the dialog, and MessageBox must map that click to IDNO.
        box->button(QMessageBox::No)->click();
    });
    poll.start(5);
    const int answer = MessageBox(ownerWindow,
                                  "DirectX Ver 8 are not installed.\r\nSound effects except flanger are disabled.",
                                  "Warning", MB_YESNO | MB_ICONWARNING);
    DestroyWindow(ownerWindow);
    SetMessageBoxPresenter(previous);
    EXPECT_EQ(answer, IDNO);
    // The CR LF in the text becomes a plain LF in the dialog.
    EXPECT_EQ(seenText.toStdString(), "DirectX Ver 8 are not installed.\nSound effects except flanger are disabled.");
    EXPECT_EQ(seenTitle.toStdString(), "Warning");
    EXPECT_EQ(seenIcon, QMessageBox::Warning);
    EXPECT_EQ(seenParent, &owner);
    EXPECT_EQ(buttons, 2);
    EXPECT_GE(ticks, ticksWhenOpened + 3);
}
