/*
 * Turns each finished board into per-panel XML reports and copied error images. AddImage gathers
 * images while the board runs; StartForBoard bundles them with a board snapshot into a job, and
 * the worker's WriteBoard checks the folder, copies the images and then writes the panels.
 * Initialise has to run before the first board, since it loads config_ and makes the layout
 * writer, which gets a copy of shared_ and so can supply the layout path the reports quote. The
 * caller's thread tests active_ before queuing, and the worker tests it again before writing.
 */
#include "engine/results/reports/InspectionReportWriter.h"

#include "engine/frame/utilities/SystemUtilities.h"
#include "engine/frame/xml/XmlLibrary.h"
#include "engine/results/legacy/endofboard/ReportRotation.h"
#include "engine/results/reports/BoardLayoutWriter.h"
#include "engine/results/reports/ReportFolders.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <algorithm>

namespace
{

// The name cut at its first "." when the part before it has at most 15
// characters.
std::string LayoutLookupName(const std::string& name)
{
    const std::size_t dot = name.find('.');
    // The dot's index equals the length of the part before it: "Main.v2.brd" has its first dot at
    // index 4 and gives "Main", while a first dot at index 16 leaves the whole name as it is.
    if (dot != std::string::npos && dot <= 15)
        return name.substr(0, dot);
    return name;
}

} // namespace

InspectionReportWriter::InspectionReportWriter()
    : InspectionReportWriter(EngineKillRequested, ReadFreeMegabytes)
{
}

InspectionReportWriter::InspectionReportWriter(std::function<bool()> killRequested,
                                               FreeSpaceReader freeSpace)
    : freeSpace_(std::move(freeSpace)),
      jobs_([this](BoardJob& job, kyv::kernel::ThreadControl& control)
            { WriteBoard(job, control); })
{
    shared_.killRequested = std::move(killRequested);
}

InspectionReportWriter::~InspectionReportWriter()
{
    // Stops the worker while the configuration, log and layout path it uses still exist.
    jobs_.Stop();
}

bool InspectionReportWriter::Initialise(const Settings& settings)
{
    active_ = settings.active;
    if (settings.logging)
        shared_.log = std::make_shared<ReportProgressLog>(settings.logFile);
    if (!settings.active || !XmlLibraryUse().IsReady())
        return false;
    const ReportProgressLog& log = *shared_.log;
    std::optional<ReportConfig> config = ReadReportConfig(settings.configFile, log);
    if (!config)
    {
        active_ = false;
        return true;
    }
    config_ = std::move(*config);
    // Cleaned once here, because the report and image names are built from these two words.
    config_.machineName = SafeFileNamePart(config_.machineName, log);
    config_.extraWord = SafeFileNamePart(config_.extraWord, log);
    active_ = CheckRootFolder(config_.rootFolder);
    // Made after the log is set, because the copy of shared_ takes the log as it is now. A failed
    // folder check still yields a layout writer, but an inactive one.
    layoutWriter_ = MakeDevicePtr(new BoardLayoutWriter(shared_), DeleteDevice<BoardLayoutWriter>);
    layoutWriter_->Initialise(active_, config_.rootFolder, config_.machineName, freeSpace_);
    return true;
}

DevicePtr<BoardLayoutWriter> InspectionReportWriter::TakeLayoutWriter()
{
    return std::move(layoutWriter_);
}

bool InspectionReportWriter::CheckRootFolder(const std::string& folder)
{
    return CheckReportFolder(folder, *shared_.log, freeSpace_(folder));
}

void InspectionReportWriter::StartForBoard()
{
    if (active_)
        StartForBoard(SnapshotReportBoard());
}

void InspectionReportWriter::StartForBoard(ReportBoard board)
{
    if (!active_)
        return;
    BoardJob job;
    job.board = std::move(board);
    {
        std::lock_guard lock(imagesMutex_);
        // The swap hands the images to this job and leaves images_ empty for the next board, so a
        // board's images must be added before its start.
        job.images.swap(images_);
    }
    shared_.log->Info("About to launch the thread");
    jobs_.Push(std::move(job));
}

void InspectionReportWriter::AddImage(const std::string& sourcePath, const std::string& imageName)
{
    if (!active_)
        return;
    {
        std::lock_guard lock(imagesMutex_);
        images_.emplace_back(sourcePath, imageName);
    }
    shared_.log->Info("An image of " + imageName + " has been created as " + sourcePath);
}

void InspectionReportWriter::SetCadFile(const std::string& path, bool lookUp)
{
    const ReportProgressLog& log = *shared_.log;
    if (!lookUp)
        shared_.cadFile->Set(path);
    else
    {
        const std::string name = LayoutLookupName(path);
        std::filesystem::path folder;
        std::error_code error;
        // The "~" ends the board name in the pattern: "Main" finds "Main~..." but not "Main2~...".
        std::vector<kyv::files::Entry> found = kyv::files::FindMatches(
            config_.rootFolder + "\\BoardLayout\\" + SafeFileNamePart(name, log) + "~*.xml", folder,
            error);
        if (found.empty())
            log.Info("There were no board layout files for " + name +
                     " We will try and create one");
        else
        {
            // Chosen by last write time, not by name. When nothing was found, the earlier layout
            // file stays in force.
            const auto newest = std::max_element(found.begin(), found.end(),
                                                 [](const auto& a, const auto& b)
                                                 { return a.lastWrite < b.lastWrite; });
            shared_.cadFile->Set(newest->name);
        }
    }
    log.Info("The cad file is : " + shared_.cadFile->Get());
}

void InspectionReportWriter::CopyImages(BoardJob& job)
{
    const ReportProgressLog& log = *shared_.log;
    if (job.images.empty())
    {
        log.Info("The were no image files");
        return;
    }
    log.Info("About to copy the image files");
    const ReportNameParts parts{config_.rootFolder, config_.machineName, config_.extraWord};
    for (const auto& [source, name] : job.images)
    {
        const std::string destination = ReportImageFileName(job.board, source, name, parts, log);
        log.Info("The new image file is called " + destination);
        if (!CopyFileTo(source, destination, false))
            log.Info("The image " + source + " could not be copied");
    }
    log.Info("Finished coping the image files");
}

void InspectionReportWriter::WriteBoard(BoardJob& job, kyv::kernel::ThreadControl& control)
{
    const ReportProgressLog& log = *shared_.log;
    // Checked again because an earlier job may have cleared active_ after this one was queued.
    if (!active_)
        return;
    if (!CheckRootFolder(config_.rootFolder))
    {
        // One failed check turns the writer off for later boards too, until Initialise runs again,
        // and this board's images are not copied either.
        active_ = false;
        return;
    }
    CopyImages(job);
    const ReportBoard& board = job.board;
    log.Info("About to write the report files for panels " + std::to_string(board.firstPanel) +
             " to " + std::to_string(board.lastPanel) + " into " + config_.rootFolder);
    bool blankPending = board.blankReportPending;
    const ReportNameParts parts{config_.rootFolder, config_.machineName, config_.extraWord};
    for (int panel = board.firstPanel; panel <= board.lastPanel; ++panel)
    {
        if (control.StopRequested() || (shared_.killRequested && shared_.killRequested()))
            break;
        int rows = 0;
        const ReportXmlText document =
            BuildPanelReport(board, panel, config_.contents, shared_.cadFile->Get(), rows);
        // A pending blank report lets one empty panel through: with row counts 0, 0 and 5 for
        // panels 1 to 3, panel 1 is written empty, 2 is skipped and 3 is written. The first panel
        // that gets this far uses it up, even one with rows.
        if (rows == 0 && !blankPending)
            continue;
        if (blankPending)
        {
            blankPending = false;
            clear_blank_rep_file_flag();
        }
        const std::string name = ReportFileName(board, panel, parts, log);
        log.Info("The report file is called : " + name);
        if (!document.WriteTo(name))
            log.Info("The report file " + name + " could not be written");
    }
    log.Info("Finished writing the reports");
}
