// The IBoard methods on the board in hand's verdict: the operator's forced
// failure or pass, the barcode a client writes over the read one, and the
// last report file.

#include "engine/cominterfaces/board/CIBoard.h"

#include "engine/machineio/devices/BaseMachineIO.h"
#include "engine/machineio/plc/MachineIOTables.h"
#include "engine/machineio/plc/SignalValues.h"
#include "engine/machineio/wrappers/MachineIOWrappers.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/endofboard/BoardCounters.h"
#include "engine/results/legacy/numbering/ReportNumbering.h"
#include "engine/results/legacy/verdict/BoardVerdict.h"

namespace
{

// The customer's unclamp output tells the line the verdict is in.
void SignalVerdictToLine()
{
    if (CBaseMachineIO* machineIO = engine_machine_io())
        plc::SwitchOutput(*machineIO, plc::outDunselUnclamp, true);
}

} // namespace

int CIBoard::ForceBoardFailure()
{
    SignalVerdictToLine();
    mark_board_bad();
    return 0;
}

int CIBoard::ForceBoardPass()
{
    SignalVerdictToLine();
    force_board_pass();
    set_board_pass_override();
    return 0;
}

int CIBoard::OverWriteBarcode(const std::string& Barcode)
{
    // The barcode store keeps at most 255 characters: longer texts are cut.
    overwrite_barcode(Barcode);
    return 0;
}

int CIBoard::GetLastRepFilePath(std::string* Path)
{
    *Path = get_zqx_rep_file_path();
    return 0;
}
