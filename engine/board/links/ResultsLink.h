#pragma once
// What the board code needs of the results subsystem: duplicate results and
// the colour code of a row's result for the board map; the report number and
// the replayed run that name the fiducial-model logs; the barcode settings
// and history for the block-skip check. Until that subsystem installs its
// link nothing is available (no result colours, no logs, no barcodes).

#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <string>
#include <utility>

// The run whose saved scans are replayed: its report number (0 for none)
// and its time-stamp text.
struct ReplayRun
{
    int reportNumber = 0;
    std::string stamp;
};

struct ResultsLink
{
    virtual ~ResultsLink() = default;
    virtual std::optional<bool> HasDuplicateResult(const std::string& /*rowName*/)
    {
        return std::nullopt;
    }
    // Colour code letter of the row's result in a result display mode.
    virtual std::optional<char> ResultColourCode(int /*row*/, int /*mode*/) { return std::nullopt; }
    virtual std::optional<int> ReportFileNumber() { return std::nullopt; }
    virtual std::optional<ReplayRun> ReplayRunState() { return std::nullopt; }
    // The two barcode settings (1 = on).
    virtual std::optional<int> MultiBarcodeMode() { return std::nullopt; }
    virtual std::optional<int> NoBarcodeOnBlockSkip() { return std::nullopt; }
    // First and last panel of the board being inspected.
    virtual std::optional<int> MinPanel() { return std::nullopt; }
    virtual std::optional<int> MaxPanel() { return std::nullopt; }
    // The table entry of the selected conveyor line.
    virtual std::optional<int> CurrentLineEntry() { return std::nullopt; }
    // The barcode history slot of a line and position; -1 when out of range.
    virtual std::optional<int> BarcodeSlotForLine(int /*line*/, int /*position*/)
    {
        return std::nullopt;
    }
    // Stores the text as the barcode of a history slot and position; false
    // when nothing was stored.
    virtual bool InsertBarcode(int /*slot*/, int /*position*/, const std::string& /*text*/)
    {
        return false;
    }
    // Places the read barcode on its conveyor line.
    virtual std::optional<int> PlaceBarcodeData() { return std::nullopt; }
    // The board-layout writer of the report files; each logged once as not
    // available until the results answer.
    virtual std::optional<bool> IsBoardLayoutWriterActive();
    virtual std::optional<int> FindBoardCadFile();
    // 1 when an existing layout of that board file became the reports'
    // layout file, 0 when the caller should write one.
    virtual std::optional<int> SetXMLCadFile(const std::string& boardFileName);
    // The board's CAD data was loaded: the reports name its layout file.
    virtual void SetReportBoardLayout(const std::string& cadName);
    // The dual-lane pair of the loaded board program: the partner of a board
    // (or the one fixed "no partner" text, compared by address), the pair's
    // trigger mode and block-skips count (at least 1), and the selection of
    // the pair by a view file name. Null / none until the results answer.
    virtual const char* PartnerBoard(const char* /*board*/) { return nullptr; }
    virtual std::optional<int> CurrentTriggerMode() { return std::nullopt; }
    virtual std::optional<int> BlockSkipsCount() { return std::nullopt; }
    virtual void SelectDualFilePair(const char* /*viewFile*/) {}
    // The forced-barcode setting of the board's fiducial file becomes the
    // barcode line map.
    virtual void SetBarcodeLineMap(int forceBarcode);
    // The barcodes of the board entry: whether barcodes are read at all,
    // the two newest of the mapped conveyor line, the current one, the
    // line's stored other barcode (match mode 3) and the board marked bad.
    // No barcodes until the results answer.
    virtual bool BarcodesEnabled() { return false; }
    virtual std::optional<std::pair<std::string, std::string>> LastTwoBarcodes()
    {
        return std::nullopt;
    }
    virtual std::optional<std::string> AnnounceBoardBarcode() { return std::nullopt; }
    virtual void WriteInBarcodeData(const std::string& /*barcode*/) {}
    virtual void MarkBoardBad() {}
    // The view-box work buffer, emptied when the board data are loaded.
    virtual void InitViewBoxBuffer() {}
    // The placement file the older code read becomes its board description
    // too (the names its results carry); logged once as not available until
    // the results answer.
    virtual void LoadBoardDescriptionForOlderCode(const std::string& placementFile);
};

ResultsLink& results_link();
LinkInstallation<ResultsLink> install_results_link(ResultsLink& link);
