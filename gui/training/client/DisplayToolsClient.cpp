/*
 * Forwards the colour tools' and the insertion's requests to the engine's display, colour and cad
 * interfaces. Need fetches the interface for each call and Check examines the call's result, so
 * the class keeps no state of its own and a client object can be made wherever one is needed.
 */
#include "gui/training/client/DisplayToolsClient.h"

#include "gui/runtime/engine/EngineLists.h"
#include "gui/runtime/engine/EngineText.h"

#include <algorithm>

namespace gui
{

void DisplayToolsClient::ThreeColourSnap() const
{
    Check(Need(&EngineInterfaces::display).ThreeColourSnap());
}

QStringList DisplayToolsClient::ColourCategories(int limit) const
{
    kyv::com::Variant categories;
    Check(Need(&EngineInterfaces::colour).GetCategories(&categories));
    // The engine hands over its whole list and the cut is made here. A negative limit is raised to
    // 0 because mid takes a length of -1 as everything to the end.
    return Texts(categories).mid(0, std::max(limit, 0));
}

int DisplayToolsClient::ColourForCategory(int place) const
{
    ::KyvColour colour{};
    Check(Need(&EngineInterfaces::colour).GetColourForCategory(place, &colour));
    return static_cast<int>(colour);
}

// The side is passed as both width and height, so a side of 8 picks a square of 8 by 8.
void DisplayToolsClient::ColourPicker(int x, int y, int side, int place) const
{
    // The picks always sample the image shown (image mode 0).
    Check(Need(&EngineInterfaces::colour).ColourPicker(x, y, side, side, place, 0));
}

void DisplayToolsClient::RefreshColourMode() const
{
    Check(Need(&EngineInterfaces::colour).RefreshColourMode());
}

// The number is cast to KyvColour without a range check, so the caller must pass a valid one.
void DisplayToolsClient::RedisplayColours(int colour) const
{
    Check(Need(&EngineInterfaces::colour).RedisplayColours(static_cast<::KyvColour>(colour)));
}

void DisplayToolsClient::SetRGBOrHSIMode(int mode) const
{
    Check(Need(&EngineInterfaces::colour).SetRGBOrHSIMode(mode));
}

void DisplayToolsClient::ClearColour() const
{
    Check(Need(&EngineInterfaces::colour).ClearColour());
}

void DisplayToolsClient::LocalSaveColour() const
{
    Check(Need(&EngineInterfaces::colour).LocalSaveColour());
}

void DisplayToolsClient::SaveColour() const
{
    Check(Need(&EngineInterfaces::colour).SaveColour());
}

void DisplayToolsClient::RefreshImage() const
{
    Check(Need(&EngineInterfaces::colour).RefreshImage());
}

// The converted texts are temporaries that live until the engine call has returned.
void DisplayToolsClient::InsertRefDes(const DepositInsertion& deposit) const
{
    Check(Need(&EngineInterfaces::cad)
              .InsertRefDes(deposit.x, deposit.y, deposit.orientation,
                            ToEngineText(deposit.designator), ToEngineText(deposit.deviceType),
                            ToEngineText(deposit.partNumber), ToEngineText(deposit.machineFeeder),
                            ToEngineText(deposit.shapeCode), ToEngineBool(deposit.allPanels),
                            ToEngineBool(false)));
}

} // namespace gui
