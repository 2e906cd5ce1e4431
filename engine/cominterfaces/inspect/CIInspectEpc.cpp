// The factory host's panel file, read for the client and written back from
// its values.

#include "engine/cominterfaces/inspect/CIInspect.h"
#include "engine/cominterfaces/inspect/EpcPanelFile.h"
#include "engine/frame/utilities/ClientPaths.h"
#include "platform/com/HResult.h"

#include <optional>

int CIInspect::LoadEPCPanelsFromHost(std::string* PanelInfo, const std::string& FilePath,
                                     int* CheckSum, int* NoSingleCircuits, int* NoRows,
                                     int* NoColumns, int* SC1_X, int* SC1_Y)
{
    const std::optional<std::string> file =
        ConfineClientPath("IInspect::LoadEPCPanelsFromHost", FilePath);
    if (!file)
        return E_INVALIDARG;
    EpcPanelValues values;
    if (!ReadEpcPanelFile(*file, values))
        return 0;
    // Generic because the outputs are a string and several integers. Each value is tested on its
    // own, so a file with rows but no checksum sets NoRows and leaves CheckSum alone.
    const auto give = [](auto* out, const auto& value)
    {
        if (value)
            *out = *value;
    };
    give(PanelInfo, values.panelInfo);
    give(CheckSum, values.checkSum);
    give(NoSingleCircuits, values.noSingleCircuits);
    give(NoRows, values.noRows);
    give(NoColumns, values.noColumns);
    give(SC1_X, values.sc1X);
    give(SC1_Y, values.sc1Y);
    return 0;
}

int CIInspect::UpdateEPCFile(const std::string& OrigFilePath, const std::string& NewFilePath,
                             const std::string& PanelInfo, int CheckSum, int NoSingleCircuits,
                             int NoRows, int NoColumns, int SC1_X, int SC1_Y)
{
    // Filled by position: the order must match the members of EpcPanelLayout, as two exchanged
    // integers would still compile.
    const EpcPanelLayout layout{PanelInfo, CheckSum, NoSingleCircuits, NoRows, NoColumns,
                                SC1_X,     SC1_Y};
    // The original may be left out (nothing to remove); the new file may not.
    const std::optional<std::string> newFile =
        ConfineClientPath("IInspect::UpdateEPCFile", NewFilePath);
    // An optional holding "" means left out, while an empty optional means refused; only the
    // latter fails the test below.
    const std::optional<std::string> origFile =
        OrigFilePath.empty() ? std::optional<std::string>("")
                             : ConfineClientPath("IInspect::UpdateEPCFile", OrigFilePath);
    // Both paths are settled before anything is written, so a refusal of either one touches no
    // file.
    if (!newFile || !origFile)
        return E_INVALIDARG;
    // The bounds are consulted only after a failed write, to pick the result: a layout out of
    // bounds returns E_INVALIDARG, while a write that failed for another reason returns 0, as
    // success does.
    if (!WriteEpcPanelFile(*origFile, *newFile, layout) && !IsEpcLayoutInBounds(layout))
        return E_INVALIDARG;
    return 0;
}
