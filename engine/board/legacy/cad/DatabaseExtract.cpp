// A board's own database taken from a larger one: the types the program and
// its alternatives use; and the database module's table of operations.

#include "engine/board/legacy/cad/DatabaseMap.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/cad/BoardPartNames.h"
#include "engine/board/legacy/cad/PartNumberTools.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/DatabaseMaintenance.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/OlderConsole.h"

namespace
{

int LoadDatabaseAfresh(const std::string& path)
{
    forget_current_database();
    return load_library_file(path);
}

int RowsExaminedForUnknownParts()
{
    return kyv::cad::unknown_parts().rowsExamined;
}

int FindDatabasesShown(std::vector<std::string>& list)
{
    return find_databases(list, 1);
}

} // namespace

int extract_board_database(int /*ignored*/, const std::string& target, const std::string& source)
{
    // Both name files of this installation: plain relative paths only.
    if (!legacy_files::IsPlainRelative(target) || !legacy_files::IsPlainRelative(source))
    {
        legacy_output::Log("extract_board_database: refused target <%s> source <%s>",
                           target.c_str(), source.c_str());
        return -1;
    }
    const std::string current = get_database_name();
    legacy_output::Console("\ncopying types...\n");
    save_component_library();
    if (LoadDatabaseAfresh(source) <= 0)
    {
        legacy_output::Log("extract_board_database: cannot load %s", source.c_str());
        LoadDatabaseAfresh(current);
        return -1;
    }
    save_program_types(target, 0);
    merge_library_files(target, source);
    LoadDatabaseAfresh(source);
    inspection_run_link().LoadAlternativeTypes();
    legacy_output::Console("\nSaving database %s\n\n", target.c_str());
    save_program_and_alternative_types(target, 1);
    // The new database is loaded whatever the answer was: the older code's
    // question only held the copy (a package's among them) at the console.
    if (target != current)
        legacy_output::Console("\nLoading the new database %s\n", target.c_str());
    else
        legacy_output::Console("\nLoading new version of database %s...", target.c_str());
    LoadDatabaseAfresh(target);
    inspection_run_link().SleepSeconds(2);
    return 1;
}

namespace kyv::cad
{

const DatabaseModule& database_module()
{
    static const DatabaseModule module{&add_part_number,
                                       &goto_current_device,
                                       &remember_renamed_type,
                                       &next_unknown_part,
                                       &list_unknown_part_numbers,
                                       &find_board_database,
                                       &RowsExaminedForUnknownParts,
                                       &types_changed_flag,
                                       &FindDatabasesShown,
                                       &adml,
                                       &extract_board_database,
                                       &make_board_part_name};
    return module;
}

} // namespace kyv::cad
