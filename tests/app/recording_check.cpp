// Compares what a sound server recorded of the player with the decoded
// file: the same peak level, every stretch of sound a gapless run of the
// file, and the pause and the seek heard where the player made them.
//
//   recording_check REFERENCE RECORDING PAUSED_AT SEEK_TO
//
// REFERENCE: the file decoded to 16-bit mono at the recording's rate;
// RECORDING: 16-bit stereo (the left channel is compared); PAUSED_AT: the
// position in seconds the player reported when it paused; SEEK_TO: the
// position in seconds it was asked to seek to, later, while playing. The
// recording is expected to hold: silence, the file from its start, a silence
// of at least a second (the pause), the file from where it paused on, a jump
// to SEEK_TO, the file from there on, silence. The file is a sweep, so each
// of its places sounds different from every other.
//
// Prints what it found; exits 1 when something differs, 2 on bad input.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 44100;
constexpr std::size_t Block = 1024;         // samples compared at a time
constexpr int Silent = 200;                 // below this a block is silence
constexpr double Match = 0.98;              // normalised correlation of a match
constexpr double PositionTolerance = 0.060; // seconds: a seek's or a resume's landing
constexpr double PausedTolerance = 0.250;   // seconds: the reported pause against the heard one
constexpr double LevelTolerance = 0.02;     // relative peak difference

std::vector<std::int16_t> ReadSamples(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                               static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
    return samples;
}

double Seconds(std::size_t samples) { return static_cast<double>(samples) / Rate; }

// Normalised correlation of `length` samples of a at i and b at j.
double Correlation(const std::vector<std::int16_t> &a, std::size_t i, const std::vector<std::int16_t> &b, std::size_t j,
                   std::size_t length = Block)
{
    if (i + length > a.size() || j + length > b.size())
        return 0;
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t k = 0; k < length; ++k) {
        const double x = a[i + k], y = b[j + k];
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// Where in the reference the recording's block at `at` is, or -1.
long Locate(const std::vector<std::int16_t> &recording, std::size_t at, const std::vector<std::int16_t> &reference)
{
    double best = 0;
    long where = -1;
    for (std::size_t j = 0; j + Block <= reference.size(); ++j) {
        const double c = Correlation(recording, at, reference, j);
        if (c > best) {
            best = c;
            where = static_cast<long>(j);
        }
    }
    return best >= Match ? where : -1;
}

bool IsSilent(const std::vector<std::int16_t> &samples, std::size_t at)
{
    for (std::size_t k = at; k < at + Block && k < samples.size(); ++k) {
        if (std::abs(samples[k]) >= Silent)
            return false;
    }
    return true;
}

// A stretch of the recording that runs through the reference without a
// break: recording samples [begin, end) are reference samples from `from`.
struct Run {
    std::size_t begin, end;
    long from;
};

int failures = 0;

void Check(bool ok, const std::string &what)
{
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok)
        ++failures;
}

std::string Format(const char *format, double a, double b = 0, double c = 0)
{
    char text[256];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: recording_check REFERENCE RECORDING PAUSED_AT SEEK_TO\n");
        return 2;
    }
    const std::vector<std::int16_t> reference = ReadSamples(argv[1]);
    const std::vector<std::int16_t> stereo = ReadSamples(argv[2]);
    const double pausedAt = std::atof(argv[3]);
    const double seekTo = std::atof(argv[4]);
    std::vector<std::int16_t> recording(stereo.size() / 2);
    for (std::size_t i = 0; i < recording.size(); ++i)
        recording[i] = stereo[2 * i];
    if (reference.size() < Rate || recording.size() < Rate) {
        std::fprintf(stderr, "recording_check: a file of less than a second\n");
        return 2;
    }
    std::printf("reference %.3f s, recording %.3f s\n", Seconds(reference.size()), Seconds(recording.size()));

    // Follow the recording block by block: silence, or the reference at the
    // place the previous block predicts, or (after a silence or a jump) found
    // anew. A block that is none of these is where sound stops or jumps
    // inside the block; anywhere else it is a fault.
    std::vector<Run> runs;
    std::vector<std::pair<std::size_t, std::size_t>> silences; // [begin, end) of each silence
    std::vector<std::size_t> unmatched;
    std::size_t at = 0;
    while (at + Block <= recording.size()) {
        if (IsSilent(recording, at)) {
            if (!silences.empty() && silences.back().second == at)
                silences.back().second = at + Block;
            else
                silences.push_back({at, at + Block});
            at += Block;
            continue;
        }
        if (!runs.empty() && runs.back().end == at) {
            Run &run = runs.back();
            const std::size_t predicted = static_cast<std::size_t>(run.from) + (at - run.begin);
            if (Correlation(recording, at, reference, predicted) >= Match) {
                run.end = at + Block;
                at += Block;
                continue;
            }
        }
        // Out of a silence, the sound begins somewhere in this block: the
        // new run starts on its first sample.
        std::size_t start = at;
        if (!silences.empty() && silences.back().second == at) {
            while (start + 1 < at + Block && std::abs(recording[start]) < Silent / 4)
                ++start;
            if (start + Block > recording.size())
                break;
        }
        const long where = Locate(recording, start, reference);
        if (where < 0) {
            unmatched.push_back(at);
            at += Block;
            continue;
        }
        runs.push_back({start, start + Block, where});
        at = start + Block;
    }
    std::size_t faults = 0;
    for (const std::size_t block : unmatched) {
        const std::size_t next = block + Block;
        const bool beforeSilence = std::any_of(silences.begin(), silences.end(),
                                               [&](const auto &silence) { return silence.first == next; });
        const bool beforeRun = std::any_of(runs.begin(), runs.end(), [&](const Run &run) { return run.begin == next; });
        if (!beforeSilence && !beforeRun && next + Block <= recording.size())
            ++faults;
    }

    for (const Run &run : runs)
        std::printf("run: recording %.3f..%.3f s = file %.3f..%.3f s\n", Seconds(run.begin), Seconds(run.end),
                    Seconds(static_cast<std::size_t>(run.from)),
                    Seconds(static_cast<std::size_t>(run.from) + run.end - run.begin));
    for (const auto &[begin, end] : silences)
        std::printf("silence: recording %.3f..%.3f s\n", Seconds(begin), Seconds(end));

    Check(faults == 0, Format("every block of sound is a place of the file (%.0f blocks are not)", faults));
    Check(runs.size() == 3, Format("three runs: start to pause, pause to seek, seek to stop (%.0f)", runs.size()));
    if (runs.size() != 3)
        return 1;
    const Run &first = runs[0], &second = runs[1], &third = runs[2];
    const double firstEnd = Seconds(static_cast<std::size_t>(first.from) + first.end - first.begin);
    const double secondStart = Seconds(static_cast<std::size_t>(second.from));
    const double secondEnd = Seconds(static_cast<std::size_t>(second.from) + second.end - second.begin);
    // Where the jump was heard: the third run traced back to the end of the
    // second.
    const double thirdStart = Seconds(static_cast<std::size_t>(third.from)) - Seconds(third.begin - second.end);

    Check(Seconds(static_cast<std::size_t>(first.from)) <= PositionTolerance,
          Format("the file is heard from its start (%.3f s)", Seconds(static_cast<std::size_t>(first.from))));
    double pause = 0;
    for (const auto &[begin, end] : silences) {
        if (begin >= first.end && end <= second.begin + Block)
            pause = std::max(pause, Seconds(end - begin));
    }
    Check(pause >= 1.0, Format("a silence of %.3f s between the first two runs: the pause", pause));
    Check(std::abs(firstEnd - pausedAt) <= PausedTolerance,
          Format("the pause is heard at %.3f s of the file, reported at %.3f s", firstEnd, pausedAt));
    Check(std::abs(secondStart - firstEnd) <= PositionTolerance,
          Format("playing resumes at %.3f s of the file, where it paused (%.3f s)", secondStart, firstEnd));
    // At most the block in which the sound jumps lies between them.
    Check(third.begin - second.end <= Block,
          Format("the seek leaves no gap (%.3f s of recording between)", Seconds(third.begin - second.end)));
    Check(std::abs(thirdStart - seekTo) <= PositionTolerance,
          Format("the seek is heard landing at %.3f s of the file, asked %.3f s (from %.3f s)", thirdStart, seekTo,
                 secondEnd));

    // The level: the recording's peak over what was played against the
    // file's peak over the same places.
    int heard = 0, decoded = 0;
    for (const Run &run : runs) {
        for (std::size_t i = run.begin; i < run.end; ++i) {
            heard = std::max(heard, std::abs(int{recording[i]}));
            decoded = std::max(decoded, std::abs(int{reference[static_cast<std::size_t>(run.from) + i - run.begin]}));
        }
    }
    Check(decoded > 0 && std::abs(heard - decoded) <= LevelTolerance * decoded,
          Format("peak level %.0f heard, %.0f decoded", heard, decoded));
    return failures == 0 ? 0 : 1;
}
