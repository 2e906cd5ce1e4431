#pragma once
// The database window's and the linked files' engine calls that the
// device-type export's client (which the window shares for the list, the
// current library and the mapping) does not make. Each raises the run-time
// error of a failing call.

#include "gui/runtime/engine/EngineClient.h"

#include <QString>

namespace gui
{

class DatabaseClient final : public EngineClient
{
public:
    DatabaseClient() = default;

    // Writes the new library ("data/name.dat") with the parent's device types
    // that the loaded board program uses and loads it.
    void CreateSingleTemplateDatabase(const QString& database, const QString& parent) const;
    // The database the engine maps to the board program ("data/x.dat");
    // current is sent along and comes back when the engine leaves it.
    QString MappedDatabaseFromFile(const QString& boardName, const QString& current) const;
};

} // namespace gui
