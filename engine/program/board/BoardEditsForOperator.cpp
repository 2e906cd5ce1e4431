#include "engine/program/board/BoardEditsForOperator.h"

#include "engine/board/plx/PlacementTable.h"
#include "engine/cominterfaces/stage/CIStage.h"
#include "engine/inspection/legacy/boardedits/OmitList.h"
#include "engine/inspection/legacy/boardedits/TypeAndTurnEdits.h"
#include "engine/inspection/legacy/views/SkipLists.h"
#include "engine/results/legacy/views/Reinspection.h"

namespace
{

constexpr int kTurn90 = 1;

} // namespace

void BoardEditsForOperator::OmitDeviceInAllPanels(int index, const std::string& comment)
{
    omit_device_in_all_panels(index, comment, 1);
}

void BoardEditsForOperator::ChangeComponentType(int index, int mode)
{
    rotate_polarity(index, mode == kTurn90 ? 1 : 0);
}

void BoardEditsForOperator::AddCompErrorMask(const std::string& name, int mode)
{
    add_comp_error_mask(name, mode);
}

int BoardEditsForOperator::GetCompErrorMask(const std::string& name)
{
    return get_comp_error_mask(name);
}

// The skip entry keeps the location's placement line, so that the board's
// placement can leave it out when it is made again; a location the
// placement does not hold is kept by its name alone.
void BoardEditsForOperator::AddSkipPoint(const std::string& base)
{
    std::string line;
    if (format_plx_device_line(base.c_str(), line) < 0)
        line.clear();
    add_skip_point(base, line);
}

void BoardEditsForOperator::ReinspectCurrentComponent(int whole)
{
    reinspect_current_component(whole != 0);
}

bool BoardEditsForOperator::MoveStageToImagePoint(int x, int y)
{
    return CIStage::MoveStageToImagePoint(x, y);
}
