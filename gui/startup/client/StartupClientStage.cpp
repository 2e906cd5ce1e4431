/*
 * Translates operator actions such as zooming, moving the stage, stepping through views and
 * handling fiducials into single calls on the matching engine interface. Plain integers are cast
 * to the engine's enumerations or passed on as they are, so choosing a meaningful value is up to
 * the caller. No method stores anything between calls; the current view, component and position
 * are left to the engine.
 */
#include "gui/startup/client/StartupClient.h"

#include "gui/runtime/engine/EngineText.h"

namespace gui
{

void StartupClient::Zoom(int factor) const
{
    // The cast does not test the factor, so the caller must pass a number that is a ZoomFactor
    // value.
    Check(Need(&EngineInterfaces::display).Zoom(static_cast<::ZoomFactor>(factor)));
}

void StartupClient::ClearDisplay() const
{
    Check(Need(&EngineInterfaces::display).Clear());
}

void StartupClient::DrawBoardLayout(int boxes) const
{
    Check(Need(&EngineInterfaces::display).DrawBoardLayout(boxes));
}

void StartupClient::CADVerification2D(int boxes) const
{
    Check(Need(&EngineInterfaces::display).CADVerification2D(boxes));
}

StartupClient::StageStep StartupClient::MoveStage(int direction, int moveSize, int moveOption) const
{
    // Both distances are filled by Move and start at 0, so no undefined value can reach the
    // returned StageStep, whose order is x, then y.
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    Check(Need(&EngineInterfaces::stage)
              .Move(static_cast<::Direction>(direction), static_cast<::MoveSize>(moveSize),
                    static_cast<::MoveOption>(moveOption), &dx, &dy));
    return {dx, dy};
}

void StartupClient::JogToComponent(const QString& location, int designator) const
{
    // Location and designator are passed as a pair, the same pair that SetCurrentComponent takes,
    // so a caller can use one set of values for both methods.
    Check(Need(&EngineInterfaces::database)
              .JogToComponent(ToEngineText(location), static_cast<::Designator>(designator)));
}

void StartupClient::SetCurrentComponent(const QString& location, int designator) const
{
    Check(Need(&EngineInterfaces::database)
              .SetCurrentComponent(ToEngineText(location), static_cast<::Designator>(designator)));
}

void StartupClient::InspectCurDevType(bool zoomIn, bool inDeviceEditor) const
{
    Check(Need(&EngineInterfaces::database)
              .InspectCurDevType(ToEngineBool(zoomIn), ToEngineBool(inDeviceEditor)));
}

void StartupClient::SaveImage(const QString& file) const
{
    Check(Need(&EngineInterfaces::images).SaveImage(ToEngineText(file)));
}

int StartupClient::FiducialAtPoint(int x, int y) const
{
    // The starting 0 is what the caller gets if the call returns without writing a number.
    std::int32_t fiducial = 0;
    Check(Need(&EngineInterfaces::fiducial).GetFiducialAtPoint(x, y, &fiducial));
    return fiducial;
}

void StartupClient::SetFiducialAtPoint(int fiducial, int x, int y) const
{
    Check(Need(&EngineInterfaces::fiducial).SetFiducialAtPoint(fiducial, x, y));
}

void StartupClient::GotoFiducial(int fiducial) const
{
    Check(Need(&EngineInterfaces::fiducial).GotoFiducial(fiducial));
}

void StartupClient::RetryInspection() const
{
    Check(Need(&EngineInterfaces::actionOnFailure).RetryInspection());
}

void StartupClient::InspectCurrent() const
{
    Check(Need(&EngineInterfaces::actionOnFailure).InspectCurrent());
}

bool StartupClient::HasInspectedFids() const
{
    VARIANT_BOOL inspected = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::inspect).HasInspectedFids(&inspected));
    return inspected != VARIANT_FALSE;
}

void StartupClient::ToggleInspectionDisplayType() const
{
    Check(Need(&EngineInterfaces::inspect).ToggleInspectionDisplayType());
}

void StartupClient::GotoNextView() const
{
    // GotoNextView requires an address for a view number. The number is not handed on, so a caller
    // that needs it can't get it from this method; GotoPreviousView works the same way.
    std::int32_t view = 0;
    Check(Need(&EngineInterfaces::view).GotoNextView(&view));
}

void StartupClient::GotoPreviousView() const
{
    std::int32_t view = 0;
    Check(Need(&EngineInterfaces::view).GotoPreviousView(&view));
}

void StartupClient::InspectCurrentView() const
{
    Check(Need(&EngineInterfaces::view).InspectCurrentView());
}

bool StartupClient::ReverseLogicMode(bool current) const
{
    // The variable serves in both directions: it starts with the caller's value, and the method
    // returns what it holds after the call. The last argument is VARIANT_FALSE, where
    // SetAOFEnabled passes VARIANT_TRUE to store a value.
    VARIANT_BOOL enabled = ToEngineBool(current);
    Check(Need(&EngineInterfaces::options).GetSetReverseLogicMode(&enabled, VARIANT_FALSE));
    return enabled != VARIANT_FALSE;
}

void StartupClient::SetAOFEnabled(bool enabled) const
{
    // GetSetAOFEnabled takes the flag by address, so the converted value needs a variable; its
    // content after the call is ignored.
    VARIANT_BOOL value = ToEngineBool(enabled);
    Check(Need(&EngineInterfaces::options).GetSetAOFEnabled(&value, VARIANT_TRUE));
}

void StartupClient::MarkCurrentLocationAsFalseFail(const QString& reason) const
{
    Check(Need(&EngineInterfaces::database).MarkCurrentLocationAsFalseFail(ToEngineText(reason)));
}

void StartupClient::SaveChangesToAOF() const
{
    Check(Need(&EngineInterfaces::database).SaveChangesToAOF());
}

void StartupClient::InpectAllRowsForLargeSoic() const
{
    Check(Need(&EngineInterfaces::database).InpectAllRowsForLargeSoic());
}

void StartupClient::PartMover(int direction) const
{
    // The direction goes on as a plain integer, without the cast to the Direction enumeration that
    // MoveStage makes, so the two numberings must not be assumed equal.
    Check(Need(&EngineInterfaces::calibration).PartMover(direction));
}

void StartupClient::IncreaseDecreaseShiftAmount(int option) const
{
    Check(Need(&EngineInterfaces::calibration).IncreaseDecreaseShiftAmount(option));
}

} // namespace gui
