// The engine calls of the add-location window and the wind chart.

#include "gui/engineer/client/EngineerClient.h"

#include "gui/runtime/engine/EngineLists.h"
#include "gui/runtime/engine/EngineText.h"

#include "Veskor/VeskorTypes.h"

namespace gui
{

QStringList EngineerClient::Locations(int trainedStatus) const
{
    // The engine returns the whole list in one variant, which Texts unpacks into strings. The
    // trained status is cast unchecked and must be a TrainedStatus value.
    kyv::com::Variant locations;
    Check(Need(&EngineInterfaces::database)
              .GetLocations(static_cast<::TrainedStatus>(trainedStatus), &locations));
    return Texts(locations);
}

void EngineerClient::DrawWindChart() const
{
    Check(Need(&EngineInterfaces::display).DrawWindChart());
}

int EngineerClient::StartAnimatedWindChart(int start, int length, int iterations) const
{
    // Preset to -1, so a caller gets -1 if the engine sets no id.
    std::int32_t requestId = -1;
    Check(Need(&EngineInterfaces::display)
              .StartAnimatedWindChart(start, length, iterations, &requestId));
    return requestId;
}

void EngineerClient::MarkInsertLocation(int x, int y, int sizeX, int sizeY, int angle) const
{
    Check(Need(&EngineInterfaces::cad).MarkInsertLocation(x, y, sizeX, sizeY, angle));
}

void EngineerClient::InsertRefDes(const NewDeposit& deposit) const
{
    // The order is fixed by the engine: name, device type, part number, feeder, shape. These five
    // are all texts and the two flags after them are both engine booleans, so the compiler would
    // not notice a swap.
    Check(Need(&EngineInterfaces::cad)
              .InsertRefDes(deposit.x, deposit.y, deposit.orientation, ToEngineText(deposit.name),
                            ToEngineText(deposit.deviceType), ToEngineText(deposit.partNumber),
                            ToEngineText(deposit.feeder), ToEngineText(deposit.shape),
                            ToEngineBool(deposit.allPanels), ToEngineBool(deposit.createPart)));
}

} // namespace gui
