// The global limits of the 2-D paste inspection, the paste mode, the
// intensity weight, and the last board's results judged again.

#include "engine/cominterfaces/database/CIDatabase.h"

#include "engine/board/LegacyTypeLibrary.h"
#include "engine/board/legacy/library/AutomaticTypes.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/DatabaseMaintenance.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/library/TypeMaintenance.h"
#include "engine/cominterfaces/database/TypeNameRules.h"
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

#include <mutex>

using namespace kyv::cominterfaces;

namespace
{

constexpr const char* kUntrainedTypeName = "n0000";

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
    set_scales_intensity_weight(WantDeltas);
    return 0;
}

int CIDatabase::RecalculateResults()
{
    InspectionUnit* unit = theInspectionUnit();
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
