#pragma once
// The older code's board state as at the engine's start, before and after a
// case that loads and runs a board in process: the board model, panel
// geometry and fiducial models, the configuration, the scales file and
// scales (with the camera's image size), the scan state, the older view
// road's alternative types, skip lists and type statistics, and no results
// store.

#include "engine/board/legacy/geometry/FiducialModel.h"
#include "engine/board/legacy/geometry/PanelGeometry.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/inspection/legacy/algorithms/TypeStats.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/views/AlternativeTypes.h"
#include "engine/inspection/legacy/views/SkipLists.h"
#include "engine/paste/calibration/Scales.h"
#include "engine/paste/calibration/scales/ScalesFile.h"

#include <utility>

namespace kyv::testing
{

class FreshOlderBoardState
{
public:
    FreshOlderBoardState() { Reset(); }
    ~FreshOlderBoardState()
    {
        Reset();
        SetResultsStore({});
        older_paste_scales().SetImageSize(image_.first, image_.second);
        older_paste_scales().SetXScale(x_);
        older_paste_scales().SetYScale(y_);
    }
    FreshOlderBoardState(const FreshOlderBoardState&) = delete;
    FreshOlderBoardState& operator=(const FreshOlderBoardState&) = delete;

private:
    static void Reset()
    {
        clear_board_model();
        reset_panel_geometry();
        reset_fid_models();
        reset_older_config();
        reset_scales_file_state();
        scan_context().Reset();
        alternative_types() = AlternativeTypesState{};
        skip_lists() = SkipListsState{};
        type_stats() = TypeStatsState{};
    }

    ScalePair x_ = older_paste_scales().XScale();
    ScalePair y_ = older_paste_scales().YScale();
    std::pair<int, int> image_ = older_paste_scales().ImageSize().value_or(std::pair{0, 0});
};

} // namespace kyv::testing
