/*
 * Keeps INI text as a list of lines, each with its own line break, so writing one key rewrites one
 * line and leaves the rest intact. Parse classifies a single trimmed line, and FindSection and
 * SectionEnd turn that into a line range, which Value searches and SetValue edits or extends.
 * IniFile reads and parses the whole file anew on every call, and each write loads the file, edits
 * one key and saves the full text back.
 */
#include "platform/ini_file.h"

#include <system_error>

#include "platform/ascii_case.h"
#include "platform/errors.h"
#include "platform/int_conversion.h"
#include "platform/read_file.h"
#include "platform/safe_save.h"

namespace olvex::platform {

namespace {

constexpr std::string_view kBlanks = " \t";
// The UTF-8 byte-order mark. FindSection skips it on the first line only, so a header at the top
// of a file that starts with one still matches.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    // first found a non-blank, so the last non-blank lies at or after it: for "  ab \t" first is
    // 2, last is 3 and the result is "ab".
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool HasSurroundingBlanks(std::string_view name) { return !name.empty() && Trim(name).size() != name.size(); }

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// What one line of an INI text is.
struct ParsedLine {
    enum Kind { kOther, kSection, kKey } kind = kOther;
    std::string_view name;  // section or key name
    std::string_view value; // key lines only
};

ParsedLine Parse(std::string_view line)
{
    const std::string_view text = Trim(line);
    if (text.starts_with('[')) {
        const auto close = text.find(']');
        if (close != std::string_view::npos)
            return {ParsedLine::kSection, Trim(text.substr(1, close - 1)), {}};
        return {};
    }
    if (text.starts_with(';'))
        return {};
    const auto equals = text.find('=');
    if (equals == std::string_view::npos)
        return {};
    std::string_view value = Trim(text.substr(equals + 1));
    // One pair is removed only when both ends hold the same quote: 'x' becomes x, while 'x" or a
    // single quote character stays unchanged.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return {ParsedLine::kKey, Trim(text.substr(0, equals)), value};
}

bool IsStorableSection(std::string_view section)
{
    return section.find(']') == std::string_view::npos && !HasLineBreak(section) && !HasSurroundingBlanks(section);
}

bool IsStorableKey(std::string_view key)
{
    // A key may not start with "[" or ";" because Parse would read its line as a header or a
    // comment. It may not hold "=" because the first "=" ends the name.
    return !key.empty() && key.find('=') == std::string_view::npos && !HasLineBreak(key) &&
        !HasSurroundingBlanks(key) && !key.starts_with('[') && !key.starts_with(';');
}

} // namespace

IniDocument::IniDocument(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            // A last line without a break keeps an empty eol, so Text returns the input unchanged,
            // and no empty line is added after a final break.
            lines_.push_back({std::string(text.substr(start)), ""});
            break;
        }
        // CR LF counts as one break; a lone CR or a lone LF is a break of its own.
        const std::size_t breakLength = text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        lines_.push_back({std::string(text.substr(start, end - start)), std::string(text.substr(end, breakLength))});
        start = end + breakLength;
    }
}

std::optional<std::size_t> IniDocument::FindSection(std::string_view section) const
{
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        std::string_view text = lines_[i].text;
        if (i == 0 && text.starts_with(kUtf8Bom))
            text.remove_prefix(kUtf8Bom.size());
        const ParsedLine line = Parse(text);
        if (line.kind == ParsedLine::kSection && EqualsIgnoringAsciiCase(line.name, section))
            return i;
    }
    return std::nullopt;
}

std::size_t IniDocument::SectionEnd(std::size_t header) const
{
    std::size_t end = header + 1;
    while (end < lines_.size() && Parse(lines_[end].text).kind != ParsedLine::kSection)
        ++end;
    return end;
}

std::optional<std::string> IniDocument::Value(std::string_view section, std::string_view key) const
{
    const auto header = FindSection(section);
    if (!header)
        return std::nullopt;
    const std::size_t end = SectionEnd(*header);
    for (std::size_t i = *header + 1; i < end; ++i) {
        const ParsedLine line = Parse(lines_[i].text);
        if (line.kind == ParsedLine::kKey && EqualsIgnoringAsciiCase(line.name, key))
            return std::string(line.value);
    }
    return std::nullopt;
}

bool IniDocument::HasSection(std::string_view section) const { return FindSection(section).has_value(); }

std::string IniDocument::NewLineBreak() const
{
    // Added lines copy the first break found, so they match the file. An empty text or a single
    // unterminated line gets CR LF.
    for (const Line &line : lines_) {
        if (!line.eol.empty())
            return line.eol;
    }
    return "\r\n";
}

bool IniDocument::AddSection(std::string_view section)
{
    if (!IsStorableSection(section))
        return false;
    if (HasSection(section))
        return true;
    const std::string eol = NewLineBreak();
    // A last line without a break gets one first, or the new header would be joined onto it.
    if (!lines_.empty() && lines_.back().eol.empty())
        lines_.back().eol = eol;
    lines_.push_back({"[" + std::string(section) + "]", eol});
    return true;
}

bool IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value)
{
    if (!IsStorableKey(key) || HasLineBreak(value) || !AddSection(section))
        return false;
    const std::size_t header = *FindSection(section);
    const std::size_t end = SectionEnd(header);
    std::size_t insertAt = header + 1;
    // insertAt follows the last key line of the section, so a new key goes after the existing keys
    // but before trailing comments and blank lines. For lines "[a]", "x=1", "; c", "[b]", adding y
    // to section a inserts "y=2" at index 2, ahead of "; c".
    for (std::size_t i = header + 1; i < end; ++i) {
        const ParsedLine line = Parse(lines_[i].text);
        if (line.kind != ParsedLine::kKey)
            continue;
        if (EqualsIgnoringAsciiCase(line.name, key)) {
            // The stored spelling and case of the key is kept; leading blanks and the old value's
            // quotes are not.
            lines_[i].text = std::string(line.name) + "=" + std::string(value);
            return true;
        }
        insertAt = i + 1;
    }
    const std::string eol = NewLineBreak();
    // insertAt is at least header + 1, so the line before it exists. It lacks a break only when it
    // was the last line of the text.
    if (lines_[insertAt - 1].eol.empty())
        lines_[insertAt - 1].eol = eol;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                  {std::string(key) + "=" + std::string(value), eol});
    return true;
}

std::string IniDocument::Text() const
{
    std::string text;
    for (const Line &line : lines_) {
        text += line.text;
        text += line.eol;
    }
    return text;
}

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

std::string IniFile::ResolvedPath() const { return ResolveFileNameCase(path_); }

std::optional<std::string> IniFile::Read(std::string_view section, std::string_view key) const
{
    std::string text;
    // Any read failure, a missing file included, reads as a missing key.
    if (detail::ReadWholeFile(ResolvedPath(), text))
        return std::nullopt;
    return IniDocument(text).Value(section, key);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const
{
    return Read(section, key).value_or(std::string(fallback));
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t fallback) const
{
    const auto value = Read(section, key);
    return value ? StrToIntDef(*value, fallback) : fallback;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string path = ResolvedPath();
    const auto fail = [this](const std::string &reason) {
        throw IniFileError("Unable to write to " + path_ + ". " + reason);
    };
    std::string text;
    // A file that exists but cannot be read must not be replaced by one that
    // holds only the new key.
    if (const std::error_code error = detail::ReadWholeFile(path, text);
        error && error != std::errc::no_such_file_or_directory)
        fail(error.message());
    // A missing file leaves text empty, so the document starts empty and SetValue adds both the
    // section and the key.
    IniDocument document(text);
    if (!document.SetValue(section, key, value))
        fail("The section, key or value cannot be stored in an INI file.");
    // Nothing reaches the disk until the whole new text is built, so a refused pair leaves the
    // file untouched.
    if (const std::error_code error = TrySaveFileSafely(path, document.Text()))
        fail(error.message());
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value)
{
    WriteString(section, key, std::to_string(value));
}

} // namespace olvex::platform
