/*
 * Plays a stored scan through the same channel slot and progress sink that its base class offers,
 * without any hardware. Initialise supplies the width and the off-line directory that the later
 * calls build on. StartAcquire then remembers the channel and acquisition point, renews the path
 * base and runs ReplayScan, which maps the file, pads or trims it to the requested lines and
 * reports it block by block. The acquisition-end event is the state shared by waiting, stopping
 * and IsAcquiring.
 */
#include "engine/acquisition/replay/SimulatedImage.h"

#include "engine/acquisition/Channel.h"
#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/links/AcquisitionLinks.h"
#include "engine/acquisition/plan/AcquisitionPoint.h"
#include "engine/board/legacy/OfflineImageFolder.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/registry/OfflineDirectory.h"
#include "engine/frame/utilities/FileUtilities.h"
#include "engine/image/legacy/files/MappedPgm.h"
#include "platform/paths/Paths.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>

namespace
{

constexpr char kStem[] = "SimulatedImage";
constexpr char kCategory[] = "Acquisition";
constexpr int kTraceLevel = 2;

// Entry and exit lines of the traced operations.
class Trace
{
public:
    explicit Trace(const char* name) : m_name(name)
    {
        LogMessage(m_name, kCategory, kTraceLevel, LOG_ENTERING, nullptr);
    }
    ~Trace() { LogMessage(m_name, kCategory, kTraceLevel, LOG_EXITING, nullptr); }

private:
    // Only the pointer is kept, so the text must outlive the object, as a string literal does.
    const char* m_name;
};

// The part of a board name after its last backslash, blank or slash.
std::string BoardFileName(const std::string& name)
{
    // "jobs\AB 12" gives "12"; a name that ends in one of the three characters gives an empty
    // string.
    const std::size_t cut = name.find_last_of("\\ /");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

// Accepts digits only, without sign or blanks. Nine digits at most keep the sum within an int. On
// false, `value` may hold the digits read so far ("12a" leaves 12), so use it only after true.
bool StrictInt(const std::string& text, int& value)
{
    if (text.empty() || text.size() > 9)
        return false;
    value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

} // namespace

SimulatedImage::SimulatedImage()
{
    SetTypeName("File");
    // The event starts set, so that IsAcquiring answers false before the first scan.
    m_acquisitionEnd.Set();
}

bool SimulatedImage::Initialise(ConfigSectionPtr section)
{
    Trace trace("SimulatedImage::Initialise");
    if (!section || !section->IsValid())
        return false;
    std::string directory = ::GetOfflineDirectory();
    if (directory.empty() || directory.back() != '\\')
        directory += '\\';
    m_width = section->GetIntValue("Width", -1);
    m_height = section->GetIntValue("Height", -1);
    FillModeTable();
    // The older code's image folder holds 299 characters: a longer
    // directory would be cut to another folder.
    if (!set_offline_image_folder(directory))
    {
        UnitLogError(kStem, "Off-line directory longer than " +
                                std::to_string(kOfflineImageFolderSize - 1) +
                                " characters: " + directory);
        return false;
    }
    // Stored only once the older code has accepted the folder, so both keep reading from the same
    // place.
    m_offlineDirectory = directory;
    return true;
}

bool SimulatedImage::Release()
{
    m_image.reset();
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<unsigned char>().swap(m_padded);
    return true;
}

bool SimulatedImage::SetMode(int mode)
{
    Trace trace("SimulatedImage::SetMode");
    if (mode == 0)
    {
        // The base class is named explicitly because this class overrides SetModeValue to do
        // nothing: the mode changes only through SetMode.
        ImageSource::SetModeValue(0);
        return true;
    }
    if (mode == 1)
    {
        if (GetMode() != 1)
        {
            UnitLogInfo(kStem, "Setting Mode to 3D");
            ConsolePrintf("Setting 3D mode\n");
            ImageSource::SetModeValue(1);
        }
        return true;
    }
    UnitLogError(kStem, "Could not set unknown mode=" + std::to_string(mode));
    return false;
}

// With directory "D:\off\", board "B1", image set "S" and scale index 2 this gives
// "D:\off\B1\B1#2@S\"; index 0 leaves out the "#2".
std::string SimulatedImage::ScanFolder() const
{
    const int index = get_scale_index();
    std::string folder = m_offlineDirectory + m_boardName + "\\" + m_boardName;
    if (index != 0)
        folder += "#" + std::to_string(index);
    return folder + "@" + get_scale_name() + "\\";
}

bool SimulatedImage::SetImagePath()
{
    Trace trace("SimulatedImage::SetImagePath");
    if (!inspection_unit_link().IsInspectionUnitActive())
        return false;
    const std::optional<std::string> board = inspection_board_link().BoardName();
    if (!board)
        return false;
    // The name has to be stored before the next line, since ScanFolder reads it. The scale is read
    // here too, so the base fits only the image set current at this call.
    m_boardName = BoardFileName(*board);
    m_scanPathBase = ScanFolder() + m_boardName;
    return true;
}

std::string SimulatedImage::ScanFilePath(int scanNumber) const
{
    const int index = get_scale_index();
    std::string path = m_scanPathBase + "#" + std::to_string(scanNumber);
    if (index != 0)
    {
        const std::optional<std::string> current = inspection_board_link().CurrentPanel();
        int panel = 0;
        if (current && StrictInt(*current, panel))
            path += "_Panel" + std::to_string(panel);
        path += "_rep" + std::to_string(index);
    }
    return path + "@" + get_scale_name() + ".pgm";
}

bool SimulatedImage::StartAcquire(Channel* channel, AcquisitionPoint* swath, int lines, int)
{
    Trace trace("SimulatedImage::StartAcquire");
    RememberAcquire(channel, swath);
    m_requestedLines = std::max(0, lines);
    SetImagePath();
    // Multiplied in 64 bits, as lines times width can exceed an int; an unset width of -1 counts
    // as 0.
    const std::int64_t bytes = static_cast<std::int64_t>(m_requestedLines) * std::max(0, m_width);
    UnitLogInfo(kStem, "StartAcquire pScan Size " + std::to_string(bytes));
    // Must come before ReplayScan, which sets the event at its end; a later reset would wipe that
    // out.
    m_acquisitionEnd.Reset();
    const bool ok = ReplayScan();
    // The limit grows with the scan: 2000 lines of 1000 pixels give 800000 ms, capped at the
    // largest 32-bit value. After a successful replay the event is already set and none of it is
    // spent.
    const std::int64_t waitMs =
        std::min<std::int64_t>(2 * (bytes / 5), std::numeric_limits<std::int32_t>::max());
    if (m_acquisitionEnd.Wait(kyv::kernel::Timeout(waitMs)) != kyv::kernel::WaitStatus::Signalled)
        m_acquisitionEnd.Set();
    kyv::timing::SleepFor(std::chrono::milliseconds(100));
    return ok;
}

bool SimulatedImage::ReplayScan()
{
    AcquisitionPoint* swath = GetSwath();
    // Profile points are taken off the index: index 12 with 4 of them reads scan 8. Without an
    // acquisition point scan 0 is read.
    m_scanNumber = swath ? swath->InspectionIndex - swath->ProfilePointCount : 0;
    const std::string scale = get_scale_name();
    // Names from the board and the scales file become folders: nothing in
    // them may lead out of the off-line directory.
    if (!kyv::paths::IsSafeName(m_boardName) || !kyv::paths::IsSafeName(scale))
    {
        UnitLogError(kStem, "Refusing a scan path from board '" + m_boardName +
                                "' and image set '" + scale + "'");
        return false;
    }
    const std::string path = ScanFilePath(m_scanNumber);
    if (!PathExists(path))
    {
        operator_question_link().AskCritical("There is no image file " + path +
                                             " \n Please Abort the Inspection");
        return false;
    }
    int width = 0, height = 0;
    std::string comment;
    // A private mapping: what the pipeline does to the pixels never reaches
    // the saved scan, and a scan that may not be written replays too.
    unsigned char* pixels = load_pgm_private(path, &width, &height, &comment);
    // The image has the requested height whatever the file holds; the padding or trimming below
    // makes the delivered lines fit it. This object keeps ownership and the channel gets a bare
    // pointer.
    m_image = std::make_unique<ScanImage>(ScanImage{pixels, m_width, m_requestedLines});
    if (Channel* channel = GetChannel())
        channel->ImageSlot = m_image.get();
    if (!pixels)
    {
        UnitLogError(kStem, "Could not read the image file " + path);
        return false;
    }
    if (width != m_width)
    {
        // A narrower file would be read past its end, a wider one skewed.
        release_pgm_mapped(pixels);
        m_image->buffer = nullptr;
        UnitLogError(kStem, "Image file " + path + " is " + std::to_string(width) +
                                " pixels wide, not " + std::to_string(m_width));
        operator_question_link().AskCritical(
            "The image file " + path + " is " + std::to_string(width) + " pixels wide instead of " +
            std::to_string(m_width) + " \n Please Abort the Inspection");
        return false;
    }
    // A short file is padded with "no data" rows, a long one trimmed, so
    // that the scan always ends at the requested lines.
    int delivered = std::min(height, m_requestedLines);
    // A file of 2500 rows for 4000 requested lines gets 1500 grey rows and delivers 4000; one of
    // 5000 rows delivers its first 4000. The rows go into a buffer of their own because the
    // mapping ends with the file. A file without rows is not padded and delivers 0.
    if (height > 0 && height < m_requestedLines)
    {
        const std::size_t rowBytes = static_cast<std::size_t>(m_width);
        m_padded.assign(rowBytes * static_cast<std::size_t>(m_requestedLines), kPaddingGrey);
        std::memcpy(m_padded.data(), pixels, rowBytes * static_cast<std::size_t>(height));
        m_image->buffer = m_padded.data();
        delivered = m_requestedLines;
    }
    DeliverBlocks(delivered);
    m_acquisitionEnd.Set();
    // The buffer may point into this mapping, so it is released only after the last block. A sink
    // that needs pixels after its event must have copied them.
    release_pgm_mapped(pixels);
    // The slot is cleared only while it still holds this image, so an image put there in the
    // meantime stays.
    if (Channel* channel = GetChannel(); channel && channel->ImageSlot == m_image.get())
        channel->ImageSlot = nullptr;
    m_image.reset();
    std::vector<unsigned char>().swap(m_padded);
    return true;
}

// A height of 2500 reports 0, 1000, 2000 and then 2500; a height of 2000 reports 0, 1000 and then
// 2000. A height of 0 reports 0 twice, so a sink gets a first and a last event in every case.
void SimulatedImage::DeliverBlocks(int height)
{
    ProgressSink* sink = GetProgressSink();
    const auto deliver = [&](int linesDone)
    {
        // Set before the event, so that the sink reads the count belonging to this block: 2500
        // lines give 3.
        SetSurfacesProcessed(linesDone / kBlockLines + 1);
        if (sink)
            sink->ProgressEvent(this, linesDone, m_requestedLines);
    };
    for (int done = 0; done == 0 || done < height; done += kBlockLines)
        deliver(done);
    deliver(std::max(0, height));
}

bool SimulatedImage::WaitForAcquireEnd(int timeoutMs)
{
    if (m_acquisitionEnd.Wait(kyv::kernel::Timeout(std::max(0, timeoutMs))) ==
        kyv::kernel::WaitStatus::Signalled)
        return true;
    // A timeout also ends the acquisition for everyone else: IsAcquiring answers false from here
    // on, and a further wait returns true until the next StartAcquire.
    m_acquisitionEnd.Set();
    return false;
}

bool SimulatedImage::StopAcquire()
{
    // Releases whoever waits for the end. DeliverBlocks does not look at the event, so blocks
    // still being delivered run on to the last.
    m_acquisitionEnd.Set();
    return true;
}
