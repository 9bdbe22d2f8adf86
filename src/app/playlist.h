// The playlist: its entries, each a display name and the full path of its
// file, shown by the gradient list box that the user selects in. An entry
// may lack a path: list files of different lengths restore names without
// one. Paths are kept byte for byte (file names need not be valid UTF-8).
//
// Thread: the GUI thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace olvex::controls {
class TGradientListBox;
}

namespace olvex::app {

struct PlaylistEntry {
    std::string name;
    std::optional<std::string> path;
};

class Playlist {
public:
    // `view` shows the entries; the playlist is the only one to change its
    // items.
    explicit Playlist(controls::TGradientListBox &view);

    int Count() const { return static_cast<int>(entries_.size()); }
    const PlaylistEntry &Entry(int index) const { return entries_.at(static_cast<std::size_t>(index)); }

    // Appends the file under its display name; false, adding nothing, for a
    // path the list files cannot keep.
    bool Append(const std::string &path);
    void Remove(int index);
    void Clear();
    // Replaces every entry by `names`, entry i taking paths[i] where there is
    // one (an empty path is none); paths beyond the names have no entry to
    // belong to. Nothing is selected afterwards.
    void Restore(const std::vector<std::string> &names, const std::vector<std::string> &paths);

    // The selected entry, -1 for none; selecting an index outside the
    // entries clears the selection.
    int Selected() const;
    void Select(int index);

    // The entry the transport is at: the one that plays, or the one it
    // last tried to open; -1 for none. It follows its entry when entries
    // before it go. When the entry itself goes, CurrentRemoved holds and
    // Current is the place of the entry that took its place (the count when
    // it was the last); an empty list has none.
    int Current() const { return current_; }
    bool CurrentRemoved() const { return currentRemoved_; }
    void SetCurrent(int index);

    // What the list files keep: every display name, and the paths up to the
    // last entry that has one (an empty line for an entry without).
    std::vector<std::string> Names() const;
    std::vector<std::string> Paths() const;

private:
    controls::TGradientListBox &view_;
    std::vector<PlaylistEntry> entries_;
    int current_ = -1;
    bool currentRemoved_ = false;
};

} // namespace olvex::app
