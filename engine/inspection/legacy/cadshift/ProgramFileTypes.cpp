/*
 * Rewrites the type of a named component in a board's program text and replaces the file with the
 * result. The file is located from the view file's name, read whole, passed line by line through
 * the text rewrite and handed to the installed writer, or to an atomic write when none is
 * installed. Only lines starting with 'R' or 'd' are split into tokens; the others are copied as
 * they are. The writer is shared state whose mutex is held during the write too, so a writer must
 * not call set_program_file_writer.
 */
#include "engine/inspection/legacy/cadshift/ProgramFileTypes.h"

#include "engine/inspection/legacy/board/ScanLog.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/plx/PlacementTable.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

namespace
{

// Token positions count from 0 after the "R:" prefix: nine numbers take 0-8, the name 9, three
// numbers 10-12 and the type 13.
constexpr std::size_t kRowNameToken = 9;
constexpr std::size_t kRowTypeToken = 13;
constexpr std::size_t kRowTokens = 18;
// Counted from 0 after the line's first two characters: two numbers, the name, the type, a number,
// then four more words.
constexpr std::size_t kPlacementNameToken = 2;
constexpr std::size_t kPlacementTypeToken = 3;
constexpr std::size_t kPlacementTokens = 9;
constexpr std::uintmax_t kMaxProgramFileBytes = 256u * 1024u * 1024u;

struct WriterState
{
    std::mutex lock;
    ProgramFileWriter writer;
};

WriterState& Writer()
{
    static WriterState state;
    return state;
}

bool WriteAtomically(const std::string& path, const std::string& text)
{
    std::error_code error;
    return kyv::files::WriteFileAtomic(path, text, error);
}

std::vector<std::string> Tokens(std::string_view text)
{
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < text.size())
    {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r'))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r')
            ++i;
        if (i > start)
            tokens.emplace_back(text.substr(start, i - start));
    }
    return tokens;
}

// The whole token must be a number that fits an int: "12" passes, while "12a", "+12" and an
// overflowing value fail.
bool IsInt(const std::string& token)
{
    int value = 0;
    const char* end = token.data() + token.size();
    const auto [next, error] = std::from_chars(token.data(), end, value);
    return error == std::errc() && next == end;
}

// The positions are not checked against the size, so callers test the token count first.
bool IntsAt(const std::vector<std::string>& tokens, std::initializer_list<std::size_t> at)
{
    for (std::size_t i : at)
        if (!IsInt(tokens[i]))
            return false;
    return true;
}

std::string Joined(const std::vector<std::string>& tokens, std::size_t from)
{
    std::string text;
    for (std::size_t i = from; i < tokens.size(); ++i)
        text += (text.empty() ? "" : " ") + tokens[i];
    return text;
}

// "R: %d %d %d %d %d %d %d %d %d %s %d %d %d %s %s %s %s %s".
std::optional<std::string> RewriteRowRecord(std::string_view line, const std::string& name,
                                            const std::string& type)
{
    if (line.size() < 2 || line[1] != ':')
        return std::nullopt;
    std::vector<std::string> t = Tokens(line.substr(2));
    // The count test comes first because the name and number tests index the tokens directly.
    if (t.size() < kRowTokens || t[kRowNameToken] != name ||
        !IntsAt(t, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12}))
        return std::nullopt;
    t[kRowTypeToken] = type;
    // Tokens beyond the eighteenth are kept, as the whole list is joined again.
    return "R: " + Joined(t, 0);
}

// "d   %d  %d %s  %s %d %s %s %s %s" from the line's third character.
std::optional<std::string> RewritePlacement(std::string_view line, const std::string& name,
                                            const std::string& type)
{
    if (line.size() < 2)
        return std::nullopt;
    // The second character is dropped unread, whatever it is; the rewritten line has a blank
    // there.
    std::vector<std::string> t = Tokens(line.substr(2));
    if (t.size() < kPlacementTokens || t[kPlacementNameToken] != name || !IntsAt(t, {0, 1, 4}))
        return std::nullopt;
    t[kPlacementTypeToken] = type;
    // Placement lines keep the fixed double blanks of their format; only the tokens from the sixth
    // on are joined with single ones.
    std::string text = "d   " + t[0] + "  " + t[1] + " " + t[2] + "  " + type + " " + t[4];
    const std::string rest = Joined(t, 5);
    return rest.empty() ? text : text + " " + rest;
}

std::optional<std::string> RewriteLine(std::string_view line, const std::string& name,
                                       const std::string& type)
{
    if (line.empty())
        return std::nullopt;
    if (line[0] == 'R')
        return RewriteRowRecord(line, name, type);
    if (line[0] == 'd')
        return RewritePlacement(line, name, type);
    return std::nullopt;
}

std::filesystem::path ProgramFilePath(int kind)
{
    std::string base = get_view_file_name();
    // The name is cut at its first dot, so "a.b.vew" gives "a"; without a dot, find returns npos
    // and the whole name stays.
    base = base.substr(0, base.find('.'));
    return kyv::paths::ToNative(plx_cad_path(base + (kind == 0 ? ".plx" : ".vew")));
}

} // namespace

std::string change_type_in_program_text(std::string_view text, const std::string& name,
                                        const std::string& type, int* changed)
{
    std::string out;
    out.reserve(text.size() + 64);
    *changed = 0;
    std::size_t start = 0;
    int lineNumber = 0;
    while (start < text.size())
    {
        const std::size_t newline = text.find('\n', start);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        std::string_view line = text.substr(start, end - start);
        // The carriage return is taken off before the length test and the rewrite, then put back,
        // so each line keeps its own line ending.
        const bool carriageReturn = !line.empty() && line.back() == '\r';
        if (carriageReturn)
            line.remove_suffix(1);
        ++lineNumber;
        std::optional<std::string> rewritten;
        // 4095 characters are still read as a record; 4096 are copied unchanged.
        if (line.size() >= kProgramLineChars)
            SCAN_LOG("change_type_in_program_file",
                     "line %d is longer than %d characters: copied unchanged", lineNumber,
                     static_cast<int>(kProgramLineChars) - 1);
        else
            rewritten = RewriteLine(line, name, type);
        if (rewritten)
        {
            out += *rewritten;
            ++*changed;
        }
        else
            out += line;
        if (carriageReturn)
            out += '\r';
        // A rewritten last line gains a newline if it had none, while an untouched one stays
        // without, so a text with no match comes out identical.
        if (newline != std::string_view::npos)
            out += '\n';
        else if (rewritten)
            out += '\n';
        // Without a newline, end is the text's size, so start passes it and the loop stops.
        start = end + 1;
    }
    return out;
}

void set_program_file_writer(ProgramFileWriter writer)
{
    WriterState& s = Writer();
    std::lock_guard<std::mutex> held(s.lock);
    s.writer = std::move(writer);
}

int change_type_in_program_file(const std::string& name, const std::string& type, int kind)
{
    if (kind != 0 && kind != 1)
        return -1;
    const std::filesystem::path native = ProgramFilePath(kind);
    const std::string path = native.string();
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(native, sizeError);
    // A missing file fails here through sizeError; the limit bounds the memory used, since the
    // whole text is held at once.
    if (sizeError || size > kMaxProgramFileBytes)
    {
        SCAN_LOG("change_type_in_program_file", "cannot read %s: refused", path.c_str());
        return -1;
    }
    // Binary mode keeps carriage returns in the text, which the rewrite then preserves.
    std::ifstream in(native, std::ios::binary);
    if (!in)
        return -1;
    std::ostringstream read;
    read << in.rdbuf();
    int changed = 0;
    const std::string text = change_type_in_program_text(read.str(), name, type, &changed);
    WriterState& s = Writer();
    std::lock_guard<std::mutex> held(s.lock);
    // The write also happens when no line matched, so a result of 0 still means the file was
    // replaced, with an equal text.
    const bool written = s.writer ? s.writer(path, text) : WriteAtomically(path, text);
    if (!written)
    {
        SCAN_LOG("change_type_in_program_file", "cannot write %s: the old file is kept",
                 path.c_str());
        return -1;
    }
    SCAN_LOG("change_type_in_program_file", "%s: type of %s set to %s in %d lines", path.c_str(),
             name.c_str(), type.c_str(), changed);
    return changed;
}
