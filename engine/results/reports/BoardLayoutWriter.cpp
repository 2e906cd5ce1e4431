/*
 * Collects layout rows while a board loads and turns them into one XML file per active Start call
 * on a worker thread. The Add methods fill rows_ under mutex_, Start moves that set into a queued
 * job, and Write later builds the document and saves it. Initialise must come first, because it
 * sets the folder, the machine name and the active flag. The current layout path is held twice, in
 * layoutFile_ for this class and in the shared cadFile that the inspection reports read.
 */
#include "engine/results/reports/BoardLayoutWriter.h"

#include "engine/results/reports/ReportFolders.h"
#include "engine/results/reports/ReportXmlText.h"
#include "platform/paths/Files.h"

namespace
{

std::vector<std::string> PointValues(const LayoutPoint& point)
{
    return {std::to_string(point.x), std::to_string(point.y)};
}

std::vector<std::string> ComponentValues(const LayoutComponent& c)
{
    return {c.name, std::to_string(c.x), std::to_string(c.y), std::to_string(c.width),
            std::to_string(c.height)};
}

void Abandoned(const ReportProgressLog& log, const std::string& name)
{
    log.Info("A stop was requested: the layout " + name + " was not written");
}

} // namespace

BoardLayoutWriter::BoardLayoutWriter(ReportWriterShared shared)
    : shared_(std::move(shared)),
      jobs_([this](LayoutJob& job, kyv::kernel::ThreadControl& control) { Write(job, control); })
{
}

BoardLayoutWriter::~BoardLayoutWriter()
{
    // The worker calls Write on this object, so it is stopped before the members Write uses are
    // destroyed.
    jobs_.Stop();
}

void BoardLayoutWriter::Initialise(bool active, const std::string& rootFolder,
                                   const std::string& machineName, FreeSpaceReader freeSpace)
{
    rootFolder_ = rootFolder;
    machineName_ = machineName;
    freeSpace_ = std::move(freeSpace);
    // CheckRootFolder reads freeSpace_, so the reader has to be stored before this call. With
    // active false the folder is not checked at all.
    active_ = active && CheckRootFolder(rootFolder);
}

bool BoardLayoutWriter::CheckRootFolder(const std::string& folder)
{
    // Without a reader the check is given no free-space figure, because calling an empty
    // std::function would throw.
    return CheckReportFolder(folder, *shared_.log, freeSpace_ ? freeSpace_(folder) : std::nullopt);
}

bool BoardLayoutWriter::FindLayout(const std::string& boardFileName)
{
    std::filesystem::path folder;
    std::error_code error;
    const std::vector<kyv::files::Entry> found = kyv::files::FindMatches(
        rootFolder_ + "\\BoardLayout\\" + SafeFileNamePart(boardFileName, *shared_.log) + "*.xml",
        folder, error);
    if (found.empty())
        return false;
    {
        std::lock_guard lock(mutex_);
        layoutFile_ = found.back().name;
    }
    shared_.cadFile->Set(found.back().name);
    return true;
}

void BoardLayoutWriter::AddComponent(LayoutComponent row)
{
    std::lock_guard lock(mutex_);
    rows_.components.push_back(std::move(row));
}

void BoardLayoutWriter::AddParent(LayoutComponent row)
{
    std::lock_guard lock(mutex_);
    rows_.AddParent(std::move(row));
}

void BoardLayoutWriter::AddFiducial(LayoutPoint point)
{
    std::lock_guard lock(mutex_);
    rows_.fiducials.push_back(point);
}

void BoardLayoutWriter::AddPanel(LayoutPoint point)
{
    std::lock_guard lock(mutex_);
    rows_.panels.push_back(point);
}

void BoardLayoutWriter::AddRows(LayoutRows rows)
{
    // One lock covers the whole batch, so a concurrent Start takes all of these rows or none of
    // them.
    std::lock_guard lock(mutex_);
    for (LayoutPoint& p : rows.fiducials)
        rows_.fiducials.push_back(p);
    for (LayoutPoint& p : rows.panels)
        rows_.panels.push_back(p);
    for (LayoutComponent& c : rows.components)
        rows_.components.push_back(std::move(c));
    // A parent may already be known from earlier rows, so each one passes the name check instead
    // of being appended directly.
    for (LayoutComponent& c : rows.parents)
        rows_.AddParent(std::move(c));
}

void BoardLayoutWriter::Start(const std::string& boardName)
{
    if (!active_)
        return;
    LayoutJob job;
    job.boardName = boardName;
    {
        std::lock_guard lock(mutex_);
        job.rows = std::move(rows_);
        // A moved-from object has no guaranteed content, so a fresh one makes sure the next board
        // starts without rows or remembered parent names.
        rows_ = LayoutRows();
    }
    jobs_.Push(std::move(job));
}

std::string BoardLayoutWriter::LayoutFilePath() const
{
    std::lock_guard lock(mutex_);
    return layoutFile_;
}

void BoardLayoutWriter::Write(LayoutJob& job, kyv::kernel::ThreadControl& control)
{
    const ReportProgressLog& log = *shared_.log;
    const std::string folder = rootFolder_ + "\\BoardLayout";
    if (!CheckRootFolder(folder))
        return;
    const std::string name = folder + "\\" + SafeFileNamePart(job.boardName, log) + "~" +
                             ReportDateText() + "~" + ReportTimeText() + "~" + machineName_ +
                             ".xml";
    {
        std::lock_guard lock(mutex_);
        // The path is published before the rows are serialised, so LayoutFilePath and reports
        // written meanwhile already name this file.
        layoutFile_ = name;
    }
    shared_.cadFile->Set(name);

    ReportXmlText document("KyvCad");
    document.Open("CadHeader");
    document.Leaf("BoardName", job.boardName);
    // Counts the components only: with 10 components and 2 parents it says 10, although 12 C
    // elements follow.
    document.Leaf("ElementCount", std::to_string(job.rows.components.size()));
    document.Leaf("RevisionNumber", "2");
    document.Close("CadHeader");

    const auto stopped = [&]
    { return control.StopRequested() || (shared_.killRequested && shared_.killRequested()); };
    static const std::vector<std::string> kPointNames = {"X", "Y"};
    static const std::vector<std::string> kComponentNames = {"Name", "X", "Y", "Width", "Height"};
    for (const auto& [element, list] :
         {std::pair{"F", &job.rows.fiducials}, std::pair{"O", &job.rows.panels}})
        for (const LayoutPoint& p : *list)
        {
            // The file is written only by WriteTo at the end, so stopping between rows leaves no
            // partial layout.
            if (stopped())
                return Abandoned(log, name);
            document.Attributes(element, kPointNames, PointValues(p));
        }
    for (const auto* list : {&job.rows.components, &job.rows.parents})
        for (const LayoutComponent& c : *list)
        {
            if (stopped())
                return Abandoned(log, name);
            document.Attributes("C", kComponentNames, ComponentValues(c));
        }
    if (!document.WriteTo(name))
        log.Info("The layout file " + name + " could not be written");
}
