// Completing each fiducial set of the placement table to four entries, by
// the placement machine that produced the CAD data.

#include "engine/board/legacy/cad/FiducialTypes.h"

#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/frame/control/RequestContext.h"
#include "engine/frame/legacy/config/DataFileNames.h"

#include <cctype>

namespace
{

// Fills the later entries of a four-entry fiducial set from entries 0 and 1, by the first letter
// of the machine type. choose_board_fiducials walks the table in blocks of four and passes each
// one here to be changed in place. Entry 3 starts as a copy of entry 0 and only the 'f' case
// alters it.
void CompleteFiducialSet(dev* e, char machine, int fiducialsRead)
{
    e[3] = e[0];
    switch (machine)
    {
    case 'f':
        // e0 and e1 are a diagonal of the rectangle the four make.
        e[2] = e[0];
        // With e0 at (0,0) and e1 at (100,50), e2 becomes (0,50) and e3 (100,0).
        e[2].y = e[1].y;
        e[3].x = e[1].x;
        break;
    case 'g':
    case 'r':
        legacy_output::Log("davuduv: %d fiducials", fiducialsRead);
        // With three or more read, entry 2 stays as it was.
        if (fiducialsRead <= 2)
            e[2] = e[1];
        break;
    case 's':
        if (e[1].x != e[0].x && get_request_id() == 3)
        {
            e[2] = e[0];
            e[2].y = e[1].y;
            legacy_output::Console("\nUsing 3 fiducials\n");
            legacy_output::Log("Fid triple for sanyo");
        }
        else
        {
            legacy_output::Console("\nUsing 2 fiducials\n");
            e[2] = e[1];
        }
        break;
    default:
        e[2] = e[1];
        break;
    }
}

} // namespace

void choose_board_fiducials()
{
    PlacementTable& table = thePlacementTable;
    if (table.fids.size() < static_cast<size_t>(kPlxFiducialEntries))
        return;
    // Kept before the count becomes 4, because the 'g' and 'r' cases need it.
    const int fiducialsRead = table.fid_count;
    table.fid_count = 4;
    const char* machineType = default_machine_type();
    const char machine = static_cast<char>(
        std::tolower(static_cast<unsigned char>(machineType != nullptr ? machineType[0] : 'f')));
    const int sets = table.local_fiducial_panel < 1 ? 1 : table.local_fiducial_panel;
    for (int s = 0; s < sets && 4 * s + 3 < kPlxFiducialEntries; ++s)
        CompleteFiducialSet(&table.fids[static_cast<size_t>(4 * s)], machine, fiducialsRead);
}
