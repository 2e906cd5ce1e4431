#pragma once
// One board's inspection reports as the report writer's thread writes them:
// the location rows taken from the results when the board ends (plain texts,
// so the board description may change meanwhile), and the "KyvReport"
// document and file name of one panel.

#include "engine/results/reports/ReportConfig.h"
#include "engine/results/reports/ReportXmlText.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

class ResultRecord;

// One "C" row: the panel it belongs to, its error code and its twelve
// column values "c0" to "c11".
struct ReportRow
{
    std::optional<int> panel;
    int errorCode = 0;
    std::array<std::string, 12> columns;
};

// What the report writer keeps of a board when it is started.
struct ReportBoard
{
    std::string boardName;
    int reportNumber = 0;
    int firstPanel = 0;
    int lastPanel = 0;
    std::map<int, std::string> panelBarcodes;
    bool unitColumns = true;
    bool blankReportPending = false;
    std::string dateText;
    std::string timeText;
    std::vector<ReportRow> rows;
};

// The row of a record, or nothing when the record is left out of every
// report (a failed, unmeasured pad of a light-type split component).
// `unitColumns`: area, volume and height (the inspection unit) rather than
// presence, angle and skew; `statisticsOn`: the older statistics flag.
std::optional<ReportRow> MakeReportRow(const ResultRecord& record, bool unitColumns,
                                       bool statisticsOn);

// The board as the engine holds it now: the results store's board name and
// report number, the rows of the board result the board's files are
// written from (SettledBoardRecords), panel range and barcodes, date and
// time.
ReportBoard SnapshotReportBoard();

// The names of the files of one panel and of one saved image.
struct ReportNameParts
{
    std::string rootFolder;
    std::string machineName;
    std::string extraWord;
};
std::string ReportFileName(const ReportBoard& board, int panel, const ReportNameParts& parts,
                           const ReportProgressLog& log);
std::string ReportImageFileName(const ReportBoard& board, const std::string& sourcePath,
                                const std::string& imageName, const ReportNameParts& parts,
                                const ReportProgressLog& log);

// The "KyvReport" document of one panel with the rows the contents mode
// keeps; `rowCount` receives their number (its "ResultsCount").
ReportXmlText BuildPanelReport(const ReportBoard& board, int panel, ReportContents contents,
                               const std::string& cadFile, int& rowCount);
