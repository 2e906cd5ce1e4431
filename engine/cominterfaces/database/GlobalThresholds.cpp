// The global limits of the 2-D paste inspection, the paste mode, the
// intensity weight, and the last board's results judged again.

#include "engine/cominterfaces/database/CIDatabase.h"

#include "engine/board/LegacyTypeLibrary.h"
#include "engine/board/legacy/library/AutomaticTypes.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/DatabaseMaintenance.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/library/TypeMaintenance.h"
#include "engine/cominterfaces/SetterRanges.h"
#include "engine/cominterfaces/database/library/TypeNameRules.h"
#include "engine/cominterfaces/stage/DisplayToTable.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/paste/PasteTypeLibrary.h"
#include "engine/paste/calibration/scales/ScalesFile.h"
#include "engine/paste/measure/DepositMeasure.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "platform/com/HResult.h"

#include <mutex>

using namespace kyv::cominterfaces;

namespace
{

constexpr const char* kUntrainedTypeName = "n0000";

// -1 (or 0) leaves a limit as it is; the upper ends are those of the 2-D
// limits page's boxes: areas up to 300 and 100 percent in tenths, grey
// thresholds of 8-bit images, offsets up to 999 micrometres.
constexpr SetterRange kUpperAreaRange{-1, 3000};
constexpr SetterRange kLowerAreaRange{-1, 1000};
constexpr SetterRange kGreyThresholdRange{-1, 255};
constexpr SetterRange kOffsetRange{-1, 999};
// -1 leaves the bridging settings, 0 clears and 1 sets them.
constexpr SetterRange kBridgingRange{-1, 1};
// The paste mode flag is the low byte of the type's mode parameter.
constexpr SetterRange kPasteModeRange{0, 255};
// The grey-map weight divides 8-bit grid values by weight / 10 from 8 up: a
// weight above 2550 would turn every grid value into 0. The scales file's
// reader takes no negative weight.
constexpr SetterRange kWantDeltaRange{0, 2550};

bool GlobalThresholdsWithinRange(int upperArea, int lowerArea, int pasteThresh, int padThresh,
                                 int horOffset, int verOffset, int bridging)
{
    constexpr const char* kMethod = "IDatabase::Set2DGlobalThresholds";
    return WithinSetterRange(kMethod, "upperArea", upperArea, kUpperAreaRange) &&
           WithinSetterRange(kMethod, "lowerArea", lowerArea, kLowerAreaRange) &&
           WithinSetterRange(kMethod, "pasteThresh", pasteThresh, kGreyThresholdRange) &&
           WithinSetterRange(kMethod, "padThresh", padThresh, kGreyThresholdRange) &&
           WithinSetterRange(kMethod, "horOffset", horOffset, kOffsetRange) &&
           WithinSetterRange(kMethod, "verOffset", verOffset, kOffsetRange) &&
           WithinSetterRange(kMethod, "bridging", bridging, kBridgingRange);
}

// The 2-D pass/fail limits of the template type: lower area, upper area,
// horizontal and vertical offset. The template is made when missing.
std::vector<std::int32_t> TemplateLimits()
{
    std::lock_guard lock(legacy_type_library_mutex());
    int lowerArea = 0, upperArea = 0, vertical = 0, horizontal = 0;
    if (find_dev_type(kPasteTemplateType) < 0)
        add_automatic_paste_type(kPasteTemplateType, "PN9999x9999f999", "SH_9999");
    find_paste_template(&lowerArea, &upperArea, &vertical, &horizontal);
    return {lowerArea, upperArea, horizontal, vertical};
}

// A paste or pad threshold above 0 becomes the global one; unless the types
// keep their own, every paste type's own threshold is cleared.
bool ApplyGlobalThresholds(int pasteThresh, int padThresh, int leaveLocalSettings)
{
    BoardThresholdValues thresholds = scales_board_thresholds();
    const bool changed = pasteThresh > 0 || padThresh > 0;
    if (pasteThresh > 0)
        thresholds.lowBase = pasteThresh;
    if (padThresh > 0)
        thresholds.topBase = padThresh;
    if (!changed)
        return false;
    set_scales_board_thresholds(thresholds);
    if (leaveLocalSettings != 0)
        return true;
    std::lock_guard lock(legacy_type_library_mutex());
    if (pasteThresh > 0)
        clear_paste_camdata_1();
    if (padThresh > 0)
        clear_paste_camdata_3();
    return true;
}

bool IsJudgedType(const std::string& type)
{
    if (type.empty() || type == kUntrainedTypeName)
        return false;
    std::lock_guard lock(legacy_type_library_mutex());
    return find_dev_type(type.c_str()) >= 0;
}

} // namespace

int CIDatabase::Set2DGlobalThresholds(int upperArea, int lowerArea, int pasteThresh, int padThresh,
                                      int horOffset, int verOffset, int bridging,
                                      int /*singleImage*/, int LeaveLocalSettings)
{
    if (!GlobalThresholdsWithinRange(upperArea, lowerArea, pasteThresh, padThresh, horOffset,
                                     verOffset, bridging))
        return E_INVALIDARG;
    if (ApplyGlobalThresholds(pasteThresh, padThresh, LeaveLocalSettings))
        save_scales();
    std::lock_guard lock(legacy_type_library_mutex());
    change_paste_thresholds(upperArea, lowerArea, verOffset, horOffset, bridging,
                            LeaveLocalSettings);
    return 0;
}

int CIDatabase::GetPastePadThresholds(int* pasteThresh, int* padThresh)
{
    const BoardThresholdValues thresholds = scales_board_thresholds();
    *pasteThresh = thresholds.lowBase;
    *padThresh = thresholds.topBase;
    return 0;
}

int CIDatabase::Get2DPassFailGlobalThresholds(std::vector<std::int32_t>* thresholds)
{
    *thresholds = TemplateLimits();
    return 0;
}

int CIDatabase::GetPasteModeFlagAndGlobalBridging(int* PasteMode, int* bridging)
{
    std::lock_guard lock(legacy_type_library_mutex());
    get_paste_template_info(PasteMode, bridging);
    return 0;
}

int CIDatabase::SetPasteModeFlag(int PasteModeFlag)
{
    if (!WithinSetterRange("IDatabase::SetPasteModeFlag", "PasteModeFlag", PasteModeFlag,
                           kPasteModeRange))
        return E_INVALIDARG;
    std::lock_guard lock(legacy_type_library_mutex());
    set_param16_for_letter('p', PasteModeFlag);
    return 0;
}

int CIDatabase::GetWantDelta(int* WantDeltas)
{
    *WantDeltas = scales_file_values().intensityWeight;
    return 0;
}

int CIDatabase::SetWantDelta(int WantDeltas)
{
    if (!WithinSetterRange("IDatabase::SetWantDelta", "WantDeltas", WantDeltas, kWantDeltaRange))
        return E_INVALIDARG;
    set_scales_intensity_weight(WantDeltas);
    return 0;
}

int CIDatabase::RecalculateResults()
{
    InspectionUnit* unit = Services().units.Unit();
    ResultsStore* store = TheResultsStore();
    if (unit == nullptr || store == nullptr)
        return 0;
    const PasteServices& services = unit->GetPasteServices();
    DepositMeasure judge(services);
    store->Edit(
        [&](ResultsStore::StoreEdit& edit)
        {
            for (int i = 0; i < edit.Committed(); ++i)
            {
                ResultRecord& record = edit.Record(i);
                const std::string type = kyv::results::DeviceType(record);
                PasteTypeValues v;
                if (!IsJudgedType(type) || !services.typeLibrary.GetPasteValues(type, false, v))
                    continue;
                judge.Rejudge(record, v.lowerHeight, v.upperHeight, v.lowerVolume, v.upperVolume,
                              v.lowerArea, v.upperArea, v.lowerXOffsetUm, v.upperXOffsetUm,
                              v.lowerYOffsetUm, v.upperYOffsetUm);
            }
        });
    return 0;
}

int CIDatabase::GetRealPoint(int nInX, int nInY, int* nOutX, int* nOutY)
{
    CGlobalInfo* info = TheGlobalInfo();
    const CBaseDisplay* display = info != nullptr ? info->GetDisplay() : nullptr;
    if (display == nullptr)
        return 0;
    const TablePoint point = DisplayPointToTable(*display, nInX, nInY);
    *nOutX = point.x;
    *nOutY = point.y;
    return 0;
}
