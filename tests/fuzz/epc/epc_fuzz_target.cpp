// Feeds one input as a panel file. Whatever reads is written back with its
// own layout (when in bounds) and must read back with the same layout.

#include "engine/cominterfaces/inspect/EpcPanelFile.h"
#include "fuzz/driver/FuzzWorkspace.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kyv::fuzz::Installation();
    kyv::fuzz::WriteInput("data/panel.xml", data, size);
    EpcPanelValues values;
    if (!ReadEpcPanelFile("c:\\zqx\\data\\panel.xml", values) || !values.noRows ||
        !values.noColumns)
        return 0;
    EpcPanelLayout layout;
    layout.panelInfo = values.panelInfo.value_or("");
    layout.noRows = *values.noRows;
    layout.noColumns = *values.noColumns;
    layout.checkSum = values.checkSum.value_or(0);
    if (!WriteEpcPanelFile("", "c:\\zqx\\data\\written.xml", layout))
        return 0;
    EpcPanelValues again;
    if (!ReadEpcPanelFile("c:\\zqx\\data\\written.xml", again) || again.noRows != layout.noRows ||
        again.noColumns != layout.noColumns || again.checkSum != layout.checkSum)
        std::abort();
    return 0;
}
