/*
 * Provides the player tests' shared helpers: fixture and file access, temporary and program
 * folders, a player session built in the program's start order, and waits that dispatch messages.
 * RememberBuildProgramDir must run before any ProgramFolder exists, because the ProgramFolder
 * constructor and destructor call BuildProgramDir, which throws while nothing was remembered. A
 * ProgramFolder points OLVEX_PROGRAM_DIR at itself for its lifetime and then points it back at the
 * build folder.
 */
#include "app_support.h"

#include <stdlib.h>

#include <QTest>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "app/timer.h"
#include "platform/handler_guard.h"
#include "platform/message_window.h"

namespace fs = std::filesystem;

namespace olvex::app::testing {

namespace {

std::string &BuildDir()
{
    // A function-local static keeps the remembered folder for the whole run; empty means nothing
    // was remembered.
    static std::string dir;
    return dir;
}

} // namespace

void RememberBuildProgramDir()
{
    const char *dir = std::getenv("OLVEX_PROGRAM_DIR");
    BuildDir() = dir ? dir : "";
}

std::string BuildProgramDir()
{
    // An OLVEX_PROGRAM_DIR that was set but empty counts as unset as well.
    if (BuildDir().empty())
        throw std::runtime_error("OLVEX_PROGRAM_DIR is not set");
    return BuildDir();
}

std::string Fixture(const std::string &name)
{
    const char *root = std::getenv("OLVEX_FIXTURES");
    // With OLVEX_FIXTURES unset, name "short.mp3" gives "fixtures/app/short.mp3", relative to the
    // working folder.
    return std::string(root ? root : "fixtures") + "/app/" + name;
}

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string &path, const std::string &bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string TempFolder::Path(const std::string &name) const
{
    const std::string root = dir_.path().toStdString();
    // An empty name gives the folder itself, with no trailing slash.
    return name.empty() ? root : root + "/" + name;
}

std::string TempFolder::Song(const std::string &name, const std::string &fixture) const
{
    const fs::path path = Path(name);
    fs::create_directories(path.parent_path());
    // Overwriting lets a test copy a fixture onto a name that already holds a song.
    fs::copy_file(Fixture(fixture), path, fs::copy_options::overwrite_existing);
    return path.string();
}

// Links, not copies: a copy would be a second instance of the library in the
// process.
ProgramFolder::ProgramFolder()
{
    // A library missing from the build folder is skipped, so it is absent from this folder too.
    for (const char *library : {"libbass.so", "libbasswma.so"}) {
        if (fs::exists(BuildProgramDir() + "/" + library))
            fs::create_symlink(BuildProgramDir() + "/" + library, Path(library));
    }
    ::setenv("OLVEX_PROGRAM_DIR", Path().c_str(), 1);
}

ProgramFolder::~ProgramFolder() { ::setenv("OLVEX_PROGRAM_DIR", BuildProgramDir().c_str(), 1); }

void ProgramFolder::WriteOptions(const std::string &name, const std::string &bytes) const
{
    fs::create_directories(Path("options"));
    WriteFile(Options(name), bytes);
}

PlayerSession::PlayerSession(std::vector<std::string> parameters, const std::function<void(TForm1 &)> &prepare)
{
    // Order matters: prepare sees TForm1 before its create event, and ScanWindow is set before
    // TForm2's create event runs.
    form1_ = new TForm1(std::move(parameters));
    if (prepare)
        prepare(*form1_);
    platform::RunGuarded([this] { form1_->FormCreate(); });
    form2_ = new TForm2(*form1_);
    form1_->ScanWindow = form2_;
    platform::RunGuarded([this] { form2_->FormCreate(); });
    form1_->show();
}

PlayerSession::~PlayerSession() { End(); }

void PlayerSession::End()
{
    // Makes End safe to repeat, so the destructor after an explicit End does nothing.
    if (form1_ == nullptr)
        return;
    // TForm2 is freed before TForm1's destroy event and its own deletion.
    delete form2_;
    form2_ = nullptr;
    platform::RunGuarded([this] { form1_->FormDestroy(); });
    delete form1_;
    form1_ = nullptr;
}

void ClickEntry(TForm1 &form, int index)
{
    QListWidgetItem *entry = form.list->item(index);
    // On failure this fatal assertion returns from ClickEntry only, so no click happens.
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(form.list->viewport(), Qt::LeftButton, {}, form.list->visualItemRect(entry).center());
}

MenuWatch::MenuWatch(QMenu *menu) : menu_(menu) { menu_->installEventFilter(this); }

bool MenuWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == menu_ && event->type() == QEvent::Show) {
        ++shows_;
        position_ = menu_->pos();
        // Hiding on a zero-delay timer lets the Show event finish; the menu closes on the next
        // pump. Returning false lets the menu still handle the event.
        QTimer::singleShot(0, menu_, [menu = menu_] { menu->hide(); });
    }
    return false;
}

bool PumpUntil(const std::function<bool()> &done, int rounds)
{
    // Each round pumps, checks, then sleeps 5 ms, so 6000 rounds wait at least 30 s; the check
    // after the loop catches a change during the last sleep.
    for (int i = 0; i < rounds; ++i) {
        platform::PumpMessages();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

void WaitOut(std::uint32_t milliseconds)
{
    bool ticked = false;
    TTimer probe(milliseconds, true, [&] { ticked = true; });
    // Fails the test when the probe has not ticked within PumpUntil's default rounds.
    ASSERT_TRUE(PumpUntil([&] { return ticked; }));
}

TForm1 &PlayerTest::Start(std::vector<std::string> parameters)
{
    session_ = std::make_unique<PlayerSession>(std::move(parameters));
    return session_->Form1();
}

void PlayerTest::End() { session_.reset(); }

std::vector<std::string> PlayerTest::Names() const
{
    std::vector<std::string> names;
    for (int i = 0; i < Form().list->Count(); ++i)
        names.push_back(Form().list->Item(i));
    return names;
}

std::vector<std::string> PlayerTest::Paths() const { return Form().L->Paths(); }

std::vector<std::string> PlayerTest::BoxTexts() const
{
    std::vector<std::string> texts;
    for (const platform::MessageBoxRequest &box : boxes_.Boxes())
        texts.push_back(box.text);
    return texts;
}

} // namespace olvex::app::testing
