// MprisService: the player on the session bus as the desktop's media
// controls, media keys and remotes expect it (MPRIS 2, bus name
// org.mpris.MediaPlayer2.olvex, object /org/mpris/MediaPlayer2). Every
// request goes through the window's command surface, so the window shows
// what the same click would show.
//
// What the properties say is computed from the player's state; the service
// compares it each time the GUI thread's event loop is about to wait, and
// announces what changed in one PropertiesChanged per interface. Every
// change (a click, a key, a timer's advance, the end of a stream, a request
// from the bus) is made by a handler of that loop, so it is announced as
// soon as the handler is done, several changes of one handler together, and
// the service adds no wake-up of its own. Seeks are announced by Seeked as
// the command surface reports them.
//
// Thread: the GUI thread.
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <cstdint>
#include <string>

#include "engine/player_types.h"

namespace olvex::app {

class MainWindow;

// What the properties are computed from; equal facts give equal properties.
struct MprisFacts {
    engine::TPlayerMode mode = engine::pmIdle;
    engine::TChannelKind channelKind = engine::ckNone;
    std::uint32_t channel = 0;
    std::uint32_t length = 0; // milliseconds
    int volume = 0;           // the volume slider, 0..100
    bool randomPlay = false;
    bool selection = false;         // an entry is selected
    bool selectionPlayable = false; // an entry with a file is selected

    bool operator==(const MprisFacts &) const = default;
};

class MprisService : public QObject {
    Q_OBJECT

public:
    // Offers the player on `bus`; Registered() tells whether the bus took
    // it (no bus, or another player holding the name: not registered, and
    // the player runs on without it).
    MprisService(MainWindow &window, QDBusConnection bus);
    ~MprisService() override;

    bool Registered() const { return registered_; }

    // --- org.mpris.MediaPlayer2.Player, for its adaptor ---------------------

    QString PlaybackStatus() const;
    QVariantMap Metadata() const;
    double Volume() const;
    void SetVolume(double volume);
    qlonglong Position() const;
    bool Shuffle() const;
    void SetShuffle(bool on);
    bool CanGoNext() const;
    bool CanGoPrevious() const { return CanGoNext(); }
    bool CanPlay() const;
    bool CanPause() const;
    bool CanSeek() const;

    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath &track, qlonglong position);
    void OpenUri(const QString &uri);

    // --- org.mpris.MediaPlayer2 -----------------------------------------------

    void Raise();
    void Quit();
    QStringList SupportedMimeTypes() const;

signals:
    void Seeked(qlonglong position);

private:
    MprisFacts ReadFacts() const;
    // An entry with a file is selected: the play command has something to
    // open.
    bool SelectionPlayable() const;
    // The current track's id: a new one for every channel the player opens.
    QDBusObjectPath TrackId() const;
    // Announces the properties that changed since the last announcement.
    void AnnounceChanges();
    QVariantMap PlayerProperties() const;
    // False while the window waits on the user (an error box, a menu): the
    // commands would start more of them behind it.
    bool Controllable() const;

    MainWindow &window_;
    QDBusConnection bus_;
    bool registered_ = false;
    MprisFacts facts_;
    QVariantMap announced_;
    // The channel the current track id was made for, and its number.
    mutable std::uint32_t trackChannel_ = 0;
    mutable std::uint64_t trackNumber_ = 0;
};

// org.mpris.MediaPlayer2.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool Fullscreen READ Fullscreen)
    Q_PROPERTY(bool CanSetFullscreen READ CanSetFullscreen)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

public:
    explicit MprisRootAdaptor(MprisService &service);

    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    bool Fullscreen() const { return false; }
    bool CanSetFullscreen() const { return false; }
    bool HasTrackList() const { return false; }
    QString Identity() const;
    QString DesktopEntry() const;
    QStringList SupportedUriSchemes() const { return {QStringLiteral("file")}; }
    QStringList SupportedMimeTypes() const { return service_.SupportedMimeTypes(); }

public slots:
    void Raise() { service_.Raise(); }
    void Quit() { service_.Quit(); }

private:
    MprisService &service_;
};

// org.mpris.MediaPlayer2.Player.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(QString LoopStatus READ LoopStatus WRITE SetLoopStatus)
    Q_PROPERTY(double Rate READ Rate WRITE SetRate)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(bool Shuffle READ Shuffle WRITE SetShuffle)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanGoNext READ CanGoNext)
    Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPause)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ CanControl)

public:
    explicit MprisPlayerAdaptor(MprisService &service);

    QString PlaybackStatus() const { return service_.PlaybackStatus(); }
    // The playlist always wraps round; another mode cannot be chosen.
    QString LoopStatus() const { return QStringLiteral("Playlist"); }
    void SetLoopStatus(const QString &) {}
    double Rate() const { return 1.0; }
    void SetRate(double) {}
    bool Shuffle() const { return service_.Shuffle(); }
    void SetShuffle(bool on) { service_.SetShuffle(on); }
    QVariantMap Metadata() const { return service_.Metadata(); }
    double Volume() const { return service_.Volume(); }
    void SetVolume(double volume) { service_.SetVolume(volume); }
    qlonglong Position() const { return service_.Position(); }
    bool CanGoNext() const { return service_.CanGoNext(); }
    bool CanGoPrevious() const { return service_.CanGoPrevious(); }
    bool CanPlay() const { return service_.CanPlay(); }
    bool CanPause() const { return service_.CanPause(); }
    bool CanSeek() const { return service_.CanSeek(); }
    bool CanControl() const { return true; }

public slots:
    void Next() { service_.Next(); }
    void Previous() { service_.Previous(); }
    void Pause() { service_.Pause(); }
    void PlayPause() { service_.PlayPause(); }
    void Stop() { service_.Stop(); }
    void Play() { service_.Play(); }
    void Seek(qlonglong offset) { service_.Seek(offset); }
    void SetPosition(const QDBusObjectPath &track, qlonglong position) { service_.SetPosition(track, position); }
    void OpenUri(const QString &uri) { service_.OpenUri(uri); }

signals:
    void Seeked(qlonglong position);

private:
    MprisService &service_;
};

} // namespace olvex::app
