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

} // namespace gui
