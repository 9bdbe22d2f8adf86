// TForm1 at start-up and shutdown: the saved settings, the single-instance
// test, the command line's files, the exit step and the destroy-time save.
#include "app/form1.h"

#include <QListWidget>
#include <QWindow>

#include "app/file_names.h"
#include "app/single_instance.h"
#include "app/state_files.h"
#include "platform/application.h"
#include "platform/handler_guard.h"
#include "platform/ini_file.h"
#include "platform/list_file.h"
#include "platform/registry.h"

namespace olvex::app {

void TForm1::FormCreate()
{
    // The form's background brush is the background picture.
    QPalette colours = palette();
    colours.setBrush(QPalette::Window, QBrush(Image14->Picture()));
    setPalette(colours);
    setAutoFillBackground(true);
    setAcceptDrops(true);
    // The desktop's taskbar names the program by its title, not by the
    // form's caption.
    winId();
    windowHandle()->setTitle(QString::fromStdString(platform::Application().Title()));
    AppShowHint();
    B->SetVolume(20);
    ReadSettings();
    if (AnotherInstanceRuns()) {
        // The program ends here: it creates nothing more, and its message
        // loop returns at once into the shutdown (the destroy-time save).
        platform::Application().Terminate();
        return;
    }
    AddCommandLineFiles();
}

void TForm1::ReadSettings()
{
    const platform::IniFile ini(OptionsFile("Ini.ini"));
    move(ini.ReadInteger("Position", "X", 444), pos().y());
    move(pos().x(), ini.ReadInteger("Position", "Y", 286));
    // No stream is open yet, so the player ignores this seek.
    B->SetPosition(static_cast<std::uint32_t>(ini.ReadInteger("player", "pos", 0)));
    // The slider clamps the value and reports only a change from its 0.
    vol->SetValue(ini.ReadInteger("player", "mode", 15));
}

void TForm1::AddCommandLineFiles()
{
    for (const std::string &parameter : parameters_) {
        if (FileExtension(parameter) == ".mp3")
            AppendEntry(parameter);
    }
}

void TForm1::FormDestroy()
{
    const char *playing = B->PlayerMode() == engine::pmPlaying ? "1" : "0";
    CreateOptionsFolder();
    platform::IniFile ini(OptionsFile("Ini.ini"));
    ini.WriteInteger("Position", "X", pos().x());
    ini.WriteInteger("Position", "Y", pos().y());
    ini.WriteInteger("player", "pos", static_cast<std::int32_t>(B->GetPosition()));
    ini.WriteInteger("player", "mode", vol->Value());
    platform::IniFile listIni(OptionsFile("List.ini"));
    listIni.WriteString("pllist", "taglist", "a");
    listIni.WriteString("pllist", "filelist", "b");
    listIni.WriteString("player", "bassPos", playing);
}

void TForm1::Image10Click() { tr->SetEnabled(true); }

void TForm1::trTimer()
{
    // One attempt: a failed save is shown and the program still ends, rather
    // than retrying (and failing) every 300 ms.
    tr->SetEnabled(false);
    platform::RunGuarded([this] {
        platform::Registry registry(platform::RootKey::HKEY_LOCAL_MACHINE);
        registry.CreateKey("software\\OlvexPlayer");
        registry.OpenKey("software\\OlvexPlayer", true);
        registry.WriteString("OlvexPlayer", "OpeN");
        registry.CloseKey();

        std::vector<std::string> names;
        for (int i = 0; i < list->Count(); ++i)
            names.push_back(list->Item(i));
        CreateOptionsFolder();
        platform::SaveListFile(OptionsFile("1.txt"), names);
        platform::SaveListFile(OptionsFile("2.txt"), L->Paths());
        platform::IniFile(OptionsFile("List.ini")).WriteInteger("pllist", "pos", list->ItemIndex());
    });
    platform::Application().Terminate();
}

} // namespace olvex::app
