#pragma once
// The height calibration: turns grey levels of the laser height scan into
// microns. A run on a calibration board collects H/G ratios of pins of known
// height; at its end the grey-to-height factor and the laser angle are
// derived, checked against tolerances and replaced by safe values when the
// check fails. One object, shared by every inspector thread: every operation
// takes the object's lock; the operations of a run (measurements, counting,
// finishing, resetting) also take the run's lock, so that a finishing run
// (which writes its report and data file) never meets a new measurement.

#include "engine/frame/config/InspUnitConfigSettings.h"
#include "engine/paste/calibration/files/CalPasteDataFile.h"
#include "engine/paste/calibration/files/CalPasteReport.h"

#include <atomic>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Camera-view modes of the calibration.
enum CalPasteMode : int
{
    kCalPasteModeOff = 0,
    kCalPasteModeScan = 1,
    kCalPasteModeRoi = 2,
};

struct CalPastePin
{
    double greySum = 0.0;
    double heightSum = 0.0;
    // Measurements that gave an H/G ratio (grey level not 0).
    int ratios = 0;
    std::string referenceDesignator;
    std::string typeName;
};

struct CalPasteCheck
{
    bool rangeFailed = false;
    bool angleFailed = false;
    double range = 0.0; // maximum - minimum H/G
    double angleDegrees = 0.0;
};

class PasteDisplay;

class CCalPaste
{
public:
    static constexpr int kMaxPins = 1000;

    CCalPaste();

    // Takes the values of the "Calibration" section (read by
    // ReadCalibrationSettings); without a section nothing changes.
    void Initialise(const std::optional<CalibrationSettings>& settings);

    void ResetStatistics();
    // One measurement of one pin: grey level, height (microns), Y offset
    // (pixels) and the scan sense of the acquisition point it came from.
    // Returns false when the measurement was not taken (a new pin beyond the
    // table of 1000).
    bool AddMeasurement(const std::string& referenceDesignator, const std::string& typeName,
                        double grey, double height, double yOffset, bool positiveScanSense);
    // Counts one inspection run; the calibration finishes at 2 x N.
    void CountInspection();
    // Ends the run: derives G and the angle and the Y corrections, shows the
    // result screen, writes the report and the data file of the unit's
    // camera-view mode and resets the statistics.
    void FinishCalibration();
    void ComputeGreyToHeightAndAngle();

    double GreyToHeight(double grey) const;
    double GetGreyToHeight() const;
    double GetLaserAngle() const; // radians
    int GetHeightRange() const;
    bool SetLaserBottomOffset(int offsetMicrons);
    int GetLaserBottomOffset() const;
    bool IsLaserBottomOffsetSet() const;
    bool SetLaserMinimumWidth(double width);
    double GetLaserMinimumWidth() const;
    bool SetIntegrationTimeChanged(bool changed);
    bool GetIntegrationTimeChanged() const;
    bool SetAutoIntegrationTime(bool on);
    bool GetAutoIntegrationTime() const;
    void SetResultText(const std::string& text);
    std::string GetResultText() const;
    void SetCheckFailures(bool rangeFailed, const std::string& rangeText, bool angleFailed,
                          const std::string& angleText);
    void GetCheckFailures(bool& rangeFailed, std::string& rangeText, bool& angleFailed,
                          std::string& angleText) const;

    // The values its users read and write directly.
    bool IsActive() const;
    void SetActive(bool active);
    int GetMode() const;
    void SetMode(int mode);
    // The scan sense of the acquisition point being cut while a calibration
    // runs (the ready control sets it for every point).
    bool IsPositiveScanSense() const;
    void SetPositiveScanSense(bool positive);
    double GetCurrentSubPixelFactor() const;
    void SetCurrentSubPixelFactor(double factor);
    double GetCalibratedSubPixelFactor() const;
    int GetNumberOfInspections() const;
    void SetNumberOfInspections(int n);
    int GetInspectionCount() const;
    int GetWoiHeight() const;
    double GetWoiEndY() const;
    // True once a data file gave the window, or a save recorded the frame
    // store's.
    bool IsWoiSet() const;
    // The laser window the frame store applied: its height and last row.
    void SetWoi(int height, double endY);
    double GetYCorrectionNegative() const;
    double GetYCorrectionGlobal() const;
    int GetPinCount() const;
    std::vector<CalPastePin> GetPins() const; // the pins in use
    double GetNominalLaserAngle() const;      // degrees
    double GetMinimumAngle() const;
    double GetMaximumAngle() const;
    double GetGreyToHeightRangeLimit() const;
    double GetNominalScanSenseYCorrection() const;
    double GetScanSenseYCorrectionTolerance() const;
    double GetMinimumHG() const;
    double GetMaximumHG() const;
    double GetHGSum() const;
    // The acceptance test on the values as they stand.
    CalPasteCheck Check() const;

    // The data files, one per camera-view mode (CCalPasteFiles.cpp). The
    // folder is in the older code's form ("c:\zqx\data\"); one that is no
    // folder and cannot be made leaves the installation's data folder, false.
    bool SetDataFolder(const std::string& folder);
    std::string GetDataFolder() const;
    // "Paste_3D_Calibration_Data" with "_Scan" / "_ROI" for modes 1 / 2.
    static std::string DataFileName(int mode);
    // Writes the values (safe ones when the acceptance test fails) to the
    // data folder's file, temp-then-rename. False when it cannot be written.
    bool Save(const std::string& fileName);
    // Reads the data folder's file. A missing file is restored from the
    // current values; a file the calibration cannot take is refused whole
    // with a log line and the calibration stays as it was. True when read.
    bool Load(const std::string& fileName);
    // The mode and the file from the inspection unit's camera-view flags;
    // nothing is saved (false) with only the apply-to-ROI flag on. With
    // reload the file is read back: the result is then the read's.
    bool SaveForCurrentMode(bool reload);
    bool RestoreMissingFile(const std::string& fileName);

    // The reports (CCalPasteReport.cpp), in the report folder
    // ("rep\calibration_qm72\height\" of the installation).
    bool SetReportFolder(const std::string& folder);
    std::string GetReportFolder() const;
    // "Paste_3D_Calibration_Report" with "_Scan" / "_ROI" for modes 1 / 2.
    static std::string ReportFileName(int mode);
    // Shows the result screen and writes the report, temp-then-rename; an
    // angle out of range then falls back to the nominal one (G from the
    // calibrated sub-pixel factor). The inspection count becomes 0. False
    // (logged) when the report cannot be written.
    bool SaveReport(const std::string& fileName);
    // The report of the unit's camera-view mode; nothing (false) with only
    // the apply-to-ROI flag on.
    bool SaveReportForCurrentMode();
    // Draws the result screen on the display (when one is set) and sets the
    // result and failure texts and flags.
    void ShowResults();
    // The engine display the result screen goes to; none: not drawn.
    void SetDisplay(PasteDisplay* display);

    // The calibration-plate runs' switch of all three camera-view modes: a
    // member, off (nothing sets it in this engine).
    bool IsThreeModes() const;

private:
    // The mode the inspection unit's camera-view flags select; nothing for
    // only the apply-to-ROI flag on (no file of its own).
    static std::optional<int> ModeOfUnit();
    // P: the Y length of 100 camera pixels in microns.
    static double MicronsPer100Pixels();
    double GreyToHeightFor(double subPixelFactor) const; // at the current angle
    void ComputeLocked();
    void FinishRun(); // the run's lock held
    void ResetLocked();
    CalPasteCheck CheckLocked() const;
    int HeightRangeLocked() const;
    void SetLaserBottomOffsetLocked(int offsetMicrons);
    bool LoadFile(const std::string& fileName, bool restoreWhenMissing);
    void ResetToNominalLocked();
    CalPasteFileValues ValuesForSaveLocked();
    CalPasteFileValues RecordValuesLocked() const;
    CalPasteReportValues ReportValuesLocked() const;
    // Returns true when the file lacked its window or bottom offset. A
    // window within the frame store's image (any, while none answers) is
    // taken (`windowTaken`); `imageHeight` is the image's, read before the
    // lock.
    bool ApplyLoadedLocked(const CalPasteFileRecords& records, std::optional<int> imageHeight,
                           bool& windowTaken);

    std::mutex runLock_;
    mutable std::mutex lock_;
    bool active_ = false;
    double laserMinimumWidth_ = 200.0;
    std::string resultText_;
    std::string rangeFailureText_ = "--";
    std::string angleFailureText_ = "--";
    bool integrationTimeChanged_ = false;
    bool rangeFailed_ = false;
    bool angleFailed_ = false;
    bool autoIntegrationTime_ = false;
    int mode_ = kCalPasteModeOff;
    bool positiveScanSense_ = false;
    int numberOfInspections_ = 1;
    double bottomOffset_ = 0.0;
    bool bottomOffsetSet_ = false;
    int woiHeight_ = 64;
    double woiEndY_ = 64.0;
    double ySumNegative_ = 0.0;
    double yCorrectionNegative_ = 0.0;
    double ySumGlobal_ = 0.0;
    double yCorrectionGlobal_ = 0.0;
    int inspectionCount_ = 0;
    double nominalLaserAngle_ = 60.0;
    double laserAngleTolerance_ = 1.0;
    double calibratedSubPixelFactor_ = 4.0;
    double currentSubPixelFactor_ = 4.0;
    double laserAngle_;
    double hgSum_ = 0.0;
    int pinCount_ = 0;
    double greyToHeight_;
    double minimumAngle_ = 59.0;
    double maximumAngle_ = 61.0;
    double nominalScanSenseYCorrection_ = 4.0;
    double scanSenseYCorrectionTolerance_ = 4.0;
    double minimumHG_ = 1000.0;
    double maximumHG_ = 0.0;
    double hgRangeLimit_ = 0.5;
    std::vector<CalPastePin> pins_;
    std::string dataFolder_;
    std::string reportFolder_;
    bool woiSet_ = false;
    bool threeModes_ = false;
    std::atomic<PasteDisplay*> display_{nullptr};
};
