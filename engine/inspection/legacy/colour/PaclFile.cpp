// Saving and loading the colour tables of the board.

#include "engine/inspection/legacy/colour/ColourLuts.h"
#include "engine/inspection/legacy/colour/PaclText.h"

#include "engine/inspection/legacy/board/ScanLog.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <optional>
#include <string>

namespace
{

// The shared fallback: saving turns to it when the board's own file has no usable path or cannot
// be written, and loading when that file cannot be read.
constexpr const char* kGlobalPaclFile = "colour/pa_col_luts.txt";
// 64 * 1048576 = 67108864 bytes, the limit handed to the line reader for either file.
constexpr std::size_t kPaclMaxFileBytes = 64u << 20;

// cad/<board>.pacl; nothing for a board name that could leave the folder.
std::optional<std::string> PaclBoardPath()
{
    const std::string board = base_name(get_board_name());
    // The check runs on the name before it is joined into a path. A rejected name gives no path,
    // which sends both saving and loading to the shared file.
    if (!kyv::paths::IsSafeName(board))
        return std::nullopt;
    return std::string(cad_directory()) + "/" + board + ".pacl";
}

std::optional<std::string> PaclReadFile(const std::string& path)
{
    const std::optional<std::vector<std::string>> lines =
        legacy_files::ReadLines(path, kPaclMaxFileBytes);
    if (!lines)
        return std::nullopt;
    std::string text;
    // Each line gets its newline back, the last one too. A file without lines gives an empty
    // string, which the loader treats as a successful read with no tables, unlike the nullopt of a
    // failed read.
    for (const std::string& line : *lines)
        text += line + "\n";
    return text;
}

} // namespace

int save_colour_presence_tables(int mode)
{
    // The lock lasts until the function returns, so the slots cannot change under its other
    // holders between building the text, counting the slots and clearing the change count.
    const auto held = lock_colour_luts();
    ColourLutState& s = colour_luts();
    const std::string text = pacl_text(s.slots, older_config().colourPresenceTable, mode);
    ConsolePrintf("\nSaving Colour Tables: Mode %d ...\n", mode);
    // An empty name after the two attempts means neither file was written. The shared file is
    // tried only when the board's own was not written, so one save writes one of them, not both.
    std::string written;
    if (const std::optional<std::string> own = PaclBoardPath();
        own && legacy_files::WriteAtomic(*own, text))
        written = *own;
    else if (legacy_files::WriteAtomic(kGlobalPaclFile, text))
        written = kGlobalPaclFile;
    if (written.empty())
    {
        SCAN_LOG("save_colour_presence_tables", "Saving Colour Tables: neither %s nor %s written",
                 PaclBoardPath().value_or("cad/<board>.pacl").c_str(), kGlobalPaclFile);
        s.changes = 0;
        return -1;
    }
    SCAN_LOG("save_colour_presence_tables", "Saving Colour Tables: to %s at %d ...\n",
             written.c_str(), s.changes);
    // A deleted table stays in the vector with an empty name. With 5 slots of which 2 are
    // nameless, the message reports 5 sets and 2 deleted, 5 is returned, and the file holds 3
    // tables.
    const auto deleted = std::count_if(s.slots.begin(), s.slots.end(),
                                       [](const ColourLut& lut) { return lut.name.empty(); });
    ConsolePrintf("\n%-35s written  [OK] for %d lut sets %d  deleted\n", written.c_str(),
                  static_cast<int>(s.slots.size()), static_cast<int>(deleted));
    s.changes = 0;
    return static_cast<int>(s.slots.size());
}

int load_colour_presence_tables()
{
    const auto held = lock_colour_luts();
    if (do_colour < 1)
        return -1;
    ColourLutState& s = colour_luts();
    const std::string board = base_name(get_board_name());
    const std::optional<std::string> own = PaclBoardPath();
    // Tables already loaded for this board are kept and not read again; only the training mode may
    // rise to 3 when the board's file exists. An empty board name never matches, so it goes
    // through the full load.
    if (s.loadedBoard == board && !board.empty())
    {
        if (s.trainingMode < 3 && own && legacy_files::Exists(*own))
            s.trainingMode = 3;
        return 0;
    }
    // Recorded before any read, so a board without a readable file is not tried again on the next
    // call for the same name.
    s.loadedBoard = board;
    std::string path = own.value_or("");
    std::optional<std::string> text = own ? PaclReadFile(*own) : std::nullopt;
    if (!text)
    {
        path = kGlobalPaclFile;
        text = PaclReadFile(path);
    }
    // With neither file readable the slots in memory stay as they are and their number is
    // returned.
    if (!text)
        return static_cast<int>(s.slots.size());
    // The old tables are dropped only now that a text is in hand.
    free_colour_luts();
    ConsolePrintf("\nReading %s for Colour P/A LUTs\n", path.c_str());
    PaclReadResult read = read_pacl_text(*text);
    for (const std::string& note : read.notes)
        SCAN_LOG("load_colour_presence_tables", "%s: %s", path.c_str(), note.c_str());
    s.slots = std::move(read.slots);
    // -1 means the text set no mode, and the current one is kept.
    if (read.trainingMode >= 0)
        s.trainingMode = read.trainingMode;
    ConsolePrintf("%s read [OK] for %d Colour P/A lut sets\n", path.c_str(),
                  static_cast<int>(s.slots.size()));
    SCAN_LOG("load_colour_presence_tables", "%s read [OK] for %d Colour P/A lut sets", path.c_str(),
             static_cast<int>(s.slots.size()));
    return static_cast<int>(s.slots.size());
}
