/*
 * Turns a finished board's location records into rows of plain text, and builds from them the XML
 * report of one panel and the names of report and image files. SnapshotReportBoard comes first: it
 * runs MakeReportRow on the settled records and copies names, barcodes, date and time into a
 * ReportBoard. ReportFileName, ReportImageFileName and BuildPanelReport then work from that struct
 * and ask nothing more of the results store, so reports made from one snapshot share its number
 * and time stamp. The column order set in MakeReportRow must agree with the titles in
 * BuildPanelReport.
 */
#include "engine/results/reports/PanelReport.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/LocationResults.h"
#include "engine/results/legacy/barcodes/BarcodeHistoryEntries.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/endofboard/ReportRotation.h"
#include "engine/results/legacy/locations/ResultLookups.h"
#include "engine/results/legacy/module/BoardRecords.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/StoreAccess.h"
#include "engine/results/legacy/numbering/ReportNumbering.h"
#include "engine/results/reports/ReportFolders.h"
#include "platform/text/WholeNumbers.h"

#include <charconv>

using namespace kyv::results;
namespace col = OlderColumn;

namespace
{

constexpr int kOffsetNotReported = -9999;

// Types beginning with "pa" keep two letters and so form a class apart from other "p" types; the
// rest are classed by their first letter. An empty type gives an empty class, which matches none
// of the class tests below.
std::string DeviceClass(const std::string& type)
{
    if (type.rfind("pa", 0) == 0)
        return "pa";
    return type.substr(0, 1);
}

std::optional<int> WholeInteger(const std::string& text)
{
    return kyv::text::WholeInt(text);
}

// The panel number a location name starts with ("2:r5" is on panel 2), as
// the board load numbers the panels and the panel range counts them; a name
// without one is on panel 0.
std::optional<int> LocationPanelNumber(const std::string& name)
{
    const std::size_t colon = name.find(':');
    if (colon == std::string::npos)
        return 0;
    // If the text before the colon is not a whole number, the result is an empty optional. That
    // equals no panel number, so BuildPanelReport lists the row under no panel.
    return WholeInteger(name.substr(0, colon));
}

bool OffsetsNotReported(int flags, const std::string& deviceClass, int area)
{
    // Class "b" loses its offsets only above the limit: an area of 350 still reports them, 351
    // does not. Bit 0x1 in the flags suppresses them for every class.
    return (flags & 0x1) != 0 || deviceClass == "n" || deviceClass == "d" || deviceClass == "l" ||
           deviceClass == "u" || (deviceClass == "b" && area > 350);
}

std::string ErrorStringOf(const ResultRecord& r, int flags, const std::string& type)
{
    std::string text;
    report_error_text(flags, IntOf(r, col::SavedErrors) != 0, text, type);
    text += TextOf(r, 1);
    // Angle brackets become letters in the error text, so "<5" is written as "L5" and ">5" as
    // "H5". This runs after the record's own text is appended, so that text is covered too.
    for (char& c : text)
        if (c == '<')
            c = 'L';
        else if (c == '>')
            c = 'H';
    return text;
}

bool KeptByContents(const ReportRow& row, ReportContents contents)
{
    switch (contents)
    {
    case ReportContents::Failed:
        return row.errorCode != 0;
    case ReportContents::Passed:
        return row.errorCode == 0;
    case ReportContents::All:
        // Leaves the switch for the final return, so an unexpected mode value also keeps the row.
        break;
    }
    return true;
}

std::string BarcodeOf(const ReportBoard& board, int panel)
{
    const auto found = board.panelBarcodes.find(panel);
    return found != board.panelBarcodes.end() ? found->second : std::string();
}

// The board name up to its first ".".
std::string BoardStem(const std::string& name)
{
    return name.substr(0, name.find('.'));
}

std::string WithExtra(const std::string& name, const ReportNameParts& parts,
                      const ReportProgressLog& log)
{
    // The machine name and its "~" are added even when the name is empty, while an empty extra
    // word adds nothing.
    std::string text = name + "~" + SafeFileNamePart(parts.machineName, log);
    if (!parts.extraWord.empty())
        text += "~" + SafeFileNamePart(parts.extraWord, log);
    return text;
}

} // namespace

std::optional<ReportRow> MakeReportRow(const ResultRecord& r, bool unitColumns, bool statisticsOn)
{
    const std::string name = LocationName(r);
    const std::string type = DeviceType(r);
    const std::string deviceClass = DeviceClass(type);
    const int flags = IntOf(r, col::Errors);
    const int area = IntOf(r, col::Presence);
    // All of these conditions must hold before the record is dropped. With the others met, flags
    // 0x4 drop it but 0x104 keep it, because bit 0x100 is one of the three that force a row.
    if (deviceClass == "l" && flags != 0 && IntOf(r, col::Counted) == 0 &&
        area == col::NotMeasured && name.find('_') != std::string::npos &&
        (flags & (0x100 | 0x200 | 0x2000)) == 0)
        return std::nullopt;

    ReportRow row;
    row.errorCode = flags;
    row.panel = LocationPanelNumber(name);
    int x = 0, y = 0;
    result_offsets_microns(r, x, y);
    // The order of the two tests matters: a class without reported offsets shows -9999 even when
    // it has no error and statistics are off. Zeroing applies to the remaining error-free rows.
    if (OffsetsNotReported(flags, deviceClass, area))
        x = y = kOffsetNotReported;
    else if (!statisticsOn && flags == 0)
        x = y = 0;
    std::string machine, feeder;
    split_feeder_text(Feeder(r), machine, feeder);
    // The position in this list is the column number: name is c0 and the error string c11.
    // `unitColumns` switches the source of c6 and c9; c5 takes the same field in both modes and
    // changes only its title.
    row.columns = {name,
                   machine,
                   feeder,
                   type,
                   PartNumberName(r),
                   std::to_string(area),
                   std::to_string(IntOf(r, unitColumns ? col::Volume : col::Orientation)),
                   std::to_string(x),
                   std::to_string(y),
                   std::to_string(IntOf(r, unitColumns ? col::Height : col::Skew)),
                   std::to_string(flags),
                   ErrorStringOf(r, flags, type)};
    return row;
}

ReportBoard SnapshotReportBoard()
{
    ReportBoard board;
    board.unitColumns = inspection_unit_link().IsInspectionUnitActive();
    const bool statisticsOn = get_statistics_flag() != 0;
    if (const ResultsStore* store = TheResultsStore())
    {
        board.boardName = store->BoardName();
        board.reportNumber = store->ReportNumber();
        // The rows of the records the board's .rep file is written from.
        for (const ResultRecord& r : SettledBoardRecords())
            if (std::optional<ReportRow> row = MakeReportRow(r, board.unitColumns, statisticsOn))
                board.rows.push_back(std::move(*row));
    }
    // A negative number from the store means it has none to offer, so the engine's current report
    // number is used.
    if (board.reportNumber < 0)
        board.reportNumber = get_rep_file_number();
    if (board.boardName.empty() || board.boardName == "NoBoard")
        board.boardName = get_board_name();
    board.firstPanel = get_min_panel();
    board.lastPanel = get_max_panel();
    // The second condition caps the loop at 256 barcodes however wide the range is: with panels 0
    // to 999, it stops after panel 255. BarcodeOf gives an empty text for panels beyond that.
    for (int panel = board.firstPanel; panel <= board.lastPanel && panel - board.firstPanel < 256;
         ++panel)
        board.panelBarcodes[panel] = get_panel_barcode(panel);
    board.blankReportPending = is_blank_rep_file_pending();
    board.dateText = ReportDateText();
    board.timeText = ReportTimeText();
    return board;
}

std::string ReportFileName(const ReportBoard& board, int panel, const ReportNameParts& parts,
                           const ReportProgressLog& log)
{
    // Board "main.brd" with report 7 and panel 2 gives
    // "<root>\main~<barcode>~7~2~<date>~<time>~<machine>.xml". The root folder is not passed
    // through SafeFileNamePart, since it is a path and not a single name part.
    const std::string name =
        parts.rootFolder + "\\" + SafeFileNamePart(BoardStem(board.boardName), log) + "~" +
        SafeFileNamePart(BarcodeOf(board, panel), log) + "~" + std::to_string(board.reportNumber) +
        "~" + std::to_string(panel) + "~" + board.dateText + "~" + board.timeText;
    return WithExtra(name, parts, log) + ".xml";
}

std::string ReportImageFileName(const ReportBoard& board, const std::string& sourcePath,
                                const std::string& imageName, const ReportNameParts& parts,
                                const ReportProgressLog& log)
{
    const std::size_t colon = imageName.find(':');
    // For "2:r5" the barcode of panel 2 is used and the shown name becomes "2-r5", as Windows file
    // names cannot hold a colon. An unreadable number falls back to panel 0 here, unlike in a
    // report row.
    const int panel =
        colon == std::string::npos ? 0 : WholeInteger(imageName.substr(0, colon)).value_or(0);
    std::string shownName = imageName;
    for (char& c : shownName)
        if (c == ':')
            c = '-';
    std::string name = parts.rootFolder + "\\Images\\" + SafeFileNamePart(board.boardName, log) +
                       "~" + SafeFileNamePart(BarcodeOf(board, panel), log) + "~" +
                       std::to_string(board.reportNumber) + "~" + board.dateText + "~" +
                       board.timeText;
    name = WithExtra(name, parts, log) + "~" + SafeFileNamePart(shownName, log);
    const std::size_t dot = sourcePath.find_last_of('.');
    const std::size_t separator = sourcePath.find_last_of("/\\");
    // A dot counts as the start of an extension only after the last separator: "img.d\shot" gets
    // no extension, "img.d\shot.jpg" gets ".jpg".
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator))
        name += "." + SafeFileNamePart(sourcePath.substr(dot + 1), log);
    return name;
}

ReportXmlText BuildPanelReport(const ReportBoard& board, int panel, ReportContents contents,
                               const std::string& cadFile, int& rowCount)
{
    // Pointers into board.rows avoid copying the texts; they are used only within this call, while
    // the board is const. The rows are gathered before the document is begun because the header
    // states their count.
    std::vector<const ReportRow*> listed;
    for (const ReportRow& row : board.rows)
        if (row.panel == panel && KeptByContents(row, contents))
            listed.push_back(&row);
    rowCount = static_cast<int>(listed.size());

    ReportXmlText document("KyvReport");
    document.Open("ReportHeader");
    document.Leaf("Revision", "2");
    document.Leaf("CadFile", cadFile);
    document.Leaf("Barcode", BarcodeOf(board, panel));
    document.Leaf("BoardName", board.boardName);
    document.Leaf("InspectionNumber", std::to_string(board.reportNumber));
    document.Leaf("PanelNumber", std::to_string(panel));
    // The mode's text is followed by a fixed "0", giving "Failed0", "Passed0" or "All0".
    document.Leaf("ContentType", std::string(ReportContentsText(contents)) + "0");
    document.Leaf("ResultsCount", std::to_string(rowCount));
    document.Close("ReportHeader");

    static const std::vector<std::string> kColumnNames = {"c0", "c1", "c2", "c3", "c4",  "c5",
                                                          "c6", "c7", "c8", "c9", "c10", "c11"};
    // The map and the "C" rows share the same attribute names, so a reader finds the title of c5
    // in a row by looking up c5 here. The titles must follow the order of ReportRow::columns.
    document.Attributes("ColumnMap", kColumnNames,
                        {"Name", "Machine", "Feeder", "Device Type", "Part Number",
                         board.unitColumns ? "Area" : "Presence",
                         board.unitColumns ? "Volume" : "Angle", "X", "Y",
                         board.unitColumns ? "Height" : "Skew", "ErrorCode", "ErrorString"});
    std::vector<std::string> values(12);
    for (const ReportRow* row : listed)
    {
        // Copies the row's fixed array into a vector, the form in which Attributes is given its
        // values; the one vector is reused for each row.
        values.assign(row->columns.begin(), row->columns.end());
        document.Attributes("C", kColumnNames, values);
    }
    return document;
}
