/*
 * Covers the start-up client's calls on board templates, CAD data and the location database. Texts
 * are converted to engine strings on the way in and back to QString on the way out, and Check
 * stands between the call and the conversion of its results. The calls go to the board, fiducial,
 * database and cad interfaces, so a change has to keep each method on the interface that offers
 * it.
 */
#include "gui/startup/client/StartupClient.h"

#include "gui/runtime/engine/EngineText.h"

namespace gui
{

void StartupClient::SetBoardTemplate(const QString& board) const
{
    Check(Need(&EngineInterfaces::board).SetBoardTemplate(ToEngineText(board)));
}

// The first text is the source board and the second the rotated one; both are strings, so a swap
// would compile unnoticed. The orientation is cast to the engine's enum without a range test.
void StartupClient::RotateBoardTemplate(const QString& board, const QString& rotated,
                                        int orientation) const
{
    Check(Need(&EngineInterfaces::board)
              .RotateBoardTemplate(ToEngineText(board), ToEngineText(rotated),
                                   static_cast<::Orientation>(orientation)));
}

int StartupClient::FiducialCount() const
{
    std::int32_t count = 0;
    Check(Need(&EngineInterfaces::fiducial).GetFiducialCount(&count));
    return count;
}

void StartupClient::Remake(int fiducials) const
{
    Check(Need(&EngineInterfaces::database).Remake(fiducials));
}

int StartupClient::CountPanels() const
{
    std::int32_t panels = 0;
    Check(Need(&EngineInterfaces::cad).CountPanels(&panels));
    return panels;
}

bool StartupClient::IsOLineCad() const
{
    VARIANT_BOOL oLine = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::cad).IsOLineCad(&oLine));
    return oLine != VARIANT_FALSE;
}

// The flag is converted because a C++ true would become 1, whereas COM's true is -1.
void StartupClient::DeleteComponent(const QString& location, bool allPanels) const
{
    Check(Need(&EngineInterfaces::cad)
              .DeleteComponent(ToEngineText(location), ToEngineBool(allPanels)));
}

// Five strings travel by position twice, into the engine call and into the struct. The compiler
// cannot notice two of them exchanged, so both lists must keep the order name, part number, shape,
// type, feeder.
StartupClient::CurrentData StartupClient::CurrentLocationData() const
{
    kyv::com::Bstr name;
    kyv::com::Bstr partNumber;
    kyv::com::Bstr shape;
    kyv::com::Bstr type;
    kyv::com::Bstr feeder;
    Check(Need(&EngineInterfaces::database)
              .GetCurrentData(&name, &partNumber, &shape, &type, &feeder));
    return {FromEngineText(name), FromEngineText(partNumber), FromEngineText(shape),
            FromEngineText(type), FromEngineText(feeder)};
}

QString StartupClient::AssignedDeviceType(const QString& component) const
{
    // The engine takes this input by pointer, so it needs a named variable that lives through the
    // call; the same holds for TypeAssociatedWithLocation and InspectLocation.
    kyv::com::Bstr name = ToEngineText(component);
    kyv::com::Bstr type;
    Check(Need(&EngineInterfaces::database).GetAssignedDeviceType(&name, &type));
    return FromEngineText(type);
}

QString StartupClient::TypeAssociatedWithLocation(const QString& location) const
{
    kyv::com::Bstr name = ToEngineText(location);
    kyv::com::Bstr type;
    Check(Need(&EngineInterfaces::database).GetTypeAssociatedWithLocation(&name, &type));
    return FromEngineText(type);
}

// The engine answers with a Variant that should hold an array of strings. The two numbers are cast
// to its enums unchecked, so they must be values those enums know.
QStringList StartupClient::AssociatedLocations(const QString& descriptor, int relatedTo,
                                               int trainedStatus) const
{
    kyv::com::Variant locations;
    Check(Need(&EngineInterfaces::database)
              .GetAssociatedLocations(ToEngineText(descriptor),
                                      static_cast<::Designator>(relatedTo),
                                      static_cast<::TrainedStatus>(trainedStatus), &locations));
    QStringList result;
    // An answer that is no array gives an empty list, not an error, so callers cannot tell it from
    // an array without entries.
    if (!locations.IsArray())
        return result;
    // Entries that are not strings are skipped: a text, a number and a text give a list of two.
    // Positions in the result therefore need not match those in the engine's array.
    for (const kyv::com::Variant& location : locations.GetArray().Variants())
        if (location.Type() == kyv::com::VT_BSTR)
            result.append(FromEngineText(location.GetBstr()));
    return result;
}

void StartupClient::InspectLocation(const QString& location) const
{
    kyv::com::Bstr name = ToEngineText(location);
    Check(Need(&EngineInterfaces::database).InspectLocation(&name));
}

StartupClient::DatabaseSize StartupClient::DatabaseSizeInfo() const
{
    // The engine writes straight into the struct's members, which are std::int32_t to match its
    // out parameters.
    DatabaseSize size;
    Check(Need(&EngineInterfaces::database).QueryDatabaseSizeInfo(&size.current, &size.maximum));
    return size;
}

QString StartupClient::CurrentDatabaseName() const
{
    kyv::com::Bstr name;
    Check(Need(&EngineInterfaces::database).GetCurrentDatabaseName(&name));
    return FromEngineText(name);
}

} // namespace gui
