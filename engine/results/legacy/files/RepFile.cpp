/*
 * Writes a board's location results out as report texts and reads such a text back into the
 * results store. Writing makes one pass over the settled records that fills several texts side by
 * side, and the report files are written after that pass. Reading parses the text into plain
 * lines, loads their board if another one is current, and only then scales the offsets and fills
 * store slots. The parser finds values by word position, so the printed formats and the parser
 * must change together.
 */
#include "engine/results/legacy/files/RepFile.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/model/SlopeModel.h"
#include "engine/board/links/ScaleLink.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/frame/links/OlderCodeLinks.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogWriter.h"
#include "engine/frame/registry/RegistryKey.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/results/ResultsLog.h"
#include "engine/results/legacy/LocationResults.h"
#include "engine/results/legacy/barcodes/BarcodeHistoryEntries.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/endofboard/OlderResultsServices.h"
#include "engine/results/legacy/module/BoardRecords.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultFiles.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/module/StoreAccess.h"
#include "engine/results/legacy/numbering/ReportNumbering.h"
#include "engine/results/links/OlderInspectionLink.h"
#include "engine/results/links/ResultsUnitLink.h"
#include "engine/results/reports/QueuedRepFile.h"
#include "engine/results/reports/ReportEntries.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>

using namespace kyv::results;
namespace col = OlderColumn;

namespace
{

constexpr std::uint64_t kLeastFreeBytes = 2u << 20;
constexpr std::size_t kFirstLineRoom = 200;
constexpr std::size_t kLineRoom = 180;
constexpr std::uintmax_t kMostReportBytes = 256u << 20;
// These titles and the empty line after them, with the header line above, are the three lines
// ParseRepText passes over by starting at index 3.
constexpr const char* kColumnHeader =
    "RefDes   Stencil  Type             Area   Vol    X     Y     Ht   Err\n\n";
constexpr const char* kDeveloperColumns =
    "RefDes   Stencil  Type             Mask  Mode  Freq  MMin  MMax  Err  \n\n";

// Off unless each registry step succeeds and the value is exactly the string "1"; "01" or "true"
// leaves it off.
bool AbsoluteMeasurementsOn()
{
    CRegistryKey key;
    std::string value;
    return key.Connect(HKEY_LOCAL_MACHINE) &&
           key.Open(MakeRegistryKeyPath("KT-4\\InspectionReports").c_str(), KEY_READ) &&
           key.ReadStringValue("AbsoluteMeasurements", value) && value == "1";
}

// When the free space cannot be found out the answer is yes, so the report is still tried.
bool EnoughDiskSpace(const std::string& path)
{
    const std::optional<kyv::files::DiskSpace> space = kyv::files::QueryDiskSpace(ResultPath(path));
    return !space || space->freeBytes >= kLeastFreeBytes;
}

bool InspectingAllOfOneType()
{
    const CGlobalInfo* info = TheGlobalInfo();
    return info != nullptr && info->InspectAllRunning();
}

// Drops the fraction toward zero (12.9 gives 12, -12.9 gives -12) and holds the result within the
// range of int.
int Truncated(double value)
{
    // NaN has to be caught first: clamping does not bring it into range, and converting it to int
    // is undefined.
    if (std::isnan(value))
        return 0;
    // Converting a double outside the range of int is undefined too, so the limits come before the
    // cast.
    return static_cast<int>(std::clamp<double>(value, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

// The files of one report as they are built.
struct RepFiles
{
    bool main = false;
    bool developer = false;
    bool twoD = false;
    std::string mainText;
    std::string developerText;
    std::string twoDText;
};

// One line for each panel from the lowest to the highest number, both included. The lines start
// with nine words laid out like a location line, so ParseRepText takes them as locations too: a
// failed read on panel 3 comes back with the name "3:qm72-hbcode", area 10, volume 0 and flags
// 0x80000.
std::string PanelBarcodeLines()
{
    if (older_config().barcodeReaderPresent == 0 || get_result_option_flag() == 0)
        return {};
    std::string lines;
    for (int panel = get_min_panel(); panel <= get_max_panel(); ++panel)
    {
        const std::string barcode = get_panel_barcode(panel);
        std::string prefix = barcode.substr(0, 7);
        // The cast to unsigned char keeps std::tolower within the values it accepts, as a plain
        // char may be negative.
        std::transform(prefix.begin(), prefix.end(), prefix.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // An empty barcode, or one starting with "barcode" in upper or lower case such as
        // "BARCODE12", counts as a failed read.
        if (barcode.empty() || prefix == "barcode")
            lines += FormatText("%d:qm72-hbcode mc-1 n0000 10 0 -9999 -9999 -9999 %x Barcode "
                                "(Barcode:Read_Failed) \n",
                                panel, 0x80000);
        else
            lines +=
                FormatText("%d:qm72-hbcode mc-1 n0000 10 0 -9999 -9999 -9999 0 (Barcode:%s) \n",
                           panel, barcode.c_str());
    }
    return lines;
}

// With reference planes or an all-of-one-type run the offsets go to the unit link and the main
// text gets nothing. The developer text has its own condition and is filled in those modes too.
void AppendLocationLines(RepFiles& files, const std::vector<ResultRecord>& records, bool planes,
                         bool allOfType, bool priority)
{
    ResultsUnitLink& unit = results_unit_link();
    for (const ResultRecord& r : records)
    {
        const int flags = IntOf(r, col::Errors);
        // A type beginning with 'l' that has errors is left out everywhere, also from the offsets
        // passed to the unit, though save_offset_report still counts its record.
        if (TypeBeginsWith(r, 'l') && flags != 0)
            continue;
        int x = 0, y = 0;
        result_offsets_microns(r, x, y);
        const std::string name = LocationName(r);
        const std::string type = DeviceType(r);
        const std::string feeder = Feeder(r);
        const auto mainLine = [&](const std::string& text)
        {
            // The widths are minimums, so a long name pushes the columns to the right. Flags are
            // in hex, 33 showing as 21, and the text follows them with no space added.
            return FormatText("%-8s %-8s %-8s %5d %5d %5d %5d %5d %3x%s\n", name.c_str(),
                              feeder.c_str(), type.c_str(), IntOf(r, col::Presence),
                              IntOf(r, col::Volume), x, y, IntOf(r, col::Height), flags,
                              text.c_str());
        };
        if (planes || allOfType)
            unit.ReportOffset(name, type, IntOf(r, col::PlaneFirst), IntOf(r, col::PlaneSecond));
        else if (files.main)
            files.mainText += mainLine(TextOf(r, priority ? 3 : 2));
        if (!files.developer)
            continue;
        // The same choice as for the developer header: main columns in an all-of-one-type run,
        // else record fields 28 to 32. In the second form the flags are decimal, so 0x21 shows as
        // 33.
        if (allOfType)
            files.developerText += mainLine(TextOf(r, 2));
        else
            files.developerText +=
                FormatText("%-8s %-8s %-8s %5d %5d %5d %5d %5d %5d %s\n", name.c_str(),
                           feeder.c_str(), type.c_str(), IntOf(r, 28), IntOf(r, 29), IntOf(r, 30),
                           IntOf(r, 31), IntOf(r, 32), flags, TextOf(r, 2).c_str());
    }
}

bool WriteReport(const std::string& path, const char* mode, const std::string& text)
{
    // Only the first letter of the mode counts; a null mode replaces the file as "w" does.
    if (mode != nullptr && mode[0] == 'a')
        return AppendToFile(path, text);
    return WriteWholeFile(path, text);
}

} // namespace

namespace kyv::results
{

RepHeaderValues CurrentRepHeader()
{
    OlderInspectionLink& older = older_inspection_link();
    std::string operatorName = get_operator_name();
    // The header is read back by word position, so a space in the name would shift the words after
    // it: "shift one" goes out as "shift_one".
    std::replace(operatorName.begin(), operatorName.end(), ' ', '_');
    // Filled by position, so this order must follow the members of RepHeaderValues.
    return {get_board_name(),      operatorName,        older.BoardDateTimeText(0),
            get_current_barcode(), get_conveyor_line(), get_version_text(),
            older_config().yFirst, older.CycleTime(),   get_slope_text()};
}

std::string RepHeaderLine(const RepHeaderValues& v, bool withSlope)
{
    // With a date and time of two words and a barcode and version of one word each, the
    // orientation is word 10 counted from 0, where ParseRepText looks for it.
    std::string line =
        FormatText("Board: %12s, Operator: %12s,  %s, BC: %s L%d R%s %d %d", v.board.c_str(),
                   v.operatorName.c_str(), v.dateTime.c_str(), v.barcode.c_str(), v.line,
                   v.version.c_str(), v.orientation, v.cycleTime);
    // The slope goes last, so the other words keep their positions with or without it.
    if (withSlope)
        line += " " + v.slope;
    return line + "\n";
}

// Lines that are too short are passed over and do not count toward maxLines. A text without lines
// gives an empty board name, orientation 0 and no locations.
RepText ParseRepText(const std::string& text, std::size_t maxLines)
{
    RepText rep;
    std::vector<std::string> lines = SplitLines(text, kLineRoom, maxLines + 3);
    if (lines.empty())
        return rep;
    // Cut from the text itself, since lines[0] is already held to the shorter room of the other
    // lines. Without a newline the room alone sets the end.
    const std::string first = text.substr(0, std::min(text.find('\n'), kFirstLineRoom));
    const std::vector<std::string> header = Words(first);
    // The comma is printed right after the name: "AB12," gives "AB12".
    if (header.size() > 1)
        rep.board = header[1].substr(0, header[1].find(','));
    if (header.size() > 10)
        rep.orientation = LeadingInt(header[10]);
    for (std::size_t i = 3; i < lines.size() && rep.lines.size() < maxLines; ++i)
    {
        const std::vector<std::string> words = Words(lines[i]);
        // Words 0 to 8 are used below, so a line needs nine; blank lines fall out here.
        if (words.size() < 9)
            continue;
        RepLine line;
        line.name = words[0];
        line.area = LeadingInt(words[3]);
        line.volume = LeadingInt(words[4]);
        int c = LeadingInt(words[5]);
        int d = LeadingInt(words[6]);
        line.height = LeadingInt(words[7]);
        line.flags = static_cast<int>(std::strtoul(words[8].c_str(), nullptr, 16));
        const int v = rep.orientation;
        // Tested before the swap, while c still holds the first offset as printed.
        const bool missing = (line.flags & 0x1) != 0 || c == col::NotMeasured;
        // The swap comes first, so the signs apply to the swapped values. With orientation 0x6,
        // printed offsets 10 and 20 become 20 and 10, then Y is negated: x 20, y -10. Having both
        // 0x1 and 0x4 set still swaps once.
        if ((v & 0x1) != 0 || (v & 0x4) != 0)
            std::swap(c, d);
        if ((v & 0x2) != 0)
            d = -d;
        if ((v & 0x8) != 0)
            c = -c;
        // A missing location keeps its area, volume and flags but gets zero offsets and height.
        line.x = missing ? 0 : c;
        line.y = missing ? 0 : d;
        if (missing)
            line.height = 0;
        rep.lines.push_back(line);
    }
    return rep;
}

std::optional<std::string> ReadRepText(const std::string& path)
{
    return ReadText(path, kMostReportBytes);
}

} // namespace kyv::results

// The result counts the records gone through, including those left out of the texts, and is given
// even in modes that write no main file. A failed 2-D or absolute report is only printed or
// logged, and the call goes on.
int save_offset_report(const std::string& path, const char* mode, int count)
{
    const bool absolute = AbsoluteMeasurementsOn();
    if (!EnoughDiskSpace(path))
        return -1;
    ResultsUnitLink& unit = results_unit_link();
    const bool planes = unit.ReferencePlaneMode();
    const bool allOfType = InspectingAllOfOneType();
    const int report = get_rep_file_number();
    RepFiles files;
    files.main = !planes && !allOfType;
    files.twoD = older_inspection_link().PasteReport2D();
    files.developer = unit.DeveloperCopyActive();
    log_training_status(path, report);

    const RepHeaderValues header = CurrentRepHeader();
    if (files.main)
    {
        files.mainText = RepHeaderLine(header, true);
        AppendToFile(MakeRootedPath("log\\Referenceplane.log"),
                     "Ref Plane File: " + unit.ReferencePlaneFileName() + "\nReport File: " + path +
                         "\n");
        files.mainText += kColumnHeader;
    }
    if (files.developer)
        files.developerText =
            RepHeaderLine(header, false) + (allOfType ? kColumnHeader : kDeveloperColumns);
    if (files.twoD)
        files.twoDText = RepHeaderLine(header, false) +
                         "RefDes     Type      Nominal Area   Measured Area  Measured%  Xoff Yoff  "
                         "Error\n\n";

    std::vector<ResultRecord> records = SettledBoardRecords();
    // A count above the number of records changes nothing, so all of them are reported.
    if (count > 0 && static_cast<std::size_t>(count) < records.size())
        records.resize(static_cast<std::size_t>(count));
    AppendLocationLines(files, records, planes, allOfType, unit.DefectPriorityApplied());

    const std::string barcodeLines = PanelBarcodeLines();
    if (absolute)
    {
        // Written here, in the order the reports were made (one a call).
        const QueuedRepFile queued(path, RepHeaderLine(header, false), barcodeLines, records);
        if (!queued.Write())
            LogMessage("save_offset_report", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
                       "the report %s in absolute units was not written", path.c_str());
    }
    if (files.main)
    {
        files.mainText += barcodeLines;
        // Sets this report apart from the next one appended to the same file.
        if (mode != nullptr && mode[0] == 'a')
            files.mainText += "\n\n";
        // Failing here also skips the 2-D file, the developer copy and start_inspection_report.
        if (!WriteReport(path, mode, files.mainText))
            return -1;
    }
    if (files.twoD)
    {
        const double skew = older_results_module().With([](ResultsModuleState& s)
                                                        { return s.counters.stencilSkew; });
        files.twoDText += FormatText("Stencil Skew: %f\n", skew);
        if (!WriteReport(FormatText("rep/paste/2D%03d.rep", report), mode, files.twoDText))
            ConsolePrintf("ERROR OPENING 2D FILE");
    }
    // Replaced as a whole even when the main report is appended.
    if (files.developer)
        WriteWholeFile(MakeRootedPath("rep\\developer\\") + FormatText("zqx%03d.rep", report),
                       files.developerText);
    start_inspection_report();
    return static_cast<int>(records.size());
}

// The steps that return -1 come before store->Edit fills records, so this function has then
// written no slot; the current board may already have changed.
int read_rep_file(const std::string& path)
{
    ResultsStore* store = TheResultsStore();
    const std::optional<std::string> readText = ReadRepText(path);
    if (!readText || store == nullptr)
        return -1;
    const std::string& text = *readText;
    const int slots = store->Edit([](ResultsStore::StoreEdit& edit) { return edit.Slots(); });
    // One line more than the slots, so that a report too long for the store reaches the check in
    // the loop and is logged: with 500 slots, 501 lines are parsed.
    const RepText rep = ParseRepText(text, std::max(slots, 0) + 1);

    if (rep.board != get_board_name())
    {
        // The name comes out of the file and goes on to select a view file, so it has to pass as a
        // plain name first.
        if (!kyv::paths::IsSafeName(rep.board))
        {
            LogMessage("read_rep_file", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
                       "%s names no board (\"%s\"): refused", path.c_str(), rep.board.c_str());
            return -1;
        }
        OlderBoardAccess& board = older_board_access();
        const std::optional<int> set = board.SetViewFileName(rep.board);
        const std::optional<int> loaded = set ? board.LoadAllData() : std::nullopt;
        if (!loaded || *loaded < 0)
            return -1;
    }

    const bool unit = inspection_unit_link().IsInspectionUnitActive();
    const ScaleLink& scales = scale_link();
    int read = 0;
    store->Edit(
        [&](ResultsStore::StoreEdit& edit)
        {
            for (const RepLine& line : rep.lines)
            {
                // Checked before read goes up, so the slot index stays below Slots().
                if (read >= edit.Slots())
                {
                    LogMessage("read_rep_file", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
                               "%s: lines beyond the store's %d records ignored", path.c_str(),
                               edit.Slots());
                    break;
                }
                // An offset that cannot be converted becomes 0; the line is still stored.
                const int x = Truncated(scales.MicronsToPixelsX(line.x * 100.0).value_or(0.0));
                // The report's Y is in the board's axes; the 2-D camera's
                // rows run down the board.
                const int y = Truncated((unit ? scales.MicronsToScanLines(line.y * 100.0)
                                              : scales.MicronsToPixelsY(-line.y * 100.0))
                                            .value_or(0.0));
                ResultRecord& r = edit.Record(read++);
                SetText(r, 0, line.name);
                SetInt(r, col::Orientation, 0);
                SetInt(r, col::Presence, line.area);
                // The report holds a single X, so both offsets get it.
                SetInt(r, col::TopOffset, x);
                SetInt(r, col::BottomOffset, x);
                SetInt(r, col::EndOffset, y);
                SetInt(r, col::Skew, 0);
                SetInt(r, col::Height, line.height);
                SetInt(r, col::Volume, line.volume);
                SetInt(r, col::Errors, line.flags);
                SetFlag(r, 0, 0);
                // WriteLogFiles passes over records where this is 0.
                SetInt(r, col::Counted, 1);
                SetInt(r, col::Row, 0);
                SetInt(r, col::View, 0);
            }
        });
    // write_last_panel_results uses this count as its limit on the records.
    older_results_module().With([&](ResultsModuleState& s) { s.locations.rowCount = read; });
    return read;
}
