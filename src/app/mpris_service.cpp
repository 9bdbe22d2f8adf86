/*
 * Exports the main window's player on the session bus through two adaptors, one per MPRIS
 * interface, which forward each property read and method call to the service. Requests pass the
 * Controllable and Can checks before reaching the window's command surface. Once registered,
 * AnnounceChanges runs whenever the event loop is about to block. It snapshots MprisFacts, and
 * only when the snapshot differs does it rebuild the property map and signal the entries that
 * differ from announced_. TrackId keeps mutable state so that a new channel handle yields a new
 * id, and SetPosition checks callers against that id.
 */
#include "app/mpris_service.h"

#include <QAbstractEventDispatcher>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/file_names.h"
#include "app/main_window.h"
#include "platform/application.h"
#include "plugins/plugin_host.h"

namespace olvex::app {

namespace {

// If another process already holds this name, registration fails and the service stays
// unregistered.
const QString ServiceName = QStringLiteral("org.mpris.MediaPlayer2.olvex");
const QString ObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// MPRIS times are microseconds and the player's are milliseconds, so a length of 183000 ms is
// reported as 183000000.
constexpr qlonglong MicrosecondsPerMillisecond = 1000;

// Decodes using the string's own size rather than stopping at a NUL byte.
QString Text(const std::string &utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// A file name is bytes: the URL keeps each one that is not plain ASCII as
// its percent code, so a name that is not UTF-8 comes back byte for byte.
QString FileUrl(const std::string &path)
{
    return QStringLiteral("file://") +
        QString::fromLatin1(QByteArray::fromStdString(path).toPercentEncoding("/!$&'()*+,;=:@~"));
}

// The path a file URL names, byte for byte; nothing for another scheme or
// another machine's file.
std::optional<std::string> LocalFileOf(const QString &uri)
{
    const QUrl url(uri);
    if (!url.isValid() || url.scheme() != QStringLiteral("file"))
        return std::nullopt;
    if (!url.host().isEmpty() && url.host() != QStringLiteral("localhost"))
        return std::nullopt;
    const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (path.isEmpty())
        return std::nullopt;
    return path.toStdString();
}

} // namespace

MprisService::MprisService(MainWindow &window, QDBusConnection bus) : window_(window), bus_(std::move(bus))
{
    // Both adaptors take the service as their Qt parent and are destroyed with it; they must exist
    // before registerObject, because ExportAdaptors exports only adaptors present at that moment.
    new MprisRootAdaptor(*this);
    new MprisPlayerAdaptor(*this);
    // The hook is set even when the bus is unavailable, so Seeked is emitted regardless of
    // registration.
    window_.commands.OnSeek = [this] { emit Seeked(Position()); };
    if (!bus_.isConnected())
        return;
    if (!bus_.registerObject(ObjectPath, this, QDBusConnection::ExportAdaptors))
        return;
    if (!bus_.registerService(ServiceName)) {
        // The object is released so that a failed name claim leaves nothing half-registered on the
        // bus.
        bus_.unregisterObject(ObjectPath);
        return;
    }
    registered_ = true;
    // Baselines taken at registration, so the first AnnounceChanges signals only real changes.
    facts_ = ReadFacts();
    announced_ = PlayerProperties();
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &MprisService::AnnounceChanges);
}

MprisService::~MprisService()
{
    // The hook captures this, so it is cleared before the service goes away.
    window_.commands.OnSeek = nullptr;
    if (!registered_)
        return;
    bus_.unregisterService(ServiceName);
    bus_.unregisterObject(ObjectPath);
}

// Every input the announced properties derive from must be read here; a property depending on
// anything else would change without being announced.
MprisFacts MprisService::ReadFacts() const
{
    engine::TAudioPlayer &player = *window_.player;
    MprisFacts facts;
    facts.mode = player.PlayerMode();
    facts.channelKind = player.ChannelKind();
    facts.channel = player.ChannelHandle();
    facts.length = player.GetPlayLength();
    facts.volume = window_.volumeSlider->Value();
    facts.randomPlay = window_.commands.RandomPlay();
    facts.selection = window_.playlist->Selected() >= 0;
    facts.selectionPlayable = SelectionPlayable();
    return facts;
}

void MprisService::AnnounceChanges()
{
    // Cheap when nothing changed, which is the common case: this runs each
    // time the event loop is about to wait.
    const MprisFacts facts = ReadFacts();
    if (facts == facts_)
        return;
    facts_ = facts;
    const QVariantMap properties = PlayerProperties();
    QVariantMap changed;
    // Different facts can still give equal properties: a switch from pmIdle to another mode that
    // is neither playing nor paused leaves PlaybackStatus at "Stopped", so only the entries whose
    // values differ are sent.
    for (auto property = properties.cbegin(); property != properties.cend(); ++property) {
        if (announced_.value(property.key()) != property.value())
            changed.insert(property.key(), property.value());
    }
    // The whole map is kept, so the next comparison is against what listeners last received.
    announced_ = properties;
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(ObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // Arguments: the interface, the changed values in full, and an empty list of invalidated
    // names.
    signal << PlayerInterface << changed << QStringList();
    bus_.send(signal);
}

// Every property of the player interface that is announced when it changes
// (the position is not: it is read on demand).
QVariantMap MprisService::PlayerProperties() const
{
    return {
        {QStringLiteral("PlaybackStatus"), PlaybackStatus()},
        {QStringLiteral("Metadata"), Metadata()},
        {QStringLiteral("Volume"), Volume()},
        {QStringLiteral("Shuffle"), Shuffle()},
        {QStringLiteral("CanGoNext"), CanGoNext()},
        {QStringLiteral("CanGoPrevious"), CanGoPrevious()},
        {QStringLiteral("CanPlay"), CanPlay()},
        {QStringLiteral("CanPause"), CanPause()},
        {QStringLiteral("CanSeek"), CanSeek()},
    };
}

// Any nonzero count blocks remote commands, not just a count of one.
bool MprisService::Controllable() const { return window_.commands.WaitingForUser() == 0; }

// ------------------------------------------------------------------ properties

QString MprisService::PlaybackStatus() const
{
    switch (window_.player->PlayerMode()) {
    case engine::pmPlaying:
        return QStringLiteral("Playing");
    case engine::pmPaused:
        return QStringLiteral("Paused");
    default:
        // Every mode other than playing and paused, pmIdle included, reports Stopped.
        return QStringLiteral("Stopped");
    }
}

QDBusObjectPath MprisService::TrackId() const
{
    const std::uint32_t channel = window_.player->ChannelHandle();
    // The counter advances only when an id is read; a channel opened and replaced between two
    // reads gets no number. Handles 0 then 7 then 9 give ids 0, 1, 2.
    if (channel != trackChannel_) {
        trackChannel_ = channel;
        ++trackNumber_;
    }
    return QDBusObjectPath(QStringLiteral("/org/olvex/track/%1").arg(trackNumber_));
}

QVariantMap MprisService::Metadata() const
{
    engine::TAudioPlayer &player = *window_.player;
    // No channel (nothing opened yet, or an open that failed): no track.
    if (player.ChannelKind() == engine::ckNone)
        return {};
    const engine::TStreamInfo &info = player.StreamInfo();
    const std::string &file = player.CurrentFile();
    QVariantMap metadata{
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(TrackId())},
        {QStringLiteral("mpris:length"), qlonglong{player.GetPlayLength()} * MicrosecondsPerMillisecond},
        {QStringLiteral("xesam:url"), FileUrl(file)},
        {QStringLiteral("xesam:title"), Text(info.Title.empty() ? DisplayName(file) : info.Title)},
    };
    if (!info.Artist.empty())
        metadata.insert(QStringLiteral("xesam:artist"), QStringList{Text(info.Artist)});
    if (!info.Album.empty())
        metadata.insert(QStringLiteral("xesam:album"), Text(info.Album));
    // A track number of 0 is treated as unknown and omitted.
    if (info.Track != 0)
        metadata.insert(QStringLiteral("xesam:trackNumber"), int{info.Track});
    return metadata;
}

// Maps the slider's 0..100 to 0.0..1.0, so 75 gives 0.75.
double MprisService::Volume() const { return window_.volumeSlider->Value() / 100.0; }

void MprisService::SetVolume(double volume)
{
    // NaN or infinity is dropped before clamping; 1.5 becomes 100 and 0.333 becomes 33.
    if (!std::isfinite(volume))
        return;
    window_.commands.SetVolume(static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * 100)));
}

qlonglong MprisService::Position() const
{
    return qlonglong{window_.player->GetPosition()} * MicrosecondsPerMillisecond;
}

bool MprisService::Shuffle() const { return window_.commands.RandomPlay(); }

void MprisService::SetShuffle(bool on)
{
    // Comparing first avoids rewriting the status caption when a client re-sends the current
    // value.
    if (on != window_.commands.RandomPlay())
        window_.commands.SetRandomPlay(on);
}

// Next and Previous without a selection would open the add menu at the
// pointer: nothing a remote control should do.
bool MprisService::CanGoNext() const { return window_.playlist->Selected() >= 0; }

bool MprisService::SelectionPlayable() const
{
    const int selected = window_.playlist->Selected();
    // Entries without a path cannot be opened, so they do not make CanPlay true.
    return selected >= 0 && window_.playlist->Entry(selected).path.has_value();
}

bool MprisService::CanPlay() const { return window_.player->PlayerMode() == engine::pmPaused || SelectionPlayable(); }

bool MprisService::CanPause() const
{
    const engine::TPlayerMode mode = window_.player->PlayerMode();
    return mode == engine::pmPlaying || mode == engine::pmPaused;
}

bool MprisService::CanSeek() const
{
    const engine::TChannelKind kind = window_.player->ChannelKind();
    // Seeking also needs a positive length, so a track whose length is 0 cannot be seeked.
    return (kind == engine::ckStream || kind == engine::ckWMAStream || kind == engine::ckPlugin) &&
        window_.player->GetPlayLength() > 0;
}

// ------------------------------------------------------------------ methods

void MprisService::Next()
{
    if (Controllable() && CanGoNext())
        window_.commands.Next();
}

void MprisService::Previous()
{
    if (Controllable() && CanGoPrevious())
        window_.commands.Previous();
}

void MprisService::Pause()
{
    // Only while playing: PauseOrResume on a paused track would resume it.
    if (Controllable() && window_.player->PlayerMode() == engine::pmPlaying)
        window_.commands.PauseOrResume();
}

void MprisService::PlayPause()
{
    // Otherwise Play decides whether to resume a pause or start the selection.
    if (Controllable() && window_.player->PlayerMode() == engine::pmPlaying)
        window_.commands.PauseOrResume();
    else
        Play();
}

void MprisService::Stop()
{
    if (Controllable())
        window_.commands.Stop();
}

// The play picture restarts a playing track; a remote's play does not.
void MprisService::Play()
{
    if (Controllable() && window_.player->PlayerMode() != engine::pmPlaying && CanPlay())
        window_.commands.Play();
}

void MprisService::Seek(qlonglong offset)
{
    if (!Controllable() || !CanSeek())
        return;
    // Seeking back past the start lands at 0: a position of 5000000 with an offset of -8000000
    // gives 0.
    const qlonglong target = std::max<qlonglong>(0, Position() + offset);
    // Seeking past the end moves to the next track; with a 180000 ms length, 179000000 plus
    // 5000000 exceeds 180000000. Landing exactly on the end still seeks.
    if (target > qlonglong{window_.player->GetPlayLength()} * MicrosecondsPerMillisecond) {
        Next();
        return;
    }
    // Truncates to whole milliseconds (12345678 gives 12345); SeekTo then fires OnSeek, which
    // emits Seeked.
    window_.commands.SeekTo(static_cast<std::uint32_t>(target / MicrosecondsPerMillisecond));
}

void MprisService::SetPosition(const QDBusObjectPath &track, qlonglong position)
{
    // A stale track id is ignored; reading TrackId here may also advance the counter if the
    // channel changed.
    if (!Controllable() || !CanSeek() || track != TrackId())
        return;
    // Unlike Seek, an out-of-range position is ignored rather than moving to the next track.
    if (position < 0 || position > qlonglong{window_.player->GetPlayLength()} * MicrosecondsPerMillisecond)
        return;
    window_.commands.SeekTo(static_cast<std::uint32_t>(position / MicrosecondsPerMillisecond));
}

void MprisService::OpenUri(const QString &uri)
{
    if (!Controllable())
        return;
    // URIs that are not local files are ignored without a reply error.
    if (const std::optional<std::string> path = LocalFileOf(uri))
        window_.commands.PlayFile(*path);
}

// Raise and Quit bypass Controllable; Quit only enables the exit timer, so the program ends from
// the event loop later.
void MprisService::Raise() { window_.commands.Raise(); }

void MprisService::Quit() { window_.commands.SaveAndQuit(); }

// What the player opens: the formats its analysers know, and those of the
// loaded input plug-ins that have a well-known type.
QStringList MprisService::SupportedMimeTypes() const
{
    QStringList types{
        QStringLiteral("audio/mpeg"),         QStringLiteral("audio/x-mp3"),    QStringLiteral("audio/ogg"),
        QStringLiteral("audio/x-vorbis+ogg"), QStringLiteral("audio/vnd.wave"), QStringLiteral("audio/x-wav"),
        QStringLiteral("audio/x-ms-wma"),
    };
    for (int slot = 0; slot < plugins::MaxPlugins; ++slot) {
        // FLAC is added at most once, however many plug-in slots match.
        if (plugins::ExtensionsMatch(plugins::GetPluginInfo(slot).FileExtensions, "FLA") &&
            !types.contains(QStringLiteral("audio/flac")))
            types << QStringLiteral("audio/flac");
    }
    return types;
}

// ------------------------------------------------------------------ adaptors

MprisRootAdaptor::MprisRootAdaptor(MprisService &service) : QDBusAbstractAdaptor(&service), service_(service) {}

QString MprisRootAdaptor::Identity() const { return Text(platform::Application().Title()); }

QString MprisRootAdaptor::DesktopEntry() const { return QGuiApplication::desktopFileName(); }

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService &service) : QDBusAbstractAdaptor(&service), service_(service)
{
    // Relays the service's Seeked through this adaptor's signal of the same name, so it reaches
    // the bus under the player interface.
    setAutoRelaySignals(true);
}

} // namespace olvex::app
