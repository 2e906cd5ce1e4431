/*
 * Wraps engine calls on whole device types, most of them plain commands whose arguments are
 * converted and whose result goes through Check. The queries read engine lists and settle what a
 * missing or odd element means: an empty name, a 0 or a shortened list. The object keeps no
 * results between calls, so what carries over, such as the last trial or uncommitted changes, is
 * held by the engine. TestAssignment therefore has to come before PresenceOfLastTrial, and a
 * change is followed by CommitChangesToDatabase only if the caller asks for it.
 */
#include "gui/deviceeditor/client/DeviceTypesClient.h"

#include "gui/runtime/engine/EngineLists.h"
#include "gui/runtime/engine/EngineText.h"

#include "Veskor/VeskorTypes.h"

#include <algorithm>

namespace gui
{

// The numbers are cast to the engine's enums without a range check, so callers must pass values
// those enums define.
QStringList DeviceTypesClient::Find(const QString& target, int designator, int flags) const
{
    kyv::com::Variant results;
    Check(Need(&EngineInterfaces::database)
              .Find(ToEngineText(target), static_cast<::Designator>(designator),
                    static_cast<::SearchFlags>(flags), &results));
    return Texts(results);
}

bool DeviceTypesClient::DeviceTypeExists(const QString& name) const
{
    const QStringList found = Find(name, kyvDeviceType, kyvAllCases);
    // A list with a single empty entry also means not found, so testing only for an empty list
    // would report a type that does not exist.
    return !found.isEmpty() && !found.first().isEmpty();
}

void DeviceTypesClient::AddSimilarDeviceType(const QString& basedOn, const QString& newType) const
{
    Check(Need(&EngineInterfaces::database)
              .AddSimilarDeviceType(ToEngineText(basedOn), ToEngineText(newType)));
}

void DeviceTypesClient::DeleteDeviceType(const QString& deviceType) const
{
    Check(Need(&EngineInterfaces::database).DeleteDeviceType(ToEngineText(deviceType)));
}

void DeviceTypesClient::CommitChangesToDatabase() const
{
    Check(Need(&EngineInterfaces::database).CommitChangesToDatabase());
}

void DeviceTypesClient::TestAssignment(const QString& deviceType) const
{
    Check(Need(&EngineInterfaces::database).TestAssignment(ToEngineText(deviceType)));
}

// Reads the first element of the inspection results and ignores the rest. The answer belongs to
// whichever trial the engine ran last, so another TestAssignment in between changes it. A 0 can
// mean a real 0, an empty list or an element that does not convert; the caller cannot tell these
// apart.
int DeviceTypesClient::PresenceOfLastTrial() const
{
    kyv::com::Variant results;
    Check(Need(&EngineInterfaces::database).GetResultsFromInspection(&results));
    const std::vector<kyv::com::Variant> elements = Elements(results);
    if (elements.empty())
        return 0;
    const QVariant presence = ValueOf(elements.front());
    return presence.canConvert<int>() ? presence.toInt() : 0;
}

void DeviceTypesClient::Assign(const QString& deviceType, const QString& target,
                               int designator) const
{
    Check(Need(&EngineInterfaces::database)
              .Assign(ToEngineText(deviceType), ToEngineText(target),
                      static_cast<::Designator>(designator)));
}

void DeviceTypesClient::DeleteAssignment(const QString& target, int designator) const
{
    Check(Need(&EngineInterfaces::database)
              .DeleteAssignment(ToEngineText(target), static_cast<::Designator>(designator)));
}

void DeviceTypesClient::UpdateCAD(const QString& location, const QString& deviceType) const
{
    Check(Need(&EngineInterfaces::cad).UpdateCAD(ToEngineText(location), ToEngineText(deviceType)));
}

std::vector<DeviceTypesClient::Alternative>
DeviceTypesClient::SecondaryTypes(const QString& primary) const
{
    kyv::com::Variant names;
    kyv::com::Variant modes;
    Check(
        Need(&EngineInterfaces::database).GetSecondaryTypes(ToEngineText(primary), &names, &modes));
    const std::vector<kyv::com::Variant> nameList = Elements(names);
    const std::vector<kyv::com::Variant> modeList = Elements(modes);
    std::vector<Alternative> alternatives;
    // Stops at the shorter list so that neither index runs past its end: three names with two
    // modes give two alternatives, and the third name is dropped. A mode that is no number does
    // not drop its pair but counts as 0.
    for (std::size_t i = 0; i < std::min(nameList.size(), modeList.size()); ++i)
    {
        const QVariant mode = ValueOf(modeList[i]);
        alternatives.push_back({TextOf(nameList[i]), mode.canConvert<int>() ? mode.toInt() : 0});
    }
    return alternatives;
}

void DeviceTypesClient::DeletePrimaryAlternativeType(const QString& primary) const
{
    Check(Need(&EngineInterfaces::database).DeletePrimaryAlternativeType(ToEngineText(primary)));
}

void DeviceTypesClient::InsertPrimaryAlternativeType(const QString& primary) const
{
    Check(Need(&EngineInterfaces::database).InsertPrimaryAlternativeType(ToEngineText(primary)));
}

// The primary type comes first here but second in DeleteAlternativeType. Both are plain strings,
// so the compiler does not notice when they are swapped.
void DeviceTypesClient::InsertAlternativeType(const QString& primary, const QString& alternative,
                                              int mode) const
{
    Check(Need(&EngineInterfaces::database)
              .InsertAlternativeType(ToEngineText(primary), ToEngineText(alternative),
                                     static_cast<::AlternativeModes>(mode)));
}

void DeviceTypesClient::DeleteAlternativeType(const QString& alternative,
                                              const QString& primary) const
{
    Check(Need(&EngineInterfaces::database)
              .DeleteAlternativeType(ToEngineText(alternative), ToEngineText(primary)));
}

void DeviceTypesClient::SetAndedRefDes(const QString& location) const
{
    Check(Need(&EngineInterfaces::database).SetAndedRefDes(ToEngineText(location)));
}

void DeviceTypesClient::AddAndedType(const QString& deviceType) const
{
    Check(Need(&EngineInterfaces::database).AddAndedType(ToEngineText(deviceType)));
}

} // namespace gui
