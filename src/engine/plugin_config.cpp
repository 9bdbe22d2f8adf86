// The plug-in configuration dialog of the player. Apart from the rest of the
// player so that programs that never show it do not need Qt Widgets.
#include <QApplication>

#include "engine/audio_player.h"
#include "plugins/plugin_config_form.h"

namespace olvex::engine {

void TAudioPlayer::ShowPluginConfig()
{
    if (!pluginHost_ || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    if (!pluginForm_)
        pluginForm_ = std::make_unique<plugins::TPluginConfigForm>();
    pluginForm_->show();
    pluginForm_->raise();
    pluginForm_->activateWindow();
}

} // namespace olvex::engine
