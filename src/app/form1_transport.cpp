// TForm1's transport: the commands behind the hidden buttons, the play
// modes, the timers that keep the displays in step with the player, seeking
// and volume.
#include "app/form1.h"

#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "app/display_texts.h"
#include "app/wait_scope.h"
#include "platform/application.h"
#include "platform/message_box.h"

namespace olvex::app {

namespace {

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

} // namespace

bool TForm1::OpenSelectedPath()
{
    const WaitScope waiting(waitingForUser_);
    const int index = L->ItemIndex();
    if (index < 0) {
        // Restored list files of different lengths leave display entries
        // without a path.
        platform::Application().MessageBox("The playlist holds no file for the entry \"" +
                                               list->Item(list->ItemIndex()) + "\".",
                                           "Error", platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    B->Open(L->Path(index));
    return true;
}

void TForm1::ShowTitleOfSelected() { inf->SetCaption(TitleText(list->Item(list->ItemIndex()))); }

void TForm1::PlaySelected()
{
    L->SetItemIndex(list->ItemIndex());
    if (!OpenSelectedPath())
        return;
    B->Play();
    ShowTitleOfSelected();
}

void TForm1::plClick()
{
    if (B->PlayerMode() == engine::pmPaused) {
        B->SetPaused(false);
        return;
    }
    if (list->ItemIndex() < 0) {
        PopupAtCursor(*pad);
        return;
    }
    if (B->PlayerReady() && !OpenSelectedPath())
        return;
    // Also when the player is not ready: it then has nothing to play.
    B->Play();
    rt->SetEnabled(true);
    te->SetEnabled(true);
    ShowTitleOfSelected();
}

void TForm1::ListDblClick() { pl->click(); }

void TForm1::Edit1KeyDown(int &Key)
{
    if (IsEnter(Key))
        plClick();
}

void TForm1::paClick()
{
    // A resume request while not paused is ignored by the player.
    B->SetPaused(B->PlayerMode() == engine::pmPlaying);
}

void TForm1::sClick() { B->Stop(); }

// Next and Previous move one entry and open it once, wrapping round the
// list's ends; with random play both draw any entry.
void TForm1::nClick() { StepSelection(+1); }

void TForm1::pClick() { StepSelection(-1); }

void TForm1::StepSelection(int step)
{
    const int count = list->Count();
    const int index = list->ItemIndex();
    if (index < 0) {
        plClick();
        return;
    }
    list->SetItemIndex(r->isChecked() ? static_cast<int>(random_.Random(static_cast<std::uint32_t>(count)))
                                      : (index + step + count) % count);
    PlaySelected();
}

void TForm1::Image2Click() { pl->click(); }

void TForm1::Image3Click() { pa->click(); }

void TForm1::Image4Click() { s->click(); }

void TForm1::Image5Click() { p->click(); }

void TForm1::Image6Click() { n->click(); }

void TForm1::Image13Click()
{
    if (r->isChecked()) {
        r->setChecked(false);
        ran->SetCaption(QStringLiteral("Playing...."));
    } else {
        r->setChecked(true);
        ran->SetCaption(QStringLiteral("Playing random"));
    }
}

void TForm1::posiStartTracking() { Tracking = true; }

void TForm1::posiStopTracking()
{
    const std::int64_t scaled = static_cast<std::int64_t>(posi->Value()) * B->GetPlayLength();
    B->SetPosition(static_cast<std::uint32_t>(std::trunc(static_cast<double>(scaled) / posi->MaxValue())));
    Tracking = false;
}

void TForm1::posiMouseDown()
{
    if (B->PlayerMode() == engine::pmStopped)
        posi->SetValue(0);
}

void TForm1::volChange() { B->SetVolume(vol->Value()); }

void TForm1::tTimer()
{
    if (B->PlayerMode() != engine::pmPlaying) {
        ran->SetCaption(QString());
        return;
    }
    ran->SetCaption(QStringLiteral("Playing...."));
    inf->SetCaption(RotatedRight(inf->Caption()));
    if (r->isChecked())
        ran->SetCaption(QStringLiteral("Playing Random"));
}

void TForm1::infTTimer()
{
    if (B->PlayerMode() != engine::pmPlaying) {
        post->SetCaption(QString());
        endt->SetCaption(QString());
        return;
    }
    post->SetCaption(MinutesSeconds(B->GetPosition()));
    endt->SetCaption(MinutesSeconds(B->GetPlayLength()));
}

void TForm1::teTimer()
{
    if (Tracking || B->PlayerMode() == engine::pmStopped)
        return;
    const std::uint32_t length = B->GetPlayLength();
    if (length == 0) // no stream: nothing to follow
        return;
    posi->SetValue(static_cast<int>(static_cast<std::int64_t>(B->GetPosition()) * posi->MaxValue() / length));
}

void TForm1::rtTimer()
{
    // While an open shows its error box the advance waits, so a run of
    // unplayable files shows one box at a time. Without a selection (an
    // empty list among them) there is nothing to advance from, and Next
    // would only open the add menu, again every second.
    if (waitingForUser_ > 0 || list->ItemIndex() < 0)
        return;
    if (B->GetPosition() == B->GetPlayLength())
        n->click();
}

} // namespace olvex::app
