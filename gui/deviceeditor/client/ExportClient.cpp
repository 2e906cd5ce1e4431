/*
 * Carries the engine calls an export needs, converting names and lists on the way in and out.
 * Apart from ExportDeviceTypes, which is given its source and destination by name, the device-type
 * calls name no database and act on the one currently loaded. MapCurrentTemplateToDatabase changes
 * which one that is, so it must come before a search or deletion meant for another database.
 */
#include "gui/deviceeditor/client/ExportClient.h"

#include "gui/runtime/engine/EngineLists.h"
#include "gui/runtime/engine/EngineText.h"

#include "Veskor/VeskorTypes.h"

namespace gui
{

QString ExportClient::CurrentDatabaseName() const
{
    kyv::com::Bstr name;
    Check(Need(&EngineInterfaces::database).GetCurrentDatabaseName(&name));
    return FromEngineText(name);
}

QStringList ExportClient::PossibleDatabases() const
{
    kyv::com::Variant list;
    Check(Need(&EngineInterfaces::database).GetListOfPossibleDatabases(&list));
    return Texts(list);
}

void ExportClient::MapCurrentTemplateToDatabase(const QString& database) const
{
    Check(Need(&EngineInterfaces::database).MapCurrentTemplateToDatabase(ToEngineText(database)));
}

QStringList ExportClient::DeviceTypes() const
{
    kyv::com::Variant names;
    Check(Need(&EngineInterfaces::database)
              .Find(ToEngineText(QString()), kyvDeviceType, kyvNormal, &names));
    return Texts(names);
}

bool ExportClient::HoldsDeviceType(const QString& type) const
{
    // One empty entry in: the engine writes the matches over it and leaves
    // it empty when there is none.
    kyv::com::Variant matches = TextArray({QString()});
    Check(Need(&EngineInterfaces::database)
              .Find(ToEngineText(type), kyvDeviceType, kyvMatchWholeWord, &matches));
    const QStringList names = Texts(matches);
    // Because the list went in with one empty entry, no match still leaves a list of size one; the
    // test of the first name is what decides.
    return !names.isEmpty() && !names.front().isEmpty();
}

void ExportClient::DeleteDeviceType(const QString& type) const
{
    Check(Need(&EngineInterfaces::database).DeleteDeviceType(ToEngineText(type)));
}

void ExportClient::CommitChangesToDatabase() const
{
    Check(Need(&EngineInterfaces::database).CommitChangesToDatabase());
}

void ExportClient::ExportDeviceTypes(const QString& source, const QString& destination,
                                     const QStringList& types) const
{
    // The engine takes the list by address, so it needs a named variable that lives until the call
    // returns.
    kyv::com::Variant list = TextArray(types);
    Check(Need(&EngineInterfaces::database)
              .ExportDeviceTypes(ToEngineText(source), ToEngineText(destination), &list));
}

} // namespace gui
