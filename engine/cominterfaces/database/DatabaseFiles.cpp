// The component database files: listing them, mapping the board program to
// one, extracting the program's own database and exporting types into
// another. Names from the client become paths, so only a database of the
// data or CAD folder is taken.

#include "engine/cominterfaces/database/CIDatabase.h"

#include "engine/board/LegacyTypeLibrary.h"
#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/cad/DatabaseMap.h"
#include "engine/board/legacy/library/DatabaseMaintenance.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/comobject/RequestGuard.h"
#include "engine/frame/control/ControlBridges.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/log/Log.h"
#include "engine/inspection/legacy/views/AlternativeTypes.h"
#include "platform/paths/Paths.h"

#include <filesystem>
#include <mutex>
#include <system_error>

namespace
{

// The text the progress of the database scan shows.
constexpr int kDatabaseLoadingText = 1725;

// "data/" or "cad/" and a plain file name ending ".dat".
bool IsDatabaseName(const std::string& name)
{
    for (const std::string folder : {"data/", "cad/"})
    {
        if (name.rfind(folder, 0) != 0)
            continue;
        const std::string file = name.substr(folder.size());
        return file.size() > 4 && file.ends_with(".dat") && kyv::paths::IsSafeName(file);
    }
    return false;
}

bool Refused(const char* method, const std::string& name)
{
    if (IsDatabaseName(name))
        return false;
    LogMessage(method, "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "refused database name \"%s\" (data/ or cad/ and a plain .dat file name)",
               name.c_str());
    return true;
}

// The current board program: its view file without folder and extension.
std::string CurrentTemplate(std::string name)
{
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    return name.substr(0, name.find('.'));
}

// The secondary types of a primary in the alternative table.
std::vector<std::string> SecondaryTypes(const std::string& primary)
{
    std::vector<std::string> names;
    const auto held = lock_alternative_types();
    const int index = find_primary_alternative(primary);
    if (index < 0)
        return names;
    const AltTypeRecord& entry = alternative_types().records[static_cast<std::size_t>(index)];
    for (int k = 1; k < entry.count && k < kAltNamesPerRecord; ++k)
        if (!entry.names[static_cast<std::size_t>(k)].empty())
            names.push_back(entry.names[static_cast<std::size_t>(k)]);
    return names;
}

} // namespace

int CIDatabase::GetListOfPossibleDatabases(std::vector<std::string>* raDatabases)
{
    raDatabases->clear();
    legacy_output::Console("Finding And testing databases\n\n");
    const std::string board = get_board_name();
    post_progress_bar(0, 2, kDatabaseLoadingText);
    list_database_files("data", *raDatabases, board, 1);
    post_progress_bar(1, 2, kDatabaseLoadingText);
    list_database_files(cad_directory(), *raDatabases, board, 1);
    post_progress_bar(2, 2, kDatabaseLoadingText);
    return 0;
}

int CIDatabase::MapCurrentTemplateToDatabase(const std::string& pbstrDatabase)
{
    if (Refused("MapCurrentTemplateToDatabase", pbstrDatabase))
        return E_INVALIDARG;
    // A map to a database that cannot be loaded would leave the board on the
    // library it had while its map named another.
    std::error_code error;
    if (!std::filesystem::is_regular_file(legacy_files::Native(pbstrDatabase), error))
    {
        LogMessage("MapCurrentTemplateToDatabase", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "refused database \"%s\": no such file", pbstrDatabase.c_str());
        return E_INVALIDARG;
    }
    if (adml(CurrentTemplate(Services().boardModel.ViewFileName()), pbstrDatabase) < 0)
        return E_FAIL;
    {
        std::lock_guard lock(legacy_type_library_mutex());
        if (get_database_name() != pbstrDatabase)
        {
            legacy_output::Console("loading database file <%s>\n", pbstrDatabase.c_str());
            forget_current_database();
            if (load_library_file(pbstrDatabase) == 0)
                return E_FAIL;
        }
    }
    inspection_run_link().LoadAlternativeTypes();
    legacy_files::WriteAtomic("log/current_database.txt",
                              legacy_text::Format("d %s\n", pbstrDatabase.c_str()));
    return 0;
}

int CIDatabase::CreateSingleTemplateDatabase(const std::string& pbstrNewDatabase,
                                             const std::string& pbstrParentDatabase)
{
    if (Refused("CreateSingleTemplateDatabase", pbstrNewDatabase) ||
        Refused("CreateSingleTemplateDatabase", pbstrParentDatabase))
        return 0;
    {
        std::lock_guard lock(legacy_type_library_mutex());
        // The new database is loaded afterwards: its alternatives file takes
        // the parent's entries for the types it kept.
        if (extract_board_database(0, pbstrNewDatabase, pbstrParentDatabase) < 0 ||
            make_board_alternatives(pbstrNewDatabase, pbstrParentDatabase) < 0)
            return 0;
    }
    inspection_run_link().LoadAlternativeTypes();
    return 0;
}

int CIDatabase::GetMappedDatabaseFromFile(const std::string& pbstrfName, std::string* pbstrDatabase,
                                          CRequestGuard& admission)
{
    *pbstrDatabase = "temp";
    if (!admission.Acquire())
        return 0;
    // The folder fallbacks take only a plain board name (the map's own
    // lines are matched whatever the name).
    std::string path;
    find_board_database(pbstrfName, path);
    *pbstrDatabase = path;
    return 0;
}

int CIDatabase::ExportDeviceTypes(const std::string& /*SourceDatabase*/,
                                  const std::string& DestinationDatabase,
                                  const std::vector<std::string>& DeviceTypes)
{
    // The caller has loaded the source: the types come from the loaded library.
    if (Refused("ExportDeviceTypes", DestinationDatabase))
        return 0;
    std::lock_guard lock(legacy_type_library_mutex());
    for (const std::string& type : DeviceTypes)
    {
        const std::string name = legacy_text::Lower(type);
        save_types_to_database(name.c_str(), DestinationDatabase);
        copy_alternatives_for_type(name.c_str(), DestinationDatabase);
        for (const std::string& secondary : SecondaryTypes(name))
            save_types_to_database(secondary.c_str(), DestinationDatabase);
    }
    return 0;
}
