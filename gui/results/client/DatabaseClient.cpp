/*
 * Makes two library calls on the engine's database interface, converting texts both ways and
 * raising through Check.
 */
#include "gui/results/client/DatabaseClient.h"

#include "gui/runtime/engine/EngineText.h"

namespace gui
{

void DatabaseClient::CreateSingleTemplateDatabase(const QString& database,
                                                  const QString& parent) const
{
    Check(Need(&EngineInterfaces::database)
              .CreateSingleTemplateDatabase(ToEngineText(database), ToEngineText(parent)));
}

QString DatabaseClient::MappedDatabaseFromFile(const QString& boardName,
                                               const QString& current) const
{
    // Filled before the call because the argument works both ways; it is converted back only after
    // Check has passed.
    kyv::com::Bstr database = ToEngineText(current);
    Check(Need(&EngineInterfaces::database)
              .GetMappedDatabaseFromFile(ToEngineText(boardName), &database));
    return FromEngineText(database);
}

} // namespace gui
