#pragma once
// The inspection-report writer: after each board, one "KyvReport" XML file
// per panel in the configured root folder, and copies of the error images
// saved during the board. The file work runs on the writer's own thread from
// a copy of the board taken when the board ends, so the inspection does not
// wait; boards that end while an earlier one is still being written are
// queued and written in board order, each once.

#include "engine/frame/links/DevicePtr.h"
#include "engine/results/reports/PanelReport.h"
#include "engine/results/reports/ReportWriterState.h"
#include "engine/results/reports/SerialJobThread.h"

#include <atomic>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class BoardLayoutWriter;

class InspectionReportWriter
{
public:
    struct Settings
    {
        bool active = false;
        std::string configFile;
        bool logging = false;
        std::string logFile;
    };
    // The free space of a folder's volume in megabytes; nothing when it
    // cannot be read.
    using FreeSpaceReader = std::function<std::optional<long long>(const std::string&)>;

    InspectionReportWriter();
    // Tests give the kill request and the free space.
    InspectionReportWriter(std::function<bool()> killRequested, FreeSpaceReader freeSpace);
    ~InspectionReportWriter();

    // False when not active or when the XML library cannot be used; true
    // otherwise, also when the configuration file is missing (the writer is
    // then inactive and makes no layout writer).
    bool Initialise(const Settings& settings);
    bool IsActive() const { return active_.load(); }

    // Queues the board now held by the engine (when active).
    void StartForBoard();
    void StartForBoard(ReportBoard board);

    // Without look-up the text becomes the reports' layout file; with it,
    // the newest layout file of that board in the root folder's BoardLayout
    // folder, when there is one.
    void SetCadFile(const std::string& path, bool lookUp);
    std::string CadFile() const { return shared_.cadFile->Get(); }

    // The free-space guard of the destination folder.
    bool CheckRootFolder(const std::string& folder);

    // An error image saved during the board, copied with the board's reports.
    void AddImage(const std::string& sourcePath, const std::string& imageName);

    // The layout writer Initialise made (once; empty afterwards).
    DevicePtr<BoardLayoutWriter> TakeLayoutWriter();

    // Waits until every queued board has been written (tests, release).
    void WaitUntilIdle() { jobs_.WaitUntilIdle(); }

private:
    struct BoardJob
    {
        ReportBoard board;
        std::vector<std::pair<std::string, std::string>> images;
    };
    void WriteBoard(BoardJob& job, kyv::kernel::ThreadControl& control);
    void CopyImages(BoardJob& job);

    ReportWriterShared shared_;
    FreeSpaceReader freeSpace_;
    std::atomic<bool> active_{true};
    ReportConfig config_;
    DevicePtr<BoardLayoutWriter> layoutWriter_;
    std::mutex imagesMutex_;
    std::vector<std::pair<std::string, std::string>> images_;
    SerialJobThread<BoardJob> jobs_;
};
