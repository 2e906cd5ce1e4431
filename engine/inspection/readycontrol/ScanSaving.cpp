// The saved scans: one PGM file per scan with a companion list of its
// locations, written block by block while the cutting runs.

#include "engine/inspection/readycontrol/BlockContext.h"
#include "engine/inspection/readycontrol/ReadyControl.h"

#include "engine/acquisition/Channel.h"
#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/plan/AcquisitionPoint.h"
#include "engine/acquisition/rectify/RawProcess.h"
#include "engine/board/BoardElements.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/inspection/acquisitioncontrol/AcquisitionUnit.h"
#include "engine/inspection/links/InspectorLinks.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <sstream>

namespace
{

constexpr char kStem[] = "ReadyControl";

// The board description's name without its folder ("cad\BRD1" gives "BRD1").
std::string BoardFileName(const std::string& name)
{
    const std::size_t slash = name.find_last_of("\\/");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Cuts the last four characters unseen, so the name must end in an extension as long as ".pgm":
// "BRD1#3.pgm" with ".txt" gives "BRD1#3.txt".
std::string WithExtension(const std::string& pgm, const char* extension)
{
    return pgm.substr(0, pgm.size() - 4) + extension;
}

} // namespace

std::string ReadyControl::ScanFileName(const BlockContext& /*block*/)
{
    m_boardName = BoardFileName(m_unit ? m_unit->BoardName().value_or("") : "");
    const int report = report_number_link().ReportFileNumber().value_or(0);
    const std::string scale = get_scale_name();
    // Both names become folder and file names, so they are checked before the scan number changes:
    // a refused scan uses up no number.
    for (const auto& [what, name] :
         {std::pair<const char*, const std::string&>{"board", m_boardName}, {"scale", scale}})
        if (!kyv::paths::IsSafeName(name))
        {
            UnitLogError(kStem, std::string("No scan saved: the ") + what + " name \"" + name +
                                    "\" cannot be part of a file name");
            return {};
        }
    // A repeated position takes the number of the scan before it. With 4 as the next number, it
    // goes back to 3, the file gets 3, and the increment below restores 4.
    if (m_repeatPosition && m_scanNumber > 0)
        --m_scanNumber;
    const std::string reportAndScale = std::to_string(report) + "@" + scale;
    std::string name = m_imagePath + "\\" + m_boardName + "\\" + m_boardName + "#" +
                       reportAndScale + "\\" + m_boardName + "#" + std::to_string(m_scanNumber);
    if (m_unit && m_unit->IsPanelBoard())
    {
        const std::string panel = m_unit->CurrentPanel().value_or("");
        // A panel that can't be read as a number costs the name its panel part, not the scan its
        // file.
        try
        {
            name += "_Panel" + std::to_string(StringToIntStrict(panel));
        }
        catch (const std::exception&)
        {
            UnitLogError(kStem, "The current panel \"" + panel +
                                    "\" is not a whole number: the scan name has no panel");
        }
    }
    name += "_rep" + reportAndScale + ".pgm";
    // Kept apart because m_scanNumber already stands at the next scan when the location list is
    // written at the end of this one.
    m_savedScanNumber = m_scanNumber;
    ++m_scanNumber;
    return name;
}

// Returns false only when the file can't be opened. A refused name returns true with nothing open,
// so the caller has to ask IsOpen before it writes.
bool ReadyControl::OpenScanFile(BlockContext& block, int rows)
{
    UnitLogInfo(kStem, "entering file header writing section");
    const std::string name = ScanFileName(block);
    if (name.empty())
        return true;
    UnitLogInfo(kStem, "Writing image " + name);
    // A file still open here belongs to a scan whose last block never came. It is padded to its
    // declared height and closed before the writer is used again; that scan gets no location list.
    if (m_scanFile.IsOpen())
    {
        UnitLogInfo(kStem, "missing callbacks, saved " + std::to_string(m_scanFile.RowsWritten()) +
                               " out of " + std::to_string(m_scanFile.Height()));
        UnitLogInfo(kStem, "closing unclosed file");
        m_scanFile.PadAndClose();
    }
    if (!m_scanFile.Open(name, block.width, rows))
    {
        UnitLogInfo(kStem, "Could not open " + name + " for writing");
        return false;
    }
    m_scanFileName = name;
    return true;
}

// Adds to the scan's file the rows that have become final since the last call, and on the last
// block closes it and writes the location list. The writer's row count is the only record of
// progress, so a block that writes nothing is caught up by a later one. False means that the file
// could not be opened; other troubles are logged or passed over.
bool ReadyControl::SaveScanBlock(BlockContext& block)
{
    const Channel& channel = *block.channel;
    // The converted image is used only in save mode 2 with a camera view and a filled sink slot;
    // otherwise the channel's own image is saved.
    const bool converted = m_saveMode == 2 && block.scanCameraView && channel.SinkImageSlot &&
                           channel.SinkImageSlot->buffer;
    const ScanImage* scan = converted ? channel.SinkImageSlot : channel.ImageSlot;
    // The converted scan holds the margin rows that the shifts push below
    // the scan's own rows; its file holds them too.
    const int rows = converted && scan
                         ? std::min(block.totalLines +
                                        2 * RawProcess::MarginRows(block.lineRatio, block.woiRows),
                                    scan->lines)
                         : block.totalLines;
    // The height goes into the header at opening, so the row count, margins included, has to be
    // known by now. With 1000 lines and 20 margin rows the converted file gets 1040 rows, or the
    // image's line count if that is smaller.
    if (block.firstBlock || !m_scanFile.IsOpen())
        if (!OpenScanFile(block, rows))
            return false;
    // The name was refused: the scan goes unsaved, but that is no failure for the caller.
    if (!m_scanFile.IsOpen())
        return true;
    // Rows are copied straight from the buffer at the file's row width, so an image of another
    // width can't be written.
    if (!scan || !scan->buffer || scan->width != block.width)
        return true;
    const bool last = block.linesDone >= block.totalLines;
    // A mirrored conversion fills the scan from its end: its rows are
    // complete only once the whole scan is converted. A forward one has
    // finished the rows above the last that arrived (the next block's first
    // pair of rows still writes into that one).
    const bool inOnePiece = converted && block.Mirrored();
    const int finished = converted ? block.linesDone - 1 : block.linesDone;
    // With 400 lines done, a converted scan has 399 final rows and a raw one 400. The last block
    // goes up to the file's height, which takes in the margin rows, but not past the image's end.
    const int lines = std::min(last ? m_scanFile.Height() : finished, scan->lines);
    const int first = m_scanFile.RowsWritten();
    if (!last && m_blockLength > 0 && block.linesDone % m_blockLength != 0)
        UnitLogInfo(kStem, "callback does not contain correct number of lines");
    // With 199 rows in the file and 399 final, rows 199 to 398 are added. A mirrored scan skips
    // this until its last block and then writes everything at once.
    if (lines > first && (last || !inOnePiece))
        m_scanFile.WriteRows(scan->buffer + static_cast<std::size_t>(first) * scan->width,
                             lines - first);
    if (!last)
    {
        UnitLogInfo(kStem, "write callback raw data");
        return true;
    }
    UnitLogInfo(kStem, "write last callback and close file");
    const int written = m_scanFile.RowsWritten();
    if (!m_scanFile.Close())
        UnitLogInfo(kStem, "problems closing pImageSaveFile: " + m_scanFileName);
    // A short file is reported but kept, and its location list is still written.
    if (written != rows)
        UnitLogInfo(kStem,
                    "did not save the expected number of lines, saved:" + std::to_string(written) +
                        " iLines:" + std::to_string(block.linesDone) +
                        " iTotalLines:" + std::to_string(block.totalLines) +
                        " height:" + std::to_string(scan->lines));
    WriteLocationList(block);
    return true;
}

// Writes one line per location: scan number, name, device type, X and Y in the scan, and the
// smallest and largest search area. A missing location still gets a line with the scan number
// alone, so line i keeps standing for location i.
void ReadyControl::WriteLocationList(BlockContext& block)
{
    std::ostringstream list;
    const std::vector<Location*>& locations = block.point->GetLocations();
    const int count = static_cast<int>(locations.size());
    const int minimum = m_unit ? m_unit->GetMinSearchArea() : 0;
    const int maximum = m_unit ? m_unit->GetMaxSearchArea() : 0;
    for (int i = 0; i < count; ++i)
    {
        const Location* location = locations[static_cast<std::size_t>(i)];
        list << m_savedScanNumber;
        if (!location)
        {
            UnitLogInfo(kStem, "loc number " + std::to_string(i) + " of " + std::to_string(count) +
                                   " does not exist");
            list << "\n";
            continue;
        }
        // Copies, because the mapping works in place and the location must keep its board
        // position.
        double x = location->XPosition;
        double y = location->YPosition;
        MapToScan(*block.scanOracle, x, y);
        list << " " << location->name << " " << location->DeviceType << " " << x << " " << y << " "
             << minimum << " " << maximum << "\n";
    }
    const std::string listName = WithExtension(m_scanFileName, ".txt");
    std::error_code error;
    if (!kyv::files::WriteFileAtomic(kyv::paths::ToNative(listName), list.str(), error))
        UnitLogInfo(kStem, "Could not open " + listName + " for writing");
}
