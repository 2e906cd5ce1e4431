#include "engine/board/legacy/BoardStartupForFrame.h"

#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/library/TypeNameFile.h"
#include "engine/board/legacy/model/SlopeModel.h"
#include "engine/board/legacy/program/BoardFiles.h"
#include "engine/board/legacy/program/BoardLoad.h"
#include "engine/board/plx/PlacementTable.h"

int BoardStartupForFrame::ReadDefaultBoardName()
{
    return read_default_board_name();
}

int BoardStartupForFrame::LoadComponentLibrary(int flag)
{
    return load_comp_data(flag);
}

int BoardStartupForFrame::CadInit()
{
    return cad_init();
}

int BoardStartupForFrame::PutNames()
{
    return put_names();
}

std::optional<std::string> BoardStartupForFrame::DefaultTypeNameFile()
{
    std::string name;
    get_typename_file(&name, 1, 0);
    return name;
}

int BoardStartupForFrame::ReadSlopeConfig(const char* line)
{
    return read_slope_config(line);
}

int BoardStartupForFrame::SetPlxLoadMode(int mode)
{
    set_plx_load_mode(mode);
    return 0;
}
