/*
 * Supplies the do-nothing side of the operator's edits: until an owner's link sits in the slot, a
 * call logs that its operation is not available and leaves board, masks and table alone. The macro
 * gives each expansion its own static flag, and it is undefined at the end to keep it local.
 */
#include "engine/cominterfaces/links/OperatorEditsLink.h"

#include "engine/results/ResultsLog.h"

#include <atomic>

namespace
{

constinit LinkSlot<OperatorEditsLink> operatorEditsSlot;

// One "not available" line per operation for the engine's life.
#define KYV_EDITS_OFF_ONCE(what)                                                                   \
    do                                                                                             \
    {                                                                                              \
        static std::atomic<bool> logged{false};                                                    \
        kyv::results::LogNotAvailableOnce(logged, __func__, what);                                 \
    } while (false)

} // namespace

void OperatorEditsLink::OmitDeviceInAllPanels(int, const std::string&)
{
    // The flag belongs to this expansion, so omitting ten locations asks for ten lines but shares
    // one flag.
    KYV_EDITS_OFF_ONCE("omitting a location");
}

void OperatorEditsLink::ChangeComponentType(int, int)
{
    KYV_EDITS_OFF_ONCE("turning or switching a location");
}

void OperatorEditsLink::AddCompErrorMask(const std::string&, int)
{
    KYV_EDITS_OFF_ONCE("the error masks");
}

int OperatorEditsLink::GetCompErrorMask(const std::string&)
{
    // The text is the same as in AddCompErrorMask but the flag is separate; the function name
    // passed along tells the two apart.
    KYV_EDITS_OFF_ONCE("the error masks");
    return 0;
}

void OperatorEditsLink::AddSkipPoint(const std::string&)
{
    KYV_EDITS_OFF_ONCE("the skip points");
}

void OperatorEditsLink::ReinspectCurrentComponent(int)
{
    KYV_EDITS_OFF_ONCE("inspecting the current component again");
}

bool OperatorEditsLink::MoveStageToImagePoint(int, int)
{
    KYV_EDITS_OFF_ONCE("the table move to a display point");
    return false;
}

OperatorEditsLink& operator_edits_link()
{
    return operatorEditsSlot.Get();
}

LinkInstallation<OperatorEditsLink> install_operator_edits_link(OperatorEditsLink& link)
{
    return operatorEditsSlot.Install(link);
}

#undef KYV_EDITS_OFF_ONCE
