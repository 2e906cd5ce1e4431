/*
 * Adds shadow devices to the placement table, for one named component or for the devices of a
 * given type. Both inserting functions load the table from file, may ask the operator, append
 * through make_shadow_device and write the files back only after something was added.
 * make_shadow_device settles the type first, because the size lookup takes it as input.
 */
#include "engine/board/legacy/cad/ShadowDevices.h"

#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/cad/BoardPartNames.h"
#include "engine/board/legacy/cad/CadTypeParameters.h"
#include "engine/board/legacy/cad/PlacementEditing.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/program/ViewOffsets.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/OlderConsole.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"

#include <algorithm>

namespace
{

// The lookup result that counts as "no type found"; find_shadow_type tests for it before trying
// its next candidate.
constexpr const char* kNoType = "n0000";

// Writes the .plx file and, while unsplit, the .pls copy.
void SaveBothFiles()
{
    save_plx(0, 0);
    const std::string file = get_plx_file_name();
    save_plx_if_virgin(file.c_str());
}

} // namespace

// The result is whatever the last lookup tried gave, so it can still be n0000; make_shadow_device
// does not test for that and adds the device all the same.
void find_shadow_type(std::string& type, const std::string& shadowName,
                      const std::string& partNumberCandidate, const std::string& shapeCandidate)
{
    kyv::cad::CadTypeParameters& types = kyv::cad::cad_type_parameters();
    const std::string boardPart = make_board_part_name(shadowName, get_view_file_name());
    type = types.TypeOfPartNumber(boardPart);
    if (type != kNoType)
        return;
    log_printf("coundnt find <%s> in database", boardPart.c_str());
    type = types.TypeOfPartNumber(partNumberCandidate);
    // The caller has already appended "SH" to the shape, so a device with an empty shape arrives
    // here as "SH", two characters, and is not looked up.
    if (type == kNoType && shapeCandidate.size() > 2)
        type = types.TypeOfPartNumber(shapeCandidate);
}

int make_shadow_device(const dev& component)
{
    // The component may live in the table that grows: copy what is needed.
    const dev source = component;
    // Built from the parent, not from the device's own name, and stored as the new device's parent
    // too: parent u7 gives u7-sh in both fields.
    const std::string shadowName = source.parent + "-sh";
    const std::string partNumber = source.part_number + "SH";
    const std::string shape = source.shape + "SH";
    std::string type;
    find_shadow_type(type, shadowName, partNumber, shape);
    int dx = 0;
    int dy = 0;
    kyv::cad::cad_type_parameters().SearchSize(type, shadowName, source.angle, dx, dy);
    log_printf("Initing  shadow [Anded Comp] for %s [ %s ] -> %s %5d x %5d", source.name.c_str(),
               shadowName.c_str(), type.c_str(), dx, dy);
    const kyv::cad::UsableViewSize view = kyv::cad::usable_view_size();
    // Both sides are held to the smaller view side less 1000: a view of 12000 x 9000 caps dx and
    // dy at 8000. A view with either side at 5000 or less leaves the size as looked up.
    if (view.XV > 5000 && view.YV > 5000)
    {
        dx = std::min({dx, view.XV - 1000, view.YV - 1000});
        dy = std::min({dy, view.XV - 1000, view.YV - 1000});
    }
    log_printf("creating shadow [Anded Comp] for %s [ %s ] -> %s %5d x %5d", source.name.c_str(),
               shadowName.c_str(), type.c_str(), dx, dy);
    return add_plx_device(source.x, source.y, dx, dy, source.angle, shadowName, type, partNumber,
                          source.feeder, shadowName, shape);
}

int insert_shadow_device(const std::string& name)
{
    if (load_pls_or_plx() != 0)
    {
        ConsolePrintf(" Error: Cannot Open PLX/PLS file\n");
        return -1;
    }
    // The name is lowered before the search, so the operator may type it in either case.
    const int i = find_plx_device(legacy_text::Lower(name).c_str());
    if (i < 0)
    {
        ConsolePrintf(" Error: Cannot Find component %s\n", name.c_str());
        inspection_run_link().SleepSeconds(2);
        return -1;
    }
    if (!older_console().AskYesNo(legacy_text::Format(
            "\nReally Insert Shadow (Anded) Device for %s (y/n) : ", name.c_str())))
        return 0;
    if (make_shadow_device(thePlacementTable.devs[static_cast<size_t>(i)]) < 0)
        return -1;
    SaveBothFiles();
    return 1;
}

int insert_shadow_devices_of_type(const std::string& type, int ask)
{
    if (load_pls_or_plx() != 0)
    {
        ConsolePrintf(" Error: Cannot Open PLX/PLS file\n");
        return -1;
    }
    // Any value of ask other than 1 inserts without a question.
    if (ask == 1 &&
        !older_console().AskYesNo(legacy_text::Format(
            "\nReally Insert Anded Components for all %s Types ? (y/n) : ", type.c_str())))
        return -2;
    // The shadow devices join the table: only the devices before them count.
    const int devices = thePlacementTable.d_count;
    int added = 0;
    for (int i = 0; i < devices; ++i)
    {
        // A full table gives a negative result here; that device is not counted, the loop goes on,
        // and those already added are still saved.
        if (thePlacementTable.devs[static_cast<size_t>(i)].type == type &&
            make_shadow_device(thePlacementTable.devs[static_cast<size_t>(i)]) >= 0)
            ++added;
    }
    ConsolePrintf("\n%d Anded Components Inserted\n", added);
    if (added > 0)
        SaveBothFiles();
    return added;
}
