/*
 * Keeps the entry vector and the list box's items in step: every change to entries_ is followed by
 * the same change to the view, so index i names the same entry in both. current_ tracks the
 * transport's entry through removals, while the selection lives only in the view.
 */
#include "app/playlist.h"

#include "app/file_names.h"
#include "controls/gradient_list_box.h"

namespace olvex::app {

Playlist::Playlist(controls::TGradientListBox &view) : view_(view) {}

bool Playlist::Append(const std::string &path)
{
    // A path StorablePath rejects leaves both the entries and the view untouched.
    if (!StorablePath(path))
        return false;
    entries_.push_back({DisplayName(path), path});
    view_.AddItem(entries_.back().name);
    return true;
}

void Playlist::Remove(int index)
{
    if (index < 0 || index >= Count())
        return;
    entries_.erase(entries_.begin() + index);
    view_.DeleteItem(index);
    // An entry removed before the current one shifts it down: with current_ 3, removing entry 1
    // makes it 2. Removing the current entry itself keeps the index, now its successor's, and only
    // raises the flag.
    if (index < current_)
        --current_;
    else if (index == current_)
        currentRemoved_ = true;
    // The last entry gone leaves no current entry, and SetCurrent also drops the flag.
    if (Count() == 0)
        SetCurrent(-1);
}

void Playlist::Clear()
{
    entries_.clear();
    view_.ClearItems();
    current_ = -1;
    currentRemoved_ = false;
}

void Playlist::SetCurrent(int index)
{
    // Any index outside the entries, -1 included, stores -1.
    current_ = index >= 0 && index < Count() ? index : -1;
    currentRemoved_ = false;
}

void Playlist::Restore(const std::vector<std::string> &names, const std::vector<std::string> &paths)
{
    Clear();
    entries_.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        PlaylistEntry entry{names[i], std::nullopt};
        if (i < paths.size() && !paths[i].empty())
            entry.path = paths[i];
        entries_.push_back(std::move(entry));
        view_.AddItem(names[i]);
    }
}

int Playlist::Selected() const { return view_.ItemIndex(); }

void Playlist::Select(int index) { view_.SetItemIndex(index); }

std::vector<std::string> Playlist::Names() const
{
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const PlaylistEntry &entry : entries_)
        names.push_back(entry.name);
    return names;
}

std::vector<std::string> Playlist::Paths() const
{
    std::size_t kept = entries_.size();
    // Trailing entries without a path give no line: with paths only for entries 0 and 2 of four,
    // three lines come out, the middle one empty.
    while (kept > 0 && !entries_[kept - 1].path)
        --kept;
    std::vector<std::string> paths;
    paths.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i)
        paths.push_back(entries_[i].path.value_or(std::string()));
    return paths;
}

} // namespace olvex::app
