/*
 * Connects free functions called by older engine code to the inspection report writer and the
 * board layout writer held by the global info object. Each call looks its writer up afresh and
 * does nothing, or returns false or 0, when there is none. For layouts, find_board_cad_file
 * derives the placement file from the current view file, feeds its rows to the layout writer and
 * then starts the layout. The add_layout functions hand over single rows instead, after which
 * start_board_layout has to be called.
 */
#include "engine/results/reports/ReportEntries.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/results/reports/BoardLayoutWriter.h"
#include "engine/results/reports/InspectionReportWriter.h"
#include "platform/paths/Paths.h"

#include <fstream>

namespace
{

// The result is null when the global info does not exist or holds no report writer, so callers
// test it before use.
InspectionReportWriter* ReportWriter()
{
    const CGlobalInfo* info = TheGlobalInfo();
    return info != nullptr ? info->GetReportWriter() : nullptr;
}

BoardLayoutWriter* LayoutWriter()
{
    const CGlobalInfo* info = TheGlobalInfo();
    return info != nullptr ? info->GetBoardLayoutWriter() : nullptr;
}

std::string ViewFileName()
{
    const char* name = get_view_file_name();
    // A null name becomes an empty string, because constructing a std::string from a null pointer
    // is undefined.
    return name != nullptr ? name : "";
}

LayoutBoardQueries EngineBoardQueries()
{
    LayoutBoardQueries queries;
    // Neither lambda captures anything, so the queries do not depend on this function's locals.
    // The outputs start at 0, which is what the feed gets for a value the engine call leaves
    // unset.
    queries.typeSize = [](const std::string& type, const std::string& name, int angle)
    {
        int width = 0, height = 0;
        get_dev_type_search_size(type.c_str(), name.c_str(), angle, &width, &height);
        return LayoutBoardQueries::Size{width, height};
    };
    queries.parentPlacement = [](const std::string& parent)
    {
        int x = 0, y = 0, angle = 0;
        find_plx_device_position(parent.c_str(), &x, &y, &angle);
        return LayoutBoardQueries::Placement{x, y, angle};
    };
    return queries;
}

} // namespace

bool IsInspectionReportActive()
{
    const InspectionReportWriter* writer = ReportWriter();
    return writer != nullptr && writer->IsActive();
}

void start_inspection_report()
{
    if (InspectionReportWriter* writer = ReportWriter())
        writer->StartForBoard();
}

void report_copy_image(const std::string& imagePath, const std::string& name)
{
    if (InspectionReportWriter* writer = ReportWriter())
        writer->AddImage(imagePath, name);
}

void report_set_board_layout(const std::string& cadName)
{
    if (InspectionReportWriter* writer = ReportWriter())
        writer->SetCadFile(cadName, true);
}

bool IsBoardLayoutWriterActive()
{
    const BoardLayoutWriter* writer = LayoutWriter();
    return writer != nullptr && writer->IsActive();
}

std::string LayoutPlacementFileName(const std::string& viewFileName)
{
    // The extension is searched for anywhere in the name, but the cut is at the first dot:
    // "top.vew" gives "top.plx" and "top.v2.vew" also gives "top.plx". A name with neither
    // extension, such as "top.cad", is returned unchanged.
    if (viewFileName.find(".pls") == std::string::npos &&
        viewFileName.find(".vew") == std::string::npos)
        return viewFileName;
    return viewFileName.substr(0, viewFileName.find('.')) + ".plx";
}

void find_board_cad_file()
{
    BoardLayoutWriter* writer = LayoutWriter();
    if (writer == nullptr)
        return;
    const std::string view = ViewFileName();
    const std::string placement = LayoutPlacementFileName(view);
    // The name is checked before it is joined to the "cad" folder path; a rejected one is logged
    // and no layout is started.
    if (!kyv::paths::IsSafeName(placement))
    {
        LogMessage("find_board_cad_file", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "the view file \"%s\" names no placement file", view.c_str());
        return;
    }
    // Binary mode turns off line-end translation on Windows, so the feed receives the carriage
    // returns as they stand in the file.
    std::ifstream input(kyv::paths::ToNative(MakeRootedPath("cad\\" + placement)),
                        std::ios::binary);
    // A placement file that cannot be opened ends the call without a log entry, and the writer
    // gets neither rows nor a start.
    if (!input)
        return;
    // The rows are handed over before the layout is started below. The callback borrows
    // `placement` by reference, which is sound as long as it is called during the read and not
    // kept.
    writer->AddRows(ReadLayoutFeed(input, EngineBoardQueries(),
                                   [&](const std::string& line)
                                   {
                                       LogMessage("find_board_cad_file", "inspection",
                                                  LOG_LEVEL_GENERAL, LOG_NEITHER,
                                                  "%s: line skipped: %s", placement.c_str(),
                                                  line.c_str());
                                   }));
    start_board_layout();
}

int SetXMLCadFile(const std::string& boardFileName)
{
    LogMessage("SetXMLCadFile", "inspection", LOG_LEVEL_GENERAL, LOG_ENTERING, "b_name = %s",
               boardFileName.c_str());
    BoardLayoutWriter* writer = LayoutWriter();
    // The tests run left to right, so FindLayout is reached only with an existing, active writer;
    // in other cases the result is 0.
    const int found = writer != nullptr && writer->IsActive() && writer->FindLayout(boardFileName);
    LogMessage("SetXMLCadFile", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING, "returning %d",
               found);
    return found;
}

void add_layout_component(const std::string& name, int x, int y, int width, int height)
{
    // The braces fill a LayoutComponent by position, so reordering that struct's fields would
    // silently swap the integers here and in add_layout_parent.
    if (BoardLayoutWriter* writer = LayoutWriter())
        writer->AddComponent({name, x, y, width, height});
}

void add_layout_parent(const std::string& name, int x, int y, int width, int height)
{
    if (BoardLayoutWriter* writer = LayoutWriter())
        writer->AddParent({name, x, y, width, height});
}

void add_layout_fiducial(int x, int y)
{
    if (BoardLayoutWriter* writer = LayoutWriter())
        writer->AddFiducial({x, y});
}

void add_layout_panel(int x, int y)
{
    if (BoardLayoutWriter* writer = LayoutWriter())
        writer->AddPanel({x, y});
}

void update_board_layout_when_none_yet()
{
    const BoardLayoutWriter* writer = LayoutWriter();
    // An empty path means there is no layout yet. Activity has to be tested here because
    // find_board_cad_file checks only that the writer exists.
    if (writer != nullptr && writer->IsActive() && writer->LayoutFilePath().empty())
        find_board_cad_file();
}

void start_board_layout()
{
    if (BoardLayoutWriter* writer = LayoutWriter())
    {
        const std::string view = ViewFileName();
        // The layout is named after the view file up to its first dot, so "top.vew" starts "top";
        // a name without a dot is used whole.
        writer->Start(view.substr(0, view.find('.')));
    }
}
