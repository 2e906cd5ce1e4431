#pragma once
// The engine calls that act on device types as a whole: finding, copying
// and deleting types, trying a type on the current location, assigning
// types to locations, part numbers and shapes, the alternative types of a
// primary type and the anded (shadow) components. Each raises the run-time
// error of a failing call.

#include "gui/runtime/engine/EngineClient.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace gui
{

class DeviceTypesClient final : public EngineClient
{
public:
    DeviceTypesClient() = default;

    // IDatabase: the names of one kind (designator 0 locations, 2 shapes,
    // 3 device types) that match the target under the search flags, in the
    // engine's order. Elements that are no text are empty names.
    QStringList Find(const QString& target, int designator, int flags) const;
    // True when a device type of exactly this name (letter case counts)
    // exists: the engine's first answer is a name.
    bool DeviceTypeExists(const QString& name) const;
    void AddSimilarDeviceType(const QString& basedOn, const QString& newType) const;
    void DeleteDeviceType(const QString& deviceType) const;
    void CommitChangesToDatabase() const;

    // IDatabase: a trial inspection of the current location with the type,
    // and the presence value of the last trial. A result list without a
    // first element counts as no presence (0).
    void TestAssignment(const QString& deviceType) const;
    int PresenceOfLastTrial() const;

    // IDatabase: the type given to a location, part number or shape
    // (designator 0, 1 or 2), and the removal of such an assignment.
    void Assign(const QString& deviceType, const QString& target, int designator) const;
    void DeleteAssignment(const QString& target, int designator) const;
    // ICad: the board description takes the type for that location.
    void UpdateCAD(const QString& location, const QString& deviceType) const;

    // IDatabase: the alternative types of a primary type, in the engine's
    // order, each with its mode; the pairs are cut to the shorter list.
    struct Alternative
    {
        QString name;
        int mode = 0;
    };
    std::vector<Alternative> SecondaryTypes(const QString& primary) const;
    void DeletePrimaryAlternativeType(const QString& primary) const;
    void InsertPrimaryAlternativeType(const QString& primary) const;
    // The interface names its first parameter the secondary; the engine
    // takes it as the primary.
    void InsertAlternativeType(const QString& primary, const QString& alternative, int mode) const;
    void DeleteAlternativeType(const QString& alternative, const QString& primary) const;

    // IDatabase: a shadow component "<location>-sh" beside one location,
    // or beside every location of a type.
    void SetAndedRefDes(const QString& location) const;
    void AddAndedType(const QString& deviceType) const;
};

} // namespace gui
