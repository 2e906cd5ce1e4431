/*
 * Drives an inspection from start to release and turns the engine's state and error codes into
 * display text. Decisions rest on the globals systemState and systemCause, so they reflect the
 * last state stored there and do not ask the engine. Releasing is guarded in one place: a board
 * held on action on failure is refused by both ending and ejecting. Ejecting builds on ending and
 * then waits, so it can block its caller for as long as the engine wait allows.
 */
#include "gui/startup/inspection/InspectionControl.h"

#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/general/MachineIOSetting.h"
#include "gui/startup/inspection/BoardProgram.h"
#include "gui/startup/inspection/EngineWaits.h"
#include "gui/startup/links/BareBoardWizardLink.h"

#include <array>

namespace gui::General
{

namespace
{

// Sets the inspection mode through the machine-I/O link or without it.
void SetMode(int mode, int rail)
{
    const StartupClient engine;
    // Only the machine-I/O call takes the rail; on the other path kyvOne and kyvBoth make no
    // difference.
    if (MachineIOSetting::MCIO_ON())
        engine.SetInspectionMode(mode, rail);
    else
        engine.SetInspectionModeOpto(mode);
}

bool AutoInspectAndRelease()
{
    return autoInspectAndRelease.toBool();
}

// A board the engine holds for the user's decision leaves through that
// decision: Pass or Fail gives it its verdict and then releases it. A plain
// release would let it go without one (the engine then signals it bad),
// and the window that shows its failures would still wait for the verdict.
bool HeldForTheDecision(const char* procedure)
{
    if (!InAOF())
        return false;
    TraceLog(procedure, 0,
             QStringLiteral("The board is held for the decision: it leaves through Pass or Fail"));
    return true;
}

} // namespace

void StartManualInspection()
{
    TraceScope trace("General::StartManualInspection", Procedure::Sub);
    // The remake comes before the start, so that the inspection is not requested while a rebuild
    // is still pending.
    if (remakePending)
        Remake();
    if (!AutoInspectAndRelease())
        SetMode(kyvManual, kyvBoth);
    // Nothing here waits for the inspection to end; only the request's id is kept.
    asyncRequestId = StartupClient().StartInspectBoard();
}

void EndInspection()
{
    TraceScope trace("General::EndInspection", Procedure::Sub);
    if (HeldForTheDecision("General::EndInspection"))
        return trace.Exit();
    // In any other state, such as kyvWaitingForBoard, the call does nothing and the caller is not
    // told.
    if (systemState == kyvMachineInUse || systemState == kyvErrorOnBoard)
        StartupClient().ReleaseBoard();
}

void EjectBoard()
{
    TraceScope trace("General::EjectBoard", Procedure::Sub);
    // EndInspection makes the same test but returns nothing, so without this one a held board
    // would leave the code below waiting for a state that the skipped release cannot bring about.
    if (HeldForTheDecision("General::EjectBoard"))
        return trace.Exit();
    EndInspection();
    // A machine already waiting for a board meets this condition, so the second release and the
    // snap still follow; a failed wait skips both.
    if (!WaitForEngineState(kyvWaitingForBoard))
        return trace.Exit();
    const StartupClient engine;
    engine.ReleaseBoard();
    engine.Snap();
}

void SetManualInspectMode()
{
    TraceScope trace("General::SetManualInspectMode", Procedure::Sub);
    if (!AutoInspectAndRelease())
        SetMode(kyvManual, kyvOne);
}

void SetAutomaticInspectMode()
{
    TraceScope trace("General::SetAutomaticInspectMode", Procedure::Sub);
    SetMode(kyvAutomatic, kyvOne);
}

bool InFiducialFailure()
{
    TraceScope trace("General::InFiducialFailure", Procedure::Function);
    return systemState == kyvErrorOnBoard && systemCause == kyvFiducialError;
}

bool InAOF()
{
    TraceScope trace("General::InAOF", Procedure::Function);
    return systemState == kyvErrorOnBoard && systemCause == kyvActionOnFailure;
}

bool NotAfterFiducialFailure()
{
    // This reads processedState, while InFiducialFailure reads systemState and systemCause, so the
    // two can disagree and one cannot replace the other.
    return !(processedState.state == kyvErrorOnBoard && processedState.cause == kyvFiducialError);
}

bool SwitchAllowed()
{
    TraceScope trace("General::SwitchAllowed", Procedure::Function);
    // In mode 2 an error on board blocks the switch; in other modes it is allowed.
    if (guiMode == 2)
        return systemState == kyvWaitingForBoard;
    return systemState == kyvWaitingForBoard || systemState == kyvErrorOnBoard;
}

QString GetMachineState(std::int32_t state, std::int32_t cause)
{
    TraceScope trace("General::GetMachineState", Procedure::Function,
                     "Entering with parameters (%, %)", state, cause);
    const int id = MachineStateTextId(state, cause);
    // An id of 0 means the state has no name here, and text 81 stands in for it.
    if (id == 0)
        return TextOrEmpty(81);
    return state == kyvWaitingForBoard ? QStringLiteral(" ") + TextOrEmpty(id) : TextOrEmpty(id);
}

int MachineStateTextId(std::int32_t state, std::int32_t cause)
{
    switch (state)
    {
    case kyvWaitingForBoard:
        return 173;
    case kyvErrorOnBoard:
        // Every cause other than a fiducial error shares 176, action on failure included.
        return cause == kyvFiducialError ? 177 : 176;
    case kyvMachineInUse:
        return 175;
    case kyvEmergencyStop:
        return 83;
    case kyvPassThrough:
        return 174;
    default:
        return 0;
    }
}

void HandWaitingForBoardToWizard(const char* traceSource)
{
    if (BareBoardWizardLink* wizard = SeamOf<BareBoardWizardLink>().Find())
    {
        // UpdateStatus takes its argument by reference, so the 0 needs a variable; whatever comes
        // back in it is dropped.
        int status = 0;
        wizard->UpdateStatus(status);
    }
    else
        TraceLog(traceSource, 0, QStringLiteral("The bare-board training wizard is not available"));
}

QString ErrorStringFromNames(std::int32_t errorBits, const QStringList& names)
{
    // Bits in the order they are shown, with the position of each one's name
    // in the engine's list.
    struct Bit
    {
        std::int32_t bit;
        int position;
    };
    // The order of the rows is the display order: 18 (16 + 2) gives name 4 and then name 2.
    // Positions follow the name list and not the bit number, so 16 maps to 4. A bit without a row,
    // such as 8, adds nothing.
    static constexpr std::array<Bit, 11> kOrder = {{{16, 4},
                                                    {1, 1},
                                                    {1024, 10},
                                                    {2, 2},
                                                    {2048, 11},
                                                    {4, 3},
                                                    {32, 5},
                                                    {64, 6},
                                                    {128, 7},
                                                    {256, 8},
                                                    {512, 9}}};
    QString text;
    if (errorBits == 0)
        text = names.value(0);
    else
        for (const Bit& bit : kOrder)
            if ((errorBits & bit.bit) != 0)
                text += names.value(bit.position);
    // Reached when no set bit has a row or the names found are empty.
    if (text.isEmpty())
        text = TextOrEmpty(81);
    qsizetype blanks = 0;
    while (blanks < text.size() && text.at(blanks) == u' ')
        ++blanks;
    // Names are joined without a separator, so blanks inside the joined text are kept and only
    // those at its front are cut.
    return text.mid(blanks);
}

QString GetErrorString(std::int32_t errorBits)
{
    TraceScope trace("General::GetErrorString", Procedure::Function, "Entering with parameters (%)",
                     errorBits);
    return ErrorStringFromNames(errorBits, StartupClient().ErrorNames());
}

} // namespace gui::General
