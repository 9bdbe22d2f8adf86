// INI files with profile semantics: "[section]" headers and "key=value"
// lines; section and key names compare without regard to ASCII case; the
// first occurrence of a section or key wins; lines starting with ";" are
// comments. Values are trimmed of surrounding spaces and tabs, and one pair of
// matching surrounding quotes ("..." or '...') is removed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace olvex::platform {

// The text of an INI file, kept line by line so that a write changes only the
// line it must and keeps the rest (other sections and keys, comments, blank
// lines, order, line breaks). Parsing never fails: lines that are neither a
// header nor a key are kept and ignored.
// Thread: a value type; no shared state.
class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(std::string_view text);

    std::optional<std::string> Value(std::string_view section, std::string_view key) const;

    // Replaces the value of the key's first occurrence, or adds the key at the
    // end of the section's first occurrence, or adds the section at the end of
    // the text. Returns false, changing nothing, when the pair cannot be
    // stored so that it reads back: a section name with "]" or a line break, a
    // key with "=" or a line break or that is empty or starts with "[" or ";",
    // names with surrounding spaces, or a value with a line break.
    bool SetValue(std::string_view section, std::string_view key, std::string_view value);

    bool HasSection(std::string_view section) const;
    // Adds an empty section when none of that name exists; false when the name
    // cannot be stored (see SetValue).
    bool AddSection(std::string_view section);

    std::string Text() const;

private:
    struct Line {
        std::string text; // without its line break
        std::string eol;  // "\r\n", "\n", "\r" or "" (last line)
    };
    std::optional<std::size_t> FindSection(std::string_view section) const;
    std::size_t SectionEnd(std::size_t header) const;
    std::string NewLineBreak() const;

    std::vector<Line> lines_;
};

// An INI file on disk, read and written like the Windows profile routines:
// every read looks at the file as it is now, every write updates it at once
// with a safe save (see safe_save.h). When the named file does not exist but
// its folder holds one whose name differs only in case, that file is used.
// Thread: an IniFile object is not shared between threads; different objects
// may work on the same file (each write replaces the file as one step).
class IniFile {
public:
    explicit IniFile(std::string path);

    const std::string &FileName() const { return path_; }

    // The value, or `fallback` when the file, the section or the key is
    // missing or the file cannot be read. Raises: nothing.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
    // The value converted with StrToIntDef (int_conversion.h): `fallback` when
    // missing or not an integer. Raises: nothing.
    std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t fallback) const;

    // Writes key=value, creating the file, the section and the key as needed
    // and keeping the rest of the file. Integers are written in decimal.
    // Raises IniFileError naming the file when the file cannot be written (for
    // example a missing or read-only folder) or the pair cannot be stored;
    // the old file is then left as it was.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);

private:
    std::string ResolvedPath() const;
    std::optional<std::string> Read(std::string_view section, std::string_view key) const;

    std::string path_;
};

} // namespace olvex::platform
