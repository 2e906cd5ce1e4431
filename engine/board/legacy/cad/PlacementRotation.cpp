// Rotating the placement table by a quarter or half turn, and the two board
// programs rotated on request.

#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/cad/CadNames.h"
#include "engine/board/legacy/cad/PlacementEditing.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/utilities/CheckedMath.h"

namespace
{

using kyv::checked::ClampToInt;

// A point turned about the centre (cx, cy) by a quarter turn clockwise or a
// half turn, so that the centre stays where it is and two half turns give
// the table back.
struct Turn
{
    long long cx;
    long long cy;
    bool quarter; // 90 degrees, else 180

    void Apply(int& x, int& y) const
    {
        const long long ox = x - cx;
        const long long oy = y - cy;
        x = ClampToInt(cx + (quarter ? oy : -ox));
        y = ClampToInt(cy + (quarter ? -ox : -oy));
    }
};

char TurnSide(char letter, bool quarter)
{
    const char side = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    const char* from = "nesw";
    const char* to = quarter ? "eswn" : "swne";
    for (int i = 0; i < 4; ++i)
    {
        if (side == from[i])
            return to[i];
    }
    return letter;
}

// Side letters in the two characters after the first '_' name the side of
// the parent a piece covers: they turn with the board.
void TurnSideLetters(std::string& name, bool quarter)
{
    const std::size_t underscore = name.find('_');
    if (underscore == std::string::npos)
        return;
    for (std::size_t i = underscore + 1; i < name.size() && i <= underscore + 2; ++i)
        name[i] = TurnSide(name[i], quarter);
}

void RotateTable(bool quarter)
{
    PlacementTable& table = thePlacementTable;
    if (!table.allocated)
        return;
    const Turn turn{(static_cast<long long>(table.fids[0].x) + table.fids[2].x) / 2,
                    (static_cast<long long>(table.fids[0].y) + table.fids[2].y) / 2, quarter};
    for (int i = 0; i < table.d_count; ++i)
    {
        dev& d = table.devs[static_cast<size_t>(i)];
        turn.Apply(d.x, d.y);
        d.angle = (((d.angle % 360) + 360) % 360 + (quarter ? 270 : 180)) % 360;
        TurnSideLetters(d.name, quarter);
    }
    for (int i = 0; i < table.LfidCount && i < kPlxFiducialEntries; ++i)
        turn.Apply(table.fids[static_cast<size_t>(i)].x, table.fids[static_cast<size_t>(i)].y);
    for (int i = 0; i < table.block_skip_count; ++i)
        turn.Apply(table.block_skips[static_cast<size_t>(i)].x,
                   table.block_skips[static_cast<size_t>(i)].y);
    // Panel offsets are distances: they turn about the origin.
    const Turn offsetTurn{0, 0, quarter};
    for (int i = 0; i < table.plx_panel_count; ++i)
        offsetTurn.Apply(table.panel_offsets[static_cast<size_t>(i)].x,
                         table.panel_offsets[static_cast<size_t>(i)].y);
    make_sort_keys();
    reorder_plx_devices();
}

std::string PlxName(const std::string& board)
{
    return legacy_text::ReplaceExtension(board, ".plx");
}

} // namespace

void rotate_plx_90()
{
    RotateTable(true);
}

void rotate_plx_180()
{
    RotateTable(false);
}

int rotate_plx_file_90(const std::string& fromName, const std::string& toName)
{
    if (!kyv::cad::AcceptFileName(fromName, "rotate_plx_file_90") ||
        !kyv::cad::AcceptFileName(toName, "rotate_plx_file_90"))
        return -1;
    set_plx_file_name(PlxName(fromName).c_str());
    if (read_plx_file(0) != 1)
        return -1;
    ConsolePrintf("\nRotate a .plx file by  90 degrees\n");
    rotate_plx_90();
    set_plx_file_name(PlxName(toName).c_str());
    return write_plx_file(0, ".plx", 0);
}

int rotate_plx_file_180(const std::string& fromName, const std::string& toName)
{
    if (!kyv::cad::AcceptFileName(fromName, "rotate_plx_file_180") ||
        !kyv::cad::AcceptFileName(toName, "rotate_plx_file_180"))
        return -1;
    set_plx_file_name(fromName.c_str());
    if (load_pls_or_plx() != 0)
        return -1;
    ConsolePrintf("\nRotate file %s by  180 degrees %d components\n", get_plx_file_name(),
                  get_plx_device_count());
    inspection_run_link().SleepSeconds(2);
    const bool fromPls = legacy_text::Lower(get_plx_file_name()).find(".pls") != std::string::npos;
    rotate_plx_180();
    if (fromPls)
    {
        // The unsplit copy turns too, then the processed file of the first board.
        ConsolePrintf("\nSaving pls file <%s>\n", toName.c_str());
        set_plx_file_name(toName.c_str());
        write_plx_file(0, ".pls", 0);
        set_plx_file_name(PlxName(fromName).c_str());
        if (read_plx_file(0) != 1)
            return -1;
        rotate_plx_180();
    }
    set_plx_file_name(toName.c_str());
    return write_plx_file(0, ".plx", 0);
}
