#pragma once
// The set-up windows' engine client: the engine calls of the PLC windows,
// the machine and digital I/O pages, the reference-plane windows and the focus window
// that the start-up's client does not already make. Each raises the run-time
// error of a failing call (error 91 while there is no engine object).

#include "gui/runtime/engine/EngineClient.h"

#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace gui
{

class SetupClient final : public EngineClient
{
public:
    // The maintenance outputs, in the order the engine reports them.
    enum class RailOutput
    {
        Rail1Stop,
        Rail2Stop,
        Rail1Clamp,
        Rail2Clamp,
    };
    // nCode 1 switches the output on, 0 off.
    void ToggleRailOutput(RailOutput output, int nCode) const;
    // On (1) or off per output, indexed by RailOutput; zeros when refused.
    std::array<int, 4> MaintanenceStatus() const;
    void ResetPLCAfterError(int module) const;

    // The PLC's input and output names; empty when refused.
    struct MachineIONames
    {
        QStringList inputs;
        QStringList outputs;
    };
    MachineIONames GetMachineIONames() const;
    // The live values (1 active), one per name; empty when refused.
    struct MachineIOValues
    {
        std::vector<std::int32_t> inputs;
        std::vector<std::int32_t> outputs;
    };
    MachineIOValues GetMachineIOValues() const;
    void ToggleMachineOutput(const QString& name) const;

    // The OPTO22 lines of one direction, index for index (a missing pin or
    // logic value reads 0); empty when refused.
    struct DigitalLines
    {
        QStringList names;
        std::vector<std::int32_t> pins;
        // 1 is active low.
        std::vector<std::int32_t> logic;
    };
    struct DigitalIONames
    {
        DigitalLines inputs;
        DigitalLines outputs;
    };
    DigitalIONames GetDigitalIONames() const;
    // The live values (1 on), in the order of the names.
    using DigitalIOValues = MachineIOValues;
    DigitalIOValues GetDigitalIOValues() const;
    // The monitor that reports each changed line as an event; its request
    // id, -1 when refused.
    int StartMonitorDigitalIO() const;
    void ToggleDigitalOutput(const QString& name) const;
    // The engine reads its digital I/O configuration again.
    void ReloadDigitalConfig() const;
    void EnableXYTable(bool enable) const;
    // The PLC's reply to a query (EPLCQuery); empty when none came.
    QString PLCQueryResponse(int query) const;
    // A named PLC input is active; false when refused.
    bool MachineIOInputStatus(const QString& name) const;
    // Sends a width (EPLCQuery sChangeAWACalibrateWidth, sGetSetAWAMinMax)
    // to the PLC through the engine.
    void SetAWAWidth(int query, double width, double optionalWidth) const;
    // The loaded board program's width, in micrometres.
    void UpdatePLXWidth(int micrometres) const;

    // The board program's reference-plane vendors; a name's position is
    // its vendor id.
    QStringList BareBoardVendorList() const;
    // The best-matching vendor of the waiting panel; -1 for none.
    int ClosestRefPlaneVendor() const;
    void SetRefPlaneVendor(int vendor) const;
    // The vendors with their creation dates, index for index (a missing
    // date is empty).
    struct Vendor
    {
        QString name;
        QString created;
    };
    std::vector<Vendor> BareBoardVendors() const;
    // The board program's reference-plane settings; zeros and an empty name
    // when refused.
    struct RefPlaneStatus
    {
        int refFromPad = 0;
        int refPlaneEnable = 0;
        int isForcedRefPlane = 0;
        QString choosenReferencePlane;
    };
    RefPlaneStatus GetRefPlaneStatus() const;
    void SetRefPlaneStatus(const RefPlaneStatus& status) const;
    void DeleteRefPlaneVendor(const QString& name) const;
    // Bare-board training of the vendor starts (a new vendor, or the
    // retraining of one).
    void CreateNewVendorForBareBoardScan(const QString& name) const;
    void BlockBoardsFromLoading(bool block) const;
    void WriteBlankRepFile() const;
    // The pseudo-live display's request id; -1 when refused.
    int StartPsuedoLive() const;

    // Rotation and scan-position calibration (SetupClientCalibration.cpp).
    // The report numbers of the inspections at 0, 90 and 180 degrees: the
    // first and the last of each.
    struct RotationReports
    {
        int zeroStart = 0;
        int zeroEnd = 0;
        int ninetyStart = 0;
        int ninetyEnd = 0;
        int oneEightyStart = 0;
        int oneEightyEnd = 0;
        bool operator==(const RotationReports&) const = default;
    };
    // The engine's rotation-calibration setting is on; false when refused.
    bool IsRotationCalibrationAvailable() const;
    void UseRotationCalibration(bool enable) const;
    // The engine keeps the reports for the next build or check.
    void SaveRotationCalibrationData(const RotationReports& reports) const;
    // The tables were built from the kept reports and reloaded (checked
    // against them); false when not, or refused.
    bool CalibrateRotation() const;
    bool ValidateRotationCalibration() const;
    // The scan-position correction is on and the configuration makes it
    // the default; false when refused.
    bool IsScanCalibrationAvailable() const;
    void UseScanCalibration(bool enable) const;
    // Start the scan-position correction's creation or verification as a
    // request of the engine; its outcome goes to the console only.
    void CalibrateScan() const;
    void ValidateScanCalibration() const;
    // The crawl tests: the saved-image set's (shifts 0 or 1 per step) and
    // the current component's, with its 31 parameters.
    struct SavedImageCrawl
    {
        QString imageSet;
        int shiftX = 0;
        int shiftY = 0;
        int iterations = 0;
        int seconds = 0;
        int degrees = 0;
    };
    void DoCrawlTest(const SavedImageCrawl& crawl) const;
    void MultiInspectBox(const std::array<std::int32_t, 31>& parameters) const;
};

} // namespace gui
