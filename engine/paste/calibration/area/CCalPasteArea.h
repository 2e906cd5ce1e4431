#pragma once
// The area and volume calibration: the two factors the deposit measurement
// multiplies every measured area and volume by, kept in
// "Paste_2D_Calibration_Data.txt". A run on an area-calibration board
// averages the ratios of reference to measured values of its tables, writes
// a report, shows a result screen and saves the factors. One object, held by
// theGlobalInfo and shared by every inspector thread: every operation takes
// the object's lock.

#include "engine/paste/calibration/PasteCalibrations.h"
#include "engine/paste/calibration/area/CalPasteAreaText.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class PasteDisplay;

class CCalPasteArea final : public AreaCalibration
{
public:
    static constexpr int kMaxRows = 1000;
    static constexpr int kMaxPins = 1000;
    static constexpr const char* kDataFileName = "Paste_2D_Calibration_Data.txt";
    static constexpr const char* kReportFileName = "Paste_2D_Calibration_Report.txt";

    // Factors 1.0, empty tables; the data and report folders of the
    // installation ("data\", "rep\calibration_qm72\area\"), made when
    // missing.
    CCalPasteArea();

    double GetAreaCalibration() const override;
    double GetVolumeCalibration() const override;

    // Reads the data folder's file: both factors 1.0 first, then the file's.
    // False (logged) when it cannot be read; the file is not recreated.
    bool Load(const std::string& fileName);
    // Writes the factors (1.0 for one not above 0), temp-then-rename, and
    // appends the summary line. False (logged) when it cannot be written.
    bool Save(const std::string& fileName);
    // Writes the report and shows the result screen; negative factors then
    // become 1.0. False (logged) when it cannot be written.
    bool SaveReport(const std::string& fileName);
    // A measured target of the run: its row joins its pin's rows (rows
    // stay grouped by pin, as the report reads them) and its ratios the
    // sums. A row with nothing measured, or beyond the tables, is left out
    // (logged).
    void AddMeasurement(const CalPasteAreaRow& row) override;
    void ComputeAverages();
    // Ends a run. Without rows (no target measured) the factors and the
    // data file are kept and the report says "no data".
    void FinishCalibration();
    // The end of an inspector run on an area-calibration board.
    void NotifyInspection();
    void ShowResults();

    bool SetDataFolder(const std::string& folder);
    bool SetReportFolder(const std::string& folder);
    std::string GetDataFolder() const;
    std::string GetReportFolder() const;
    // The engine display the result screen goes to; none: not drawn.
    void SetDisplay(PasteDisplay* display);

private:
    CalPasteAreaReport ReportLocked() const;

    std::mutex runLock_; // one finishing run at a time
    mutable std::mutex lock_;
    double areaRatioSum_ = 0.0;
    double volumeRatioSum_ = 0.0;
    int rowCount_ = 0;
    CalPasteAreaFactors factors_;
    std::string dataFolder_;
    std::string reportFolder_;
    // The run's rows, grouped by pin, and the pins' ratio sums.
    std::vector<CalPasteAreaRow> rows_;
    std::vector<CalPasteAreaPin> pins_;
    int pinCount_ = 0;
    std::atomic<PasteDisplay*> display_{nullptr};
};

// The XY calibration holder: nothing reads or fills it; it makes its data
// and report folders ("data\", "rep\calibration_qm72\XY\") at start-up.
struct CalPasteXYRecord
{
    std::string referenceDesignator;
    std::string typeName;
};

class CCalPasteXY
{
public:
    static constexpr int kMaxRecords = 1000;
    CCalPasteXY();
    bool SetDataFolder(const std::string& folder);
    bool SetReportFolder(const std::string& folder);
    std::string GetDataFolder() const { return dataFolder_; }
    std::string GetReportFolder() const { return reportFolder_; }

private:
    double xSum_ = 0.0;
    double ySum_ = 0.0;
    int count_ = 0;
    std::string dataFolder_;
    std::string reportFolder_;
    std::vector<CalPasteXYRecord> measurements_;
    std::vector<CalPasteXYRecord> pins_;
    int recordCount_ = 0;
    std::string text_;
};
