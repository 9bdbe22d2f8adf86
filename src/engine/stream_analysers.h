// The file examination behind TAudioPlayer::GetStreamInfo: the file's
// extension picks one of four analysers, whose values and tags fill a
// TStreamInfo record. Nothing is decoded and nothing is cached.
#pragma once

#include <memory>
#include <string>

#include "engine/player_types.h"

class TMpegAudioInfo;
class TOggVorbisInfo;
class TWmaInfo;
class TWavInfo;

namespace olvex::engine {

// The extension of the path's file-name part from its last dot, dot
// included, with ASCII letters upper-cased; empty without a dot.
std::string UpperCaseExtension(const std::string &path);

// Thread: one thread at a time.
class TStreamAnalysers {
public:
    TStreamAnalysers();
    ~TStreamAnalysers();
    TStreamAnalysers(const TStreamAnalysers &) = delete;
    TStreamAnalysers &operator=(const TStreamAnalysers &) = delete;

    // Examines a ".MP3", ".OGG", ".WMA" or ".WAV" file (any letter case) with
    // its analyser. When the analyser finds the file valid, copies its values
    // into `info` (the other fields are left alone), sets `support` to skBASS
    // (for WMA only when `wmaAddOnLoaded`) and returns true; otherwise false
    // with both untouched. Raises what the Ogg Vorbis analyser raises for a
    // file it cannot open.
    bool Examine(const std::string &path, bool wmaAddOnLoaded, TStreamInfo &info, TSupportKind &support);

private:
    bool ExamineMpeg(const std::string &path, TStreamInfo &info);
    bool ExamineOggVorbis(const std::string &path, TStreamInfo &info);
    bool ExamineWma(const std::string &path, TStreamInfo &info);
    bool ExamineWav(const std::string &path, TStreamInfo &info);

    std::unique_ptr<TMpegAudioInfo> mpeg_;
    std::unique_ptr<TOggVorbisInfo> oggVorbis_;
    std::unique_ptr<TWmaInfo> wma_;
    std::unique_ptr<TWavInfo> wav_;
};

} // namespace olvex::engine
