/*
 * Builds the folder, file and path texts of a panel log by joining the fields of one PanelLogName,
 * without touching the disk or any shared state. The written and the read path share the same run
 * folder and file name and differ in how the root is joined. The builders do not check their
 * parts, so panel_log_name_problem has to be asked separately before a path is used.
 */
#include "engine/board/legacy/geometry/PanelLogName.h"

#include "platform/paths/Paths.h"

std::string panel_log_run_folder(const PanelLogName& name)
{
    if (name.number != 0)
        return name.board + "#" + std::to_string(name.number) + "@" + name.stamp;
    return name.board + "@" + name.stamp;
}

std::string panel_log_file_name(const PanelLogName& name)
{
    std::string file = "fidmodel" + name.board;
    if (name.number != 0)
    {
        // No separator stands between board and number: board "ab" with number 12 gives
        // "fidmodelab12". With number 0 the panel part is left out even for local fiducials.
        file += std::to_string(name.number);
        if (name.localFiducials)
            file += "_Panel" + std::to_string(name.panel);
    }
    return file + "@" + name.stamp + ".log";
}

std::string panel_log_board_folder(const std::string& scanRoot, const PanelLogName& name)
{
    return scanRoot + "\\" + name.board;
}

std::string written_panel_log_path(const std::string& scanRoot, const PanelLogName& name)
{
    return panel_log_board_folder(scanRoot, name) + "\\" + panel_log_run_folder(name) + "\\" +
           panel_log_file_name(name);
}

std::string read_panel_log_path(const std::string& replayRoot, const PanelLogName& name)
{
    return replayRoot + name.board + "\\" + panel_log_run_folder(name) + "\\" +
           panel_log_file_name(name);
}

std::optional<std::string> panel_log_name_problem(const PanelLogName& name)
{
    if (!kyv::paths::IsSafeName(name.board))
        return "board name \"" + name.board + "\" cannot name a folder";
    // The board has already passed here, so a combined name that fails is put down to the stamp.
    if (!kyv::paths::IsSafeName(panel_log_run_folder(name)) ||
        !kyv::paths::IsSafeName(panel_log_file_name(name)))
        return "time stamp \"" + name.stamp + "\" cannot be part of a file name";
    return std::nullopt;
}

std::string saved_plan_file_name(const PanelLogName& name, bool withPanel, int panel)
{
    std::string file = "spi_plan_" + name.board;
    if (name.number != 0)
        file += std::to_string(name.number);
    if (withPanel)
        file += "_Panel" + std::to_string(panel);
    return file + "@" + name.stamp + ".xml";
}
