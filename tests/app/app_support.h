// Shared helpers of the player window's tests: program folders, song folders,
// the player started as the program starts it, and waiting on the message
// loop.
#pragma once

#include <QMenu>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/form1.h"
#include "app/form2.h"
#include "platform/message_box.h"

namespace olvex::app::testing {

// The build's program folder, as CTest passes it, before any test points
// OLVEX_PROGRAM_DIR elsewhere.
void RememberBuildProgramDir();
std::string BuildProgramDir();

// A file of the build-time fixtures (fixtures/app).
std::string Fixture(const std::string &name);

std::string ReadFile(const std::string &path);
void WriteFile(const std::string &path, const std::string &bytes);

// A fresh temporary folder, removed afterwards.
class TempFolder {
public:
    std::string Path(const std::string &name = {}) const;
    // Copies a fixture to `name` (subfolders are made) and returns its path.
    std::string Song(const std::string &name, const std::string &fixture = "short.mp3") const;

private:
    QTemporaryDir dir_;
};

// A program folder for one test, with the audio library and its add-on
// linked from the build's; OLVEX_PROGRAM_DIR names it while it lives.
class ProgramFolder : public TempFolder {
public:
    ProgramFolder();
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder &) = delete;
    ProgramFolder &operator=(const ProgramFolder &) = delete;

    std::string Options(const std::string &name) const { return Path("options/" + name); }
    // Writes a file of the options folder, making the folder.
    void WriteOptions(const std::string &name, const std::string &bytes) const;
};

// The player as the program starts it: TForm1 and its create event, then
// TForm2 and its create event (each inside the handler boundary), then the
// main window shown. `prepare` sees TForm1 before its create event. End
// runs the destroy-time save and frees both windows, as the program's
// shutdown does.
class PlayerSession {
public:
    explicit PlayerSession(std::vector<std::string> parameters = {}, const std::function<void(TForm1 &)> &prepare = {});
    ~PlayerSession();
    PlayerSession(const PlayerSession &) = delete;
    PlayerSession &operator=(const PlayerSession &) = delete;

    TForm1 &Form1() const { return *form1_; }
    TForm2 &Form2() const { return *form2_; }
    void End();

private:
    TForm1 *form1_ = nullptr;
    TForm2 *form2_ = nullptr;
};

// Clicks entry `index` of the display list, as the user selects it.
void ClickEntry(TForm1 &form, int index);

// Watches a pop-up menu: counts its showings, notes where it appeared and
// closes it at once, as a user dismissing it would (an open menu waits for
// the user).
class MenuWatch : public QObject {
public:
    explicit MenuWatch(QMenu *menu);
    int Shows() const { return shows_; }
    QPoint Position() const { return position_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMenu *menu_;
    int shows_ = 0;
    QPoint position_;
};

// Dispatches messages until `done` holds; false after a generous number of
// rounds (a hang guard, never a timing assertion).
bool PumpUntil(const std::function<bool()> &done, int rounds = 6000);
// Dispatches messages until a timer of `milliseconds` started now has
// ticked: a timer of that interval or shorter running meanwhile has ticked
// by then.
void WaitOut(std::uint32_t milliseconds);

// A test with a message box recorder (no box ever blocks), its own program
// folder, a folder for songs, and the player once Start has run.
class PlayerTest : public ::testing::Test {
protected:
    TForm1 &Start(std::vector<std::string> parameters = {});
    // Ends the running session (the destroy-time save).
    void End();
    TForm1 &Form() const { return session_->Form1(); }
    // The display list's entries and the path list's entries.
    std::vector<std::string> Names() const;
    std::vector<std::string> Paths() const;
    // The texts of the boxes shown so far.
    std::vector<std::string> BoxTexts() const;

    platform::MessageBoxRecorder boxes_;
    ProgramFolder program_;
    TempFolder songs_;
    std::unique_ptr<PlayerSession> session_;
};

} // namespace olvex::app::testing
