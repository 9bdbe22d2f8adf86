// MainWindow's displays: the timers that keep the status text, the title,
// the time labels and the position slider in step with the player, the
// end-of-track advance, and seeking with the position slider.
#include <cmath>

#include "app/display_texts.h"
#include "app/main_window.h"

namespace olvex::app {

void MainWindow::ShowTitleOfSelected()
{
    trackTitleLabel->SetCaption(TitleText(playlistView->Item(playlist->Selected())));
}

void MainWindow::ShowStatusAndScrollTitle()
{
    if (player->PlayerMode() != engine::pmPlaying) {
        statusLabel->SetCaption(QString());
        return;
    }
    statusLabel->SetCaption(QStringLiteral("Playing...."));
    trackTitleLabel->SetCaption(RotatedRight(trackTitleLabel->Caption()));
    if (commands.RandomPlay())
        statusLabel->SetCaption(QStringLiteral("Playing Random"));
}

void MainWindow::ShowTimes()
{
    if (player->PlayerMode() != engine::pmPlaying) {
        positionLabel->SetCaption(QString());
        lengthLabel->SetCaption(QString());
        return;
    }
    positionLabel->SetCaption(MinutesSeconds(player->GetPosition()));
    lengthLabel->SetCaption(MinutesSeconds(player->GetPlayLength()));
}

void MainWindow::FollowPlayerPosition()
{
    if (tracking_ || player->PlayerMode() == engine::pmStopped)
        return;
    const std::uint32_t length = player->GetPlayLength();
    if (length == 0) // no stream: nothing to follow
        return;
    positionSlider->SetValue(
        static_cast<int>(static_cast<std::int64_t>(player->GetPosition()) * positionSlider->MaxValue() / length));
}

void MainWindow::AdvanceAtEndOfTrack()
{
    // While an open shows its error box the advance waits, so a run of
    // unplayable files shows one box at a time. Without a selection (an
    // empty list among them) there is nothing to advance from, and Next
    // would only open the add menu, again every second.
    if (commands.WaitingForUser() > 0 || playlist->Selected() < 0)
        return;
    if (player->GetPosition() == player->GetPlayLength())
        commands.Next();
}

void MainWindow::StartTracking() { tracking_ = true; }

void MainWindow::SeekToSlider()
{
    const std::int64_t scaled = static_cast<std::int64_t>(positionSlider->Value()) * player->GetPlayLength();
    commands.SeekTo(static_cast<std::uint32_t>(std::trunc(static_cast<double>(scaled) / positionSlider->MaxValue())));
    tracking_ = false;
}

void MainWindow::OnPositionSliderMouseDown()
{
    if (player->PlayerMode() == engine::pmStopped)
        positionSlider->SetValue(0);
}

} // namespace olvex::app
