#pragma once
// The engine calls of the device-type export: the device-type databases,
// mapping the board template to one (which loads it), and finding,
// deleting, committing and exporting device types. Each raises the run-time
// error of a failing call.

#include "gui/runtime/engine/EngineClient.h"

#include <QString>
#include <QStringList>

namespace gui
{

class ExportClient final : public EngineClient
{
public:
    ExportClient() = default;

    // IDatabase: the file name of the loaded database ("data/dizovid.dat").
    QString CurrentDatabaseName() const;
    // IDatabase: one entry per database file holding device types, "name"
    // padded, then its counts.
    QStringList PossibleDatabases() const;
    void MapCurrentTemplateToDatabase(const QString& database) const;
    // IDatabase: every device-type name of the loaded database.
    QStringList DeviceTypes() const;
    // IDatabase: whether the loaded database holds the type (the whole
    // name, in any letter case).
    bool HoldsDeviceType(const QString& type) const;
    void DeleteDeviceType(const QString& type) const;
    void CommitChangesToDatabase() const;
    void ExportDeviceTypes(const QString& source, const QString& destination,
                           const QStringList& types) const;
};

} // namespace gui
