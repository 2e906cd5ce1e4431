/*
 * Keeps the current board's name and placement data in small text files. At start-up the name
 * comes from the exchange link or, failing that, from the names file that put_names writes, and it
 * ends up in the shared view_file_name. Placement files are line based: find_panel_pitch reads
 * their d lines to work out the panel count and spacing, and add_deposit uses both to append one d
 * line per panel. File names that come from outside are checked as plain relative names before
 * they are joined to a directory.
 */
#include "engine/board/legacy/program/BoardFiles.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/CimLink.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/OlderConsole.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RootPaths.h"

#include <cctype>
#include <cstdio>
#include <ctime>

using legacy_text::Format;

namespace
{

// Does not test the name itself: both callers run IsPlainRelative on it first, and a new caller
// has to do the same.
std::string RootedCadPath(const std::string& name)
{
    return MakeRootedPath(std::string(cad_directory()) + "\\" + name);
}

std::string DateTimeText()
{
    const std::time_t now = std::time(nullptr);
    char text[64];
    std::strftime(text, sizeof text, "%m/%d/%y %H:%M:%S", std::localtime(&now));
    return text;
}

} // namespace

int put_names()
{
    const std::string alternatives = inspection_run_link().AlternativeTypesFileName().value_or("");
    LogMessage("put_names", "inspection", LOG_LEVEL_GENERAL, LOG_ENTERING,
               "boardname = %s, database = %s, alt file = %s", view_file_name,
               database_name.c_str(), alternatives.c_str());
    // read_default_board_name takes the second word of the line starting with b, so the letter and
    // the space after it must stay as they are.
    const std::string text =
        Format("b %s\nd %s\na %s\n", view_file_name, database_name.c_str(), alternatives.c_str());
    const bool ok = legacy_files::WriteAtomic(names_file(), text);
    LogMessage("put_names", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING,
               "boardname = %s, database = %s, alt file = %s", view_file_name,
               database_name.c_str(), alternatives.c_str());
    return ok ? 0 : -1;
}

int read_default_board_name()
{
    // A name from the exchange link wins outright; the names file is then not read at all.
    if (const std::optional<std::string> board = cim_link().ExchangeBoardName())
    {
        set_view_file_name(board->c_str());
    }
    else if (const auto lines = legacy_files::ReadLines(names_file(), 256))
    {
        // The loop does not stop at the first match, so with several usable b lines the last one
        // decides.
        for (const std::string& line : *lines)
        {
            if (line.empty() || line[0] != 'b')
                continue;
            const std::vector<std::string> words = legacy_text::Words(line);
            if (words.size() < 2)
                continue;
            const std::string board = words[1];
            // A name is taken over only when its placement file exists. Otherwise view_file_name
            // keeps its value and a default placement file is written for that kept name, not for
            // the name in the line.
            if (legacy_files::IsPlainRelative(board) &&
                legacy_files::Exists(RootedCadPath(legacy_text::ReplaceExtension(board, ".plx"))))
                set_view_file_name(board.c_str());
            else
                write_default_plx(view_file_name);
        }
    }
    // Covers every route above, including a name that was left unchanged. An empty name fails too,
    // because its first character is the terminating zero.
    if (!std::isalnum(static_cast<unsigned char>(view_file_name[0])))
    {
        legacy_output::Console("\n Warning : Starting Default Board Name is Corrupt ! \n");
        older_console().WaitKey();
        return -1;
    }
    return 0;
}

int write_default_plx(const char* name)
{
    if (name == nullptr || !legacy_files::IsPlainRelative(name))
        return -1;
    // Any extension is swapped for .plx, so a view file name can be passed in directly.
    const std::string path = RootedCadPath(legacy_text::ReplaceExtension(name, ".plx"));
    const std::string text =
        "P 1\n"
        "w 123456\n"
        "f    500  30000\n"
        "f  30000  30000\n"
        "f  30000    500\n"
        "d    3250    14000 r623-2 n0000    0 P1000X1000   qm-6 r623-2 RECTANGLE_D212\n"
        "d   12250    14000 r622-1 n0000    0 P1000X1000   qm-6 r622-1 RECTANGLE_D212\n"
        "d   21250    14000 r622-2 n0000    0 P1000X1000   qm-6 r622-2 RECTANGLE_D212\n";
    return legacy_files::WriteAtomic(path, text) ? 0 : -1;
}

// Panels are told apart by a number before the deposit name, as in 2:r1. The result is 1 for an
// unreadable file and 0 for a file without usable d lines. dx and dy are written only when a
// matching deposit is found, so callers must set them beforehand.
int find_panel_pitch(const std::string& path, int* dx, int* dy)
{
    const auto lines = legacy_files::ReadLines(path, 512);
    if (!lines.has_value())
        return 1;
    bool first = true, unnumbered = false;
    int firstX = 0, firstY = 0, largest = 0;
    std::string firstName;
    // Drops the two characters of a one-digit panel prefix: 2:r1 becomes r1. Shorter names give an
    // empty text.
    auto fromThird = [](const std::string& s)
    { return s.size() > 2 ? s.substr(2) : std::string(); };
    for (const std::string& line : *lines)
    {
        if (line.empty() || line[0] != 'd')
            continue;
        int x = 0, y = 0;
        char name[128] = {};
        if (std::sscanf(line.c_str(), "%*c %d %d %127s", &x, &y, name) != 3)
            continue;
        const std::string text = name;
        if (first)
        {
            first = false;
            firstX = x;
            firstY = y;
            firstName = text;
        }
        // The flag stays set once a name without a leading digit is seen; from then on the
        // numbered panels count as additional to an unnumbered first one.
        if (!std::isdigit(static_cast<unsigned char>(text[0])))
            unnumbered = true;
        else
            largest = std::max(largest, std::atoi(text.c_str()));
        // The deposit of the second panel is compared with the first deposit of the file. With r1
        // followed by 1:r1 the first case applies; with 1:r1 followed by 2:r1 the second does. If
        // r1 lies at x 3250 and 1:r1 at 23250, dx is 20000.
        const bool match = (unnumbered && largest == 1 && fromThird(text) == firstName) ||
                           (!unnumbered && largest == 2 && fromThird(text) == fromThird(firstName));
        if (match)
        {
            if (dx != nullptr)
                *dx = x - firstX;
            if (dy != nullptr)
                *dy = y - firstY;
        }
    }
    // An unnumbered first panel is missing from the numbering: names r1, 1:r1 and 2:r1 give 2 + 1
    // = 3 panels, while 1:r1 and 2:r1 give 2.
    return unnumbered ? largest + 1 : largest;
}

int count_panels_in_file(const std::string& path)
{
    return find_panel_pitch(path, nullptr, nullptr);
}

int count_board_panels()
{
    // The offsets leave out the first panel, so 3 offsets mean 4 panels. The placement file is
    // consulted only when there are none.
    if (panel_offset_count > 0)
        return panel_offset_count + 1;
    const std::string plx = get_plx_file_name();
    if (plx.empty())
        return -1;
    return count_panels_in_file(MakeRootedPath("cad\\" + plx));
}

int add_deposit(int x, int y, const char* name, const char* type, int angle, const char* partNumber,
                const char* shape, const char* last, int perPanel)
{
    const std::string plx = get_plx_file_name();
    if (plx.empty() || !legacy_files::IsPlainRelative(plx))
    {
        legacy_output::Log("add_deposit: no placement file");
        return -1;
    }
    const std::string placement = MakeRootedPath("cad\\" + plx);
    std::string twin = placement;
    // Changes only the last letter, so a name ending in .pls gets a twin ending in .plx, and a
    // .plx file is its own twin.
    twin.back() = 'x';
    int panels = 1, dx = 0, dy = 0;
    // The pitch is read once, before anything is appended, so the new lines cannot alter the
    // count. The lower bound of 1 still gives a line when the file holds no deposits.
    if (perPanel != 0 && panel_offset_count == 0)
        panels = std::max(1, find_panel_pitch(twin, &dx, &dy));
    auto text = [](const char* s) { return s != nullptr ? s : ""; };
    for (int i = 0; i < panels; ++i)
    {
        // Follows the prefix form find_panel_pitch reads: on a two-panel board r9 is written as
        // 1:r9 and 2:r9, the second shifted by one pitch. A single panel keeps the plain name.
        const std::string panelName =
            panels == 1 ? std::string(text(name)) : Format("%d:%s", i + 1, text(name));
        const std::string line =
            Format("d %7d %7d %-8s %-12s %3d %-12s %6s %7s %s\n", x + i * dx, y + i * dy,
                   panelName.c_str(), text(type), angle, text(partNumber), text(shape),
                   panelName.c_str(), text(last));
        legacy_files::Append(twin, line);
        // A placement file that is its own twin gets the line once.
        if (twin != placement)
            legacy_files::Append(placement, line);
        legacy_files::Append(MakeRootedPath("log\\adddeposit.txt"),
                             Format("%s %s ", DateTimeText().c_str(), twin.c_str()) + line);
    }
    return panels;
}
