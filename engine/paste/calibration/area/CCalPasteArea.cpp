/*
 * Gathers the ratios of reference to measured values during a calibration run and turns their
 * means into the area and volume factors. AddMeasurement() fills the tables and sums;
 * FinishCalibration() then averages them, writes the report, saves the factors and empties the
 * tables for the next run. lock_ guards the shared state but is released before files are written
 * or the screen is drawn, and runLock_ is taken before it to keep whole finishing runs apart.
 * CCalPasteXY only settles its two folders.
 */
#include "engine/paste/calibration/area/CCalPasteArea.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/paste/PasteDisplay.h"
#include "engine/paste/calibration/files/CalPasteDataFile.h"
#include "engine/paste/calibration/files/CalibrationFolders.h"
#include "engine/paste/calibration/files/CalibrationTextForm.h"
#include "engine/paste/calibration/files/TextNumbers.h"
#include "platform/paths/Paths.h"

#include <algorithm>

namespace
{

constexpr const char* kAreaDataFolder = "data\\";
constexpr const char* kAreaReportFolder = "rep\\calibration_qm72\\area\\";
constexpr const char* kAreaSummaryFile = "res/overall_cmp.csv";

void LogArea(const char* where, const std::string& text)
{
    // The text goes through "%s" because it may hold paths or names with a percent sign, which
    // must not be read as a format.
    LogMessage(where, "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER, "%s", text.c_str());
}

} // namespace

// Both tables get their full size once, and rowCount_ and pinCount_ mark the used front part. Code
// must go by these counts, not by size().
CCalPasteArea::CCalPasteArea() : rows_(kMaxRows), pins_(kMaxPins)
{
    SetDataFolder(MakeRootedPath(kAreaDataFolder));
    SetReportFolder(MakeRootedPath(kAreaReportFolder));
}

double CCalPasteArea::GetAreaCalibration() const
{
    std::lock_guard lock(lock_);
    return factors_.area;
}

double CCalPasteArea::GetVolumeCalibration() const
{
    std::lock_guard lock(lock_);
    return factors_.volume;
}

bool CCalPasteArea::SetDataFolder(const std::string& folder)
{
    bool usable = false;
    // The folder is settled before lock_ is taken, so the getters do not wait for it. The chosen
    // folder is stored whatever usable says; the caller learns that only from the return value.
    const std::string chosen = CalibrationFolderOr(folder, kAreaDataFolder, usable);
    std::lock_guard lock(lock_);
    dataFolder_ = chosen;
    return usable;
}

bool CCalPasteArea::SetReportFolder(const std::string& folder)
{
    bool usable = false;
    const std::string chosen = CalibrationFolderOr(folder, kAreaReportFolder, usable);
    std::lock_guard lock(lock_);
    reportFolder_ = chosen;
    return usable;
}

std::string CCalPasteArea::GetDataFolder() const
{
    std::lock_guard lock(lock_);
    return dataFolder_;
}

std::string CCalPasteArea::GetReportFolder() const
{
    std::lock_guard lock(lock_);
    return reportFolder_;
}

void CCalPasteArea::SetDisplay(PasteDisplay* display)
{
    // The pointer is atomic, so no lock is needed. The display is not owned here and must stay
    // alive while ShowResults() may draw on it.
    display_.store(display);
}

bool CCalPasteArea::Load(const std::string& fileName)
{
    // GetDataFolder() takes lock_ itself, so it has to be called before this function locks.
    const std::string path = GetDataFolder() + fileName;
    {
        std::lock_guard lock(lock_);
        // Reset first, so each failure below leaves the default factors and not those of an
        // earlier file.
        factors_ = {};
    }
    const std::optional<std::string> text =
        ReadFileUpTo(kyv::paths::ToNative(path), kCalPasteMaxFileBytes);
    if (!text)
    {
        LogArea("CCalPasteArea::Load", "Error opening file " + path + " in CCalPasteArea::Load");
        return false;
    }
    std::string error;
    const std::optional<CalPasteAreaFactors> factors = ParseCalPasteAreaFile(*text, error);
    if (!factors)
    {
        LogArea("CCalPasteArea::Load",
                "Area calibration file " + path + " refused, factors 1.0: " + error);
        return false;
    }
    std::lock_guard lock(lock_);
    factors_ = *factors;
    return true;
}

bool CCalPasteArea::Save(const std::string& fileName)
{
    CalPasteAreaFactors factors;
    std::string folder;
    {
        std::lock_guard lock(lock_);
        // The cleaned factors are stored back as well as written, so memory and file agree.
        factors_ = UsableCalPasteAreaFactors(factors_);
        factors = factors_;
        folder = dataFolder_;
    }
    // One time stamp serves both the data file and the summary line. The summary is appended only
    // after the data file is written, and its outcome does not change the result.
    const std::string dateTime = current_date_time();
    if (!WriteCalibrationFile(folder, fileName, FormatCalPasteAreaFile(factors, dateTime),
                              "CCalPasteArea::Save"))
        return false;
    // The machine's summary of calibrations; skipped when it cannot be opened.
    legacy_files::Append(kAreaSummaryFile, FormatCalPasteAreaSummaryLine(factors, dateTime));
    return true;
}

// The caller must hold lock_; the function does not take it. Only the used part of each table is
// copied.
CalPasteAreaReport CCalPasteArea::ReportLocked() const
{
    CalPasteAreaReport report;
    report.rows.assign(rows_.begin(), rows_.begin() + rowCount_);
    report.pins.assign(pins_.begin(), pins_.begin() + pinCount_);
    report.factors = factors_;
    report.dataFolder = MakeRootedPath(kAreaDataFolder);
    return report;
}

bool CCalPasteArea::SaveReport(const std::string& fileName)
{
    CalPasteAreaReport report;
    std::string folder;
    {
        std::lock_guard lock(lock_);
        report = ReportLocked();
        folder = reportFolder_;
    }
    report.dateTime = current_date_time();
    // Formatting works on the copy and may change its pins and factors; both are copied back
    // below, but only after the file has been written.
    const std::string text = FormatCalPasteAreaReport(report);
    if (!WriteCalibrationFile(folder, fileName, text, "CCalPasteArea::SaveReport"))
        return false;
    {
        // This block ends before ShowResults(), which takes lock_ itself; holding the mutex across
        // that call would lock up the thread.
        std::lock_guard lock(lock_);
        // The pins' averages as the report wrote them.
        std::copy(report.pins.begin(), report.pins.end(), pins_.begin());
    }
    // The screen shows the factors as computed, before they are replaced.
    ShowResults();
    std::lock_guard lock(lock_);
    factors_ = report.factors;
    return true;
}

void CCalPasteArea::AddMeasurement(const CalPasteAreaRow& row)
{
    // Written as a negated "greater than" so that NaN is refused along with zero and negative
    // values. It also keeps the divisions below from dividing by zero.
    if (!(row.areaMeasured > 0.0) || !(row.volumeMeasured > 0.0))
    {
        LogArea("CCalPasteArea::AddMeasurement",
                "nothing measured at " + row.referenceDesignator + ": no calibration row");
        return;
    }
    // A reference of 120 against a measured 100 gives 1.2, the factor that brings the measured
    // value up to the reference.
    const double areaRatio = row.areaReference / row.areaMeasured;
    const double volumeRatio = row.volumeReference / row.volumeMeasured;
    std::lock_guard lock(lock_);
    // Ends at pinCount_ when the designator is new; the checks below rely on that.
    int pin = 0;
    while (pin < pinCount_ &&
           pins_[static_cast<std::size_t>(pin)].referenceDesignator != row.referenceDesignator)
        ++pin;
    // Tested before anything is changed, so a refused row leaves tables, counts and sums in step.
    // With the pin table full, a known pin can still take rows.
    if (rowCount_ >= kMaxRows || (pin == pinCount_ && pinCount_ >= kMaxPins))
    {
        LogArea("CCalPasteArea::AddMeasurement",
                "the calibration tables are full: " + row.referenceDesignator + " left out");
        return;
    }
    if (pin == pinCount_)
    {
        pins_[static_cast<std::size_t>(pin)] = {row.referenceDesignator, row.typeName, 0.0, 0.0, 0};
        ++pinCount_;
    }
    // The row goes after the last row of its pin.
    int at = 0;
    // Adds up the rows of all pins up to and including this one. With pins of 2 and 3 rows, a new
    // row for the first pin gets index 2, and rows 2 to 4 move to 3 to 5. The pin's own count must
    // not be raised until this is done.
    for (int p = 0; p <= pin; ++p)
        at += pins_[static_cast<std::size_t>(p)].rows;
    // Moves from the back because source and target overlap. The extra place exists, as rowCount_
    // is below kMaxRows here.
    std::move_backward(rows_.begin() + at, rows_.begin() + rowCount_,
                       rows_.begin() + rowCount_ + 1);
    rows_[static_cast<std::size_t>(at)] = row;
    ++rowCount_;
    CalPasteAreaPin& summary = pins_[static_cast<std::size_t>(pin)];
    // The pin holds plain sums during the run; SaveReport() later replaces them with the averages.
    summary.area += areaRatio;
    summary.volume += volumeRatio;
    ++summary.rows;
    areaRatioSum_ += areaRatio;
    volumeRatioSum_ += volumeRatio;
}

void CCalPasteArea::ComputeAverages()
{
    std::lock_guard lock(lock_);
    // Needs at least one row, which FinishCalibration() tests first. Each row weighs the same
    // whatever its pin: ratios 1.2 and 1.0 give 1.1.
    factors_.area = areaRatioSum_ / rowCount_;
    factors_.volume = volumeRatioSum_ / rowCount_;
}

void CCalPasteArea::FinishCalibration()
{
    std::lock_guard run(runLock_);
    bool noData = false;
    {
        std::lock_guard lock(lock_);
        // Only the answer is kept, since lock_ must be free again when SaveReport() and Save()
        // take it.
        noData = rowCount_ == 0;
    }
    if (noData)
    {
        // Averages of no rows would be undefined and replaced by 1.0, which
        // would erase the calibration at every run: it is kept instead.
        LogArea("CCalPasteArea::FinishCalibration",
                "area calibration run without data: the factors and the data file are kept");
        SaveReport(kReportFileName);
    }
    else
    {
        // The averages must come first, as the report and the data file both use them. Save() runs
        // even when the report could not be written, and makes the factors usable itself.
        ComputeAverages();
        SaveReport(kReportFileName);
        Save(kDataFileName);
    }
    std::lock_guard lock(lock_);
    areaRatioSum_ = 0.0;
    volumeRatioSum_ = 0.0;
    // Setting the counts to 0 is enough to empty the tables: old entries stay in the vectors, and
    // a new pin overwrites its place with sums and row count 0.
    rowCount_ = 0;
    pinCount_ = 0;
}

void CCalPasteArea::NotifyInspection()
{
    FinishCalibration();
}

void CCalPasteArea::ShowResults()
{
    // Loaded once, so the null test and the drawing use the same pointer even if SetDisplay() is
    // called meanwhile.
    PasteDisplay* display = display_.load();
    if (display == nullptr)
        return;
    // Drawing works from copies, so a slow display does not hold up threads that need the factors.
    std::vector<CalPasteAreaPin> pins;
    CalPasteAreaFactors factors;
    {
        std::lock_guard lock(lock_);
        pins.assign(pins_.begin(), pins_.begin() + pinCount_);
        factors = factors_;
    }
    display->Clear();
    display->SetColour(PasteDisplay::White);
    display->SetFontScale(1, 1);
    display->SetColour(PasteDisplay::Green);
    display->DrawText(50, 50, "RefDes     Type                      (Ar/Am)   (Vr/Vm)");
    display->SetColour(PasteDisplay::Cyan);
    // Rows are 20 apart from 80 down: the first pin is at 80, the fourth at 140.
    for (std::size_t i = 0; i < pins.size(); ++i)
        display->DrawText(50, 80 + 20 * static_cast<int>(i),
                          pins[i].referenceDesignator + "    " + pins[i].typeName + "      " +
                              CalibrationTwoDecimals(pins[i].area) + "      " +
                              CalibrationTwoDecimals(pins[i].volume));
    // One bad factor is enough for the warning, and the colour left set here applies to both value
    // lines below.
    if (CalPasteAreaFactorBad(factors.area) || CalPasteAreaFactorBad(factors.volume))
    {
        display->SetFontScale(2, 2);
        display->SetColour(PasteDisplay::Red);
        display->DrawText(150, 50, "***** BAD AREA CALIBRATION *****");
        display->SetFontScale(1, 1);
        display->SetColour(PasteDisplay::Red);
    }
    else
        display->SetColour(PasteDisplay::White);
    display->DrawText(480, 300,
                      "Area Calibration Value   = " + CalibrationTwoDecimals(factors.area));
    display->DrawText(480, 330,
                      "Volume Calibration Value = " + CalibrationTwoDecimals(factors.volume));
    display->Refresh();
}

// Both lists are filled with empty records up front, so their size does not tell how many are in
// use.
CCalPasteXY::CCalPasteXY() : measurements_(kMaxRecords), pins_(kMaxRecords)
{
    SetDataFolder(MakeRootedPath("data\\"));
    SetReportFolder(MakeRootedPath("rep\\calibration_qm72\\XY\\"));
}

bool CCalPasteXY::SetDataFolder(const std::string& folder)
{
    bool usable = false;
    // This class has no mutex and writes its member directly, so folders must not be changed while
    // another thread reads them.
    dataFolder_ = CalibrationFolderOr(folder, "data\\", usable);
    return usable;
}

bool CCalPasteXY::SetReportFolder(const std::string& folder)
{
    bool usable = false;
    // The older code spelled its fallback in lower case.
    reportFolder_ = CalibrationFolderOr(folder, "rep\\calibration_qm72\\xy\\", usable);
    return usable;
}
