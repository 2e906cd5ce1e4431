/*
 * Turns calls on the links into text, with the arguments in the order they were passed, so that a
 * test can compare one list of strings. Most methods do nothing else. ShowDeviceEditor and
 * ShowTrainingAssistant can also install a second link, after which calls through that link reach
 * this same object and land in the same list.
 */
#include "LaterWindowFakes.h"

namespace guitest
{

namespace
{

// Writes booleans as digits, so SetViewMode(0, true) is recorded as "SetViewMode(0,1)".
QString Flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

LaterWindowsFake::LaterWindowsFake()
{
    display.setObjectName(QStringLiteral("picMainDisplay"));
}

// The explicit loop is needed because a vector's own destruction promises no order for its
// elements.
LaterWindowsFake::~LaterWindowsFake()
{
    // Put the seams back in reverse order.
    while (!installed_.empty())
        installed_.pop_back();
}

void LaterWindowsFake::SetViewMode(int mode, bool quiet)
{
    Record(QStringLiteral("SetViewMode(%1,%2)").arg(mode).arg(Flag(quiet)));
}

void LaterWindowsFake::DisplayCurrentData(bool flag, const QString& location)
{
    // Both strings go into one arg call, so a percent sign followed by a digit in the location is
    // not taken for a placeholder.
    Record(QStringLiteral("DisplayCurrentData(%1,%2)").arg(Flag(flag), location));
}

void LaterWindowsFake::OperatorNextError(int& errorView)
{
    // Records the value on entry and leaves errorView unchanged, so the caller carries on with the
    // number it passed.
    Record(QStringLiteral("OperatorNextError(%1)").arg(errorView));
}

void LaterWindowsFake::OperatorPreviousError(int& errorView)
{
    Record(QStringLiteral("OperatorPreviousError(%1)").arg(errorView));
}

void LaterWindowsFake::SetInspectAllStatus(int status)
{
    Record(QStringLiteral("SetInspectAllStatus(%1)").arg(status));
}

void LaterWindowsFake::SetDeviceTypeChangedFlag(bool changed)
{
    Record(QStringLiteral("SetDeviceTypeChangedFlag(%1)").arg(Flag(changed)));
}

void LaterWindowsFake::SetEditingGlobalType(bool editing)
{
    Record(QStringLiteral("SetEditingGlobalType(%1)").arg(Flag(editing)));
}

void LaterWindowsFake::ShowDeviceEditor(gui::Form*)
{
    Record(QStringLiteral("ShowDeviceEditor"));
    // With the flag off, only the opening is recorded and the editor's link stays as it was.
    if (installWhenShown)
        Install<gui::DeviceEditorLink>();
}

void LaterWindowsFake::JogToCurrentLocation(const QString& location)
{
    Record(QStringLiteral("JogToCurrentLocation(%1)").arg(location));
}

void LaterWindowsFake::UpdateTrainingAssistant(int itemType, const QString& selectedItem,
                                               const QString& target, bool jogToComponent)
{
    // The first arg fills %1 with the number and the second fills the other three at once: 2,
    // "R1", "X" and true give "UpdateTrainingAssistant(2,R1,X,1)".
    Record(QStringLiteral("UpdateTrainingAssistant(%1,%2,%3,%4)")
               .arg(itemType)
               .arg(selectedItem, target, Flag(jogToComponent)));
}

void LaterWindowsFake::UpdateReTrain(const QString& location, int itemType, bool jogToComponent)
{
    Record(QStringLiteral("UpdateReTrain(%1,%2,%3)")
               .arg(location)
               .arg(itemType)
               .arg(Flag(jogToComponent)));
}

void LaterWindowsFake::ShowTrainingAssistant(gui::Form*)
{
    Record(QStringLiteral("ShowTrainingAssistant"));
    if (installWhenShown)
        Install<gui::TrainingAssistantLink>();
}

void LaterWindowsFake::UpdateForFiducial(int fiducial)
{
    Record(QStringLiteral("UpdateForFiducial(%1)").arg(fiducial));
}

void LaterWindowsFake::ShowModeless(gui::Form*)
{
    Record(QStringLiteral("ShowModeless"));
}

void LaterWindowsFake::Close()
{
    Record(QStringLiteral("Close"));
}

void LaterWindowsFake::SetTimerEnabled(Timer timer, bool enabled)
{
    // Indexed by the Timer value, so the names must stay in the enumeration's order and a new
    // timer needs a name here. Value 0 switched on is recorded as
    // "tmrAWAProcessTimeout.Enabled=1".
    static const char* const names[] = {"tmrAWAProcessTimeout", "tmrAWAMoveToSetPosition",
                                        "tmrMoveToBoardWidthFromPLX", "tmrAWAAxisHomingFinished",
                                        "TmrPollCurrentAWaConveyorWidth"};
    Record(QStringLiteral("%1.Enabled=%2")
               .arg(QLatin1String(names[static_cast<int>(timer)]), Flag(enabled)));
}

void LaterWindowsFake::EnableAllAWAControls(bool enable)
{
    Record(QStringLiteral("EnableAllAWAControls(%1)").arg(Flag(enable)));
}

} // namespace guitest
