/*
 * Asks the engine what lies at a point of the board graphic or the camera view, and passes it
 * display and search requests. Each method is a single engine call: texts and enum values are
 * converted on the way in, and results come back through local variables. No state is kept between
 * calls.
 */
#include "gui/engineer/client/EngineerClient.h"

#include "gui/runtime/engine/EngineText.h"

#include "Veskor/VeskorTypes.h"

namespace gui
{

QString EngineerClient::LocationOnBoardGraphic(int x, int y, const QString& request) const
{
    // Used in both directions: it carries the request in and the location out, so the request text
    // must be set before the call.
    kyv::com::Bstr location = ToEngineText(request);
    Check(Need(&EngineInterfaces::stage).GetLocationOnBoardGraphic(x, y, &location));
    return FromEngineText(location);
}

QString EngineerClient::LocationAtPoint(int x, int y) const
{
    kyv::com::Bstr location;
    // The call also reports a view, which this method needs a variable for but does not return.
    std::int32_t view = 0;
    Check(Need(&EngineInterfaces::database).GetLocationAtPoint(x, y, &location, &view));
    return FromEngineText(location);
}

void EngineerClient::JogToComponentInCameraView(const QString& location, int designator) const
{
    Check(Need(&EngineInterfaces::database)
              .JogToComponentInCameraView(ToEngineText(location),
                                          static_cast<::Designator>(designator)));
}

int EngineerClient::Threshold(int x, int y) const
{
    std::int32_t threshold = 0;
    Check(Need(&EngineInterfaces::inspect).GetThreshold(x, y, &threshold));
    return threshold;
}

void EngineerClient::SetSearchComponentArea(const QString& location, const QString& type,
                                            QPoint centre, QPoint topLeft) const
{
    // The engine's method is named as a getter, yet it is given inputs only: the centre's x and y,
    // then the top left corner's. All four are plain integers, so a swapped order would still
    // compile.
    Check(Need(&EngineInterfaces::algorithm)
              .GetSearchComponentArea(ToEngineText(location), ToEngineText(type), centre.x(),
                                      centre.y(), topLeft.x(), topLeft.y()));
}

QString EngineerClient::KeyLettersForAlgorithm(const QString& type) const
{
    kyv::com::Bstr letters;
    Check(
        Need(&EngineInterfaces::algorithm).GetKeyLettersForAlgorithm(ToEngineText(type), &letters));
    return FromEngineText(letters);
}

void EngineerClient::DisplayImage(const QString& file) const
{
    Check(Need(&EngineInterfaces::inspect).DisplayImage(ToEngineText(file)));
}

} // namespace gui
