// The engine calls of the engineering window's toolbar commands.

#include "gui/engineer/client/EngineerClient.h"

#include "gui/runtime/engine/EngineText.h"

#include "Veskor/VeskorTypes.h"

namespace gui
{

// The methods here share one pattern: Need picks the engine interface through its member pointer,
// the arguments are converted to the engine's own types, and the call's result goes to Check.
void EngineerClient::EnableXYTable(bool enable) const
{
    Check(Need(&EngineInterfaces::stage).EnableXYTable(ToEngineBool(enable)));
}

void EngineerClient::SetImageDirectory(const QString& folder) const
{
    Check(Need(&EngineInterfaces::inspect).SetImageDirectory(ToEngineText(folder)));
}

QString EngineerClient::ImageDirectory() const
{
    // Starts empty and is filled by the call through its address. ImagePath and the folder
    // inspection rely on reading the folder back from the engine, so no second copy is kept here.
    kyv::com::Bstr folder;
    Check(Need(&EngineInterfaces::inspect).GetImageDirectory(&folder));
    return FromEngineText(folder);
}

bool EngineerClient::InspectImage(const QString& file, const QString& refDes, bool modified) const
{
    // Preset to false so that a call that leaves the flag untouched reads as no success.
    VARIANT_BOOL success = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::inspect)
              .InspectImage(ToEngineText(file), ToEngineText(refDes), ToEngineBool(modified),
                            &success));
    // Compared with VARIANT_FALSE rather than with 1 or true, because COM's VARIANT_TRUE is -1.
    return success != VARIANT_FALSE;
}

bool EngineerClient::InspectImages(const QString& folder) const
{
    VARIANT_BOOL success = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::inspect).InspectImages(ToEngineText(folder), &success));
    return success != VARIANT_FALSE;
}

void EngineerClient::StartInspectAllBoard1AsGood(const QString& deviceType) const
{
    // The engine call needs somewhere to put a request id. It is dropped here, so the caller gets
    // no handle on the started request, unlike with StartAnimatedWindChart, which returns its id.
    std::int32_t requestId = 0;
    Check(Need(&EngineInterfaces::inspect)
              .StartInspectAllBoard1AsGood(ToEngineText(deviceType), &requestId));
}

void EngineerClient::StartInspectAllBoard2AsBad(const QString& deviceType) const
{
    std::int32_t requestId = 0;
    Check(Need(&EngineInterfaces::inspect)
              .StartInspectAllBoard2AsBad(ToEngineText(deviceType), &requestId));
}

void EngineerClient::DrawStencilSkew() const
{
    Check(Need(&EngineInterfaces::display).DrawStencilSkew());
}

void EngineerClient::DrawCompHistory(const QString& location, const QString& graph) const
{
    Check(Need(&EngineInterfaces::display)
              .DrawCompHistory(ToEngineText(location), ToEngineText(graph)));
}

void EngineerClient::DrawPartNumHistory(const QString& partNumber) const
{
    Check(Need(&EngineInterfaces::display).DrawPartNumHistory(ToEngineText(partNumber)));
}

void EngineerClient::ZoomAtPoint(int x, int y, int factor) const
{
    // The cast does no range check, so factor must already be one of the engine's ZoomFactor
    // values.
    Check(Need(&EngineInterfaces::display).ZoomAtPoint(x, y, static_cast<::ZoomFactor>(factor)));
}

void EngineerClient::SaveView() const
{
    Check(Need(&EngineInterfaces::images).SaveView());
}

void EngineerClient::DeleteCurrentPermanently(const QString& location) const
{
    Check(
        Need(&EngineInterfaces::actionOnFailure).DeleteCurrentPermanently(ToEngineText(location)));
}

QString EngineerClient::PartNumberAssociatedWithLocation(const QString& location,
                                                         const QString& partNumber) const
{
    // Both texts are passed by address, so they need named variables. The part number goes in as
    // the caller gave it and is read back from the same variable as the answer; whatever the call
    // may write to the location is ignored.
    kyv::com::Bstr name = ToEngineText(location);
    kyv::com::Bstr part = ToEngineText(partNumber);
    Check(Need(&EngineInterfaces::database).GetPartNumberAssociatedWithLocation(&name, &part));
    return FromEngineText(part);
}

QString EngineerClient::PackagePartNumAlg(const QString& shape, const QString& partNumber) const
{
    // Shape and part number are inputs only; the type comes back through this third argument and
    // stays an empty text if the engine sets nothing.
    kyv::com::Bstr type;
    Check(Need(&EngineInterfaces::database)
              .GetPackagePartNumAlg(ToEngineText(shape), ToEngineText(partNumber), &type));
    return FromEngineText(type);
}

void EngineerClient::CommitChangesToDatabase() const
{
    Check(Need(&EngineInterfaces::database).CommitChangesToDatabase());
}

void EngineerClient::LoadConfigurationFile() const
{
    Check(Need(&EngineInterfaces::calibration).LoadConfigurationFile());
}

void EngineerClient::ReloadBoard(bool autoBridging) const
{
    // The flag travels with this one call and is not stored in the client. AutoBridge passes true
    // and then commits to the database.
    Check(Need(&EngineInterfaces::board).ReloadBoard(ToEngineBool(autoBridging)));
}

bool EngineerClient::Has2dViewInformation() const
{
    VARIANT_BOOL has = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::view).Has2dViewInformation(&has));
    return has != VARIANT_FALSE;
}

void EngineerClient::GotoView(int view) const
{
    // The engine takes the view by address, so a local copy is handed over; a value written back
    // to it would not reach the caller.
    std::int32_t viewId = view;
    Check(Need(&EngineInterfaces::view).GotoView(&viewId));
}

void EngineerClient::SetLinePosition(int line, int x, int y) const
{
    Check(Need(&EngineInterfaces::calibration).SetLinePosition(line, x, y));
}

void EngineerClient::TestLinePositions(int line) const
{
    Check(Need(&EngineInterfaces::calibration).TestLinePositions(line));
}

bool EngineerClient::IsHeightCalibrationActive() const
{
    VARIANT_BOOL active = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::calibration).IsHeightCalibrationActive(&active));
    return active != VARIANT_FALSE;
}

} // namespace gui
