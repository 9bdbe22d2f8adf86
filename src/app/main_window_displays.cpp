// MainWindow's displays: the timers that keep the status text, the title,
// the time labels and the position slider in step with the player, the
// end-of-track advance, and seeking with the position slider.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "app/display_texts.h"
#include "app/main_window.h"
#include "controls/slider_thumb.h"
#include "platform/handler_guard.h"

namespace olvex::app {

// Keeps the status text, the scrolling title, the time labels and the position slider in step with
// the player, and turns slider input into seeks. Each display timer tick runs UpdateDisplays: the
// status and title step, then the times, then the slider, then the end-of-track advance. Once
// nothing plays and no advance is due, the timer stops itself until WakeDisplays starts it again.
// Ruler presses, keys and wheel turns all become millisecond targets for commands.SeekTo, and
// FollowPlayerPosition then moves the slider to match. While tracking_ is set (from StartTracking
// until SeekToSlider), the player's position does not move the slider.
void MainWindow::ShowTitleOf(int index) { trackTitleLabel->SetCaption(TitleText(playlist->Entry(index).name)); }

void MainWindow::ShowCannotPlay(int index)
{
    trackTitleLabel->SetCaption(QStringLiteral("Cannot play ") + QString::fromStdString(playlist->Entry(index).name));
}

void MainWindow::SetStatusNote(const QString &note)
{
    statusNote_ = note;
    // While playing, the note is only stored, because the status shows the playing text; the first
    // tick after playback stops shows it through ShowStatusAndScrollTitle.
    if (player->PlayerMode() != engine::pmPlaying)
        statusLabel->SetCaption(note);
}

void MainWindow::WakeDisplays() { displayTimer->SetEnabled(true); }

void MainWindow::UpdateDisplays()
{
    ShowStatusAndScrollTitle();
    ShowTimes();
    FollowPlayerPosition();
    commands.AdvanceAtEndOfTrack();
    // Nothing will change until a command or the advance starts a track.
    if (player->PlayerMode() != engine::pmPlaying && !commands.AdvanceIsDue())
        displayTimer->SetEnabled(false);
}

void MainWindow::ShowStatusAndScrollTitle()
{
    if (player->PlayerMode() != engine::pmPlaying) {
        statusLabel->SetCaption(statusNote_);
        return;
    }
    statusLabel->SetCaption(QStringLiteral("Playing...."));
    // Each tick runs the caption through RotatedRight once, so the title scrolls one step per
    // tick.
    trackTitleLabel->SetCaption(RotatedRight(trackTitleLabel->Caption()));
    // This replaces the "Playing...." text set just above, so random play shows only its own text.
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
    // Only the stopped mode skips this, so every other mode still moves the slider.
    if (tracking_ || player->PlayerMode() == engine::pmStopped)
        return;
    const std::uint32_t length = player->GetPlayLength();
    if (length == 0) // no stream: nothing to follow
        return;
    // For example, position 90,000 ms of a 180,000 ms track with MaxValue 1000 gives 500. The
    // 64-bit product keeps position times MaxValue from overflowing.
    positionSlider->SetValue(
        static_cast<int>(static_cast<std::int64_t>(player->GetPosition()) * positionSlider->MaxValue() / length));
}

void MainWindow::StartTracking() { tracking_ = true; }

void MainWindow::SeekToSlider()
{
    // For example, value 250 of MaxValue 1000 on a 200,000 ms track gives 50,000 ms, truncated
    // toward zero.
    const std::int64_t scaled = static_cast<std::int64_t>(positionSlider->Value()) * player->GetPlayLength();
    commands.SeekTo(static_cast<std::uint32_t>(std::trunc(static_cast<double>(scaled) / positionSlider->MaxValue())));
    tracking_ = false;
}

void MainWindow::SeekToRulerPoint(int x)
{
    // The thumb's centre lands on the point.
    const int travel = positionSlider->RulerLength();
    if (travel <= 0)
        return;
    // For example, a 20-pixel thumb and x = 110 give offset 100; with travel 400 and a 200,000 ms
    // track that seeks to 50,000 ms. Points left of half a thumb clamp to 0.
    const int offset = std::clamp(x - positionSlider->Thumb()->width() / 2, 0, travel);
    commands.SeekTo(static_cast<std::uint32_t>(static_cast<std::int64_t>(player->GetPlayLength()) * offset / travel));
    FollowPlayerPosition();
}

bool MainWindow::SeekByKey(int key)
{
    constexpr std::int64_t Step = 5'000; // ms
    constexpr std::int64_t Page = 30'000;
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        SeekBy(-Step);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Up:
        SeekBy(Step);
        return true;
    case Qt::Key_PageDown:
        SeekBy(-Page);
        return true;
    case Qt::Key_PageUp:
        SeekBy(Page);
        return true;
    case Qt::Key_Home:
        commands.SeekTo(0);
        break;
    case Qt::Key_End:
        // Home and End break out to the FollowPlayerPosition below, whereas the arrow and page
        // cases get it through SeekBy.
        commands.SeekTo(player->GetPlayLength());
        break;
    default:
        return false;
    }
    FollowPlayerPosition();
    return true;
}

bool MainWindow::SeekBySliderInput(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Modified keys return false, so the slider handles them itself.
        if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
            return false;
        bool handled = false;
        platform::RunGuarded([&] { handled = SeekByKey(key->key()); });
        return handled;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        positionSlider->setFocus(Qt::MouseFocusReason);
        platform::RunGuarded([&] { SeekToRulerPoint(mouse->position().toPoint().x()); });
        return true;
    }
    case QEvent::Wheel: {
        // A notch (120) is a step of the arrow keys; touchpads send parts of one.
        const std::int64_t delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        // For example, one notch of 120 seeks 5,000 ms, a touchpad delta of 24 seeks 1,000 ms, and
        // negative deltas seek back. The event counts as handled even when the delta is zero.
        platform::RunGuarded([&] { SeekBy(delta * 5'000 / 120); });
        return true;
    }
    default:
        return false;
    }
}

void MainWindow::SeekBy(std::int64_t milliseconds)
{
    const std::int64_t length = player->GetPlayLength();
    commands.SeekTo(
        static_cast<std::uint32_t>(std::clamp<std::int64_t>(player->GetPosition() + milliseconds, 0, length)));
    FollowPlayerPosition();
}

} // namespace olvex::app
