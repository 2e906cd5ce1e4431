#pragma once
// The board-layout writer: for each board program loaded, a "KyvCad" XML
// file in the root folder's BoardLayout folder listing the board's
// fiducials, panel origins and components, which the inspection reports
// name in "CadFile". Rows are added while the board loads; Start hands the
// writer's thread a snapshot of them, so each layout is written from its own
// rows and a feed during a write starts the next layout.

#include "engine/results/reports/LayoutFeed.h"
#include "engine/results/reports/ReportWriterState.h"
#include "engine/results/reports/SerialJobThread.h"

#include <atomic>
#include <optional>
#include <string>

class BoardLayoutWriter
{
public:
    using FreeSpaceReader = std::function<std::optional<long long>(const std::string&)>;

    explicit BoardLayoutWriter(ReportWriterShared shared);
    ~BoardLayoutWriter();

    void Initialise(bool active, const std::string& rootFolder, const std::string& machineName,
                    FreeSpaceReader freeSpace);
    bool IsActive() const { return active_.load(); }
    bool CheckRootFolder(const std::string& folder);

    // The newest listed layout of that board file (name with extension)
    // becomes the reports' layout file; false when there is none.
    bool FindLayout(const std::string& boardFileName);

    void AddComponent(LayoutComponent row);
    void AddParent(LayoutComponent row);
    void AddFiducial(LayoutPoint point);
    void AddPanel(LayoutPoint point);
    void AddRows(LayoutRows rows);
    // Writes the rows added so far as the layout of `boardName` (when
    // active); the rows start empty again.
    void Start(const std::string& boardName);

    // The layout file written last (or found).
    std::string LayoutFilePath() const;
    void WaitUntilIdle() { jobs_.WaitUntilIdle(); }

private:
    struct LayoutJob
    {
        std::string boardName;
        LayoutRows rows;
    };
    void Write(LayoutJob& job, kyv::kernel::ThreadControl& control);

    ReportWriterShared shared_;
    FreeSpaceReader freeSpace_;
    std::atomic<bool> active_{false};
    std::string rootFolder_;
    std::string machineName_;
    mutable std::mutex mutex_; // rows_ and layoutFile_
    LayoutRows rows_;
    std::string layoutFile_;
    SerialJobThread<LayoutJob> jobs_;
};
