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
    if (BuildDir().empty())
        throw std::runtime_error("OLVEX_PROGRAM_DIR is not set");
    return BuildDir();
}

std::string Fixture(const std::string &name)
{
    const char *root = std::getenv("OLVEX_FIXTURES");
    return std::string(root ? root : "fixtures") + "/app/" + name;
}

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string &path, const std::string &bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string TempFolder::Path(const std::string &name) const
{
    const std::string root = dir_.path().toStdString();
    return name.empty() ? root : root + "/" + name;
}

std::string TempFolder::Song(const std::string &name, const std::string &fixture) const
{
    const fs::path path = Path(name);
    fs::create_directories(path.parent_path());
    fs::copy_file(Fixture(fixture), path, fs::copy_options::overwrite_existing);
    return path.string();
}

// Links, not copies: a copy would be a second instance of the library in the
// process.
ProgramFolder::ProgramFolder()
{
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

PlayerSession::PlayerSession(std::vector<std::string> parameters, const std::function<void(MainWindow &)> &prepare)
{
    window_ = new MainWindow(std::move(parameters));
    if (prepare)
        prepare(*window_);
    platform::RunGuarded([this] { window_->StartUp(); });
    scan_ = new ScanWindow(window_->commands);
    window_->scanWindow = scan_;
    platform::RunGuarded([this] { window_->RestorePlaylist(); });
    window_->show();
}

PlayerSession::~PlayerSession() { End(); }

void PlayerSession::End()
{
    if (window_ == nullptr)
        return;
    delete scan_;
    scan_ = nullptr;
    platform::RunGuarded([this] { window_->SaveOnDestroy(); });
    delete window_;
    window_ = nullptr;
}

void ClickEntry(MainWindow &form, int index)
{
    QListWidgetItem *entry = form.playlistView->item(index);
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(form.playlistView->viewport(), Qt::LeftButton, {},
                      form.playlistView->visualItemRect(entry).center());
}

MenuWatch::MenuWatch(QMenu *menu) : menu_(menu) { menu_->installEventFilter(this); }

bool MenuWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == menu_ && event->type() == QEvent::Show) {
        ++shows_;
        position_ = menu_->pos();
        QTimer::singleShot(0, menu_, [menu = menu_] { menu->hide(); });
    }
    return false;
}

bool PumpUntil(const std::function<bool()> &done, int rounds)
{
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
    ASSERT_TRUE(PumpUntil([&] { return ticked; }));
}

MainWindow &PlayerTest::Start(std::vector<std::string> parameters)
{
    session_ = std::make_unique<PlayerSession>(std::move(parameters));
    return session_->Window();
}

MainWindow &PlayerTest::StartWith(const std::vector<std::string> &entries)
{
    MainWindow &window = Start();
    window.commands.AddFiles(entries);
    return window;
}

void PlayerTest::End() { session_.reset(); }

std::vector<std::string> PlayerTest::Names() const { return Form().playlist->Names(); }

std::vector<std::string> PlayerTest::Paths() const { return Form().playlist->Paths(); }

std::vector<std::string> PlayerTest::BoxTexts() const
{
    std::vector<std::string> texts;
    for (const platform::MessageBoxRequest &box : boxes_.Boxes())
        texts.push_back(box.text);
    return texts;
}

} // namespace olvex::app::testing
