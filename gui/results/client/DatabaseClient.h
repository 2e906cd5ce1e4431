#pragma once
// The database window's engine call that the device-type export's client
// (which the window shares for the list, the current library and the
// mapping) does not make. It raises the run-time error of a failing call.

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
};

} // namespace gui
