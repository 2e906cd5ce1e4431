#pragma once
// The start-up's engine client: every engine call the start-up, its windows
// and its shared procedures make, in the GUI's own values. Each raises the
// run-time error of a failing call (error 91 while there is no engine
// object).

#include "gui/runtime/engine/EngineClient.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace gui
{

class StartupClient final : public EngineClient
{
public:
    // Over the engine object the start-up took.
    StartupClient() = default;
    // Over an object of the caller's own (the hidden window's before the
    // start-up takes it, the message pipe's).
    explicit StartupClient(const EngineObject& object) : EngineClient(object) {}

    // IKT4: connection, roots, version, modes, the message pipe.
    QString Version() const;
    QString InstallationRoot() const;
    QString RegistryRoot() const;
    struct Connection
    {
        int error = 0; // the engine's StartupError
        QString errorText;
    };
    Connection Initialise(std::int32_t displayWindow, std::int32_t listBox) const;
    void Release() const;
    void SetInspectionMode(int mode, int rail) const;
    void SetInspectionModeOpto(int mode) const;
    int ApplicationMode() const;
    void SetMessagePipeAsActive() const;
    void AnswerMessage(int response) const;
    void AnswerListQuestion(int selected) const;

    // The data and the engine's settings the start-up reads.
    int GeneralLogLevel() const;
    void LoadAlternativeTypes() const;
    // The engine's answer, unchecked: a failed save does not stop the caller.
    HRESULT SaveAlternativeTypes() const;
    QString BoardTemplate() const;
    struct InspectionSummary
    {
        QString repFile;
        QString barcode;
        int boardsInspected = 0;
    };
    InspectionSummary SummaryDataOnInspections() const;
    int RefPlaneVendor() const;
    QString RefPlaneVendorName(int vendor) const;
    void SetListBox(std::int32_t token) const;
    bool IsOffline() const;
    void CheckPLCProgramIsValid() const;

    // Inspections (StartupClientInspection.cpp).
    std::int32_t StartInspectBoard() const;
    void ReleaseBoard() const;
    void Snap() const;
    // The engine's error names in the order of their codes.
    QStringList ErrorNames() const;
    int DisplayByPartNumberStatus() const;

    // Board programs and locations (StartupClientBoard.cpp).
    void SetBoardTemplate(const QString& board) const;
    void RotateBoardTemplate(const QString& board, const QString& rotated, int orientation) const;
    int FiducialCount() const;
    void Remake(int fiducials) const;
    int CountPanels() const;
    bool IsOLineCad() const;
    void DeleteComponent(const QString& location, bool allPanels) const;
    struct CurrentData
    {
        QString name;
        QString partNumber;
        QString shape;
        QString type;
        QString machineFeeder;
    };
    CurrentData CurrentLocationData() const;
    QString AssignedDeviceType(const QString& component) const;
    QString TypeAssociatedWithLocation(const QString& location) const;
    QStringList AssociatedLocations(const QString& descriptor, int relatedTo,
                                    int trainedStatus) const;
    void InspectLocation(const QString& location) const;
    struct DatabaseSize
    {
        std::int32_t current = 0;
        std::int32_t maximum = 0;
    };
    DatabaseSize DatabaseSizeInfo() const;
    QString CurrentDatabaseName() const;

    // The display, the stage, fiducials and views (StartupClientStage.cpp).
    void Zoom(int factor) const;
    void ClearDisplay() const;
    void DrawBoardLayout(int boxes) const;
    void CADVerification2D(int boxes) const;
    struct StageStep
    {
        int dx = 0;
        int dy = 0;
    };
    // The distances the engine moved, in display pixels.
    StageStep MoveStage(int direction, int moveSize, int moveOption) const;
    void JogToComponent(const QString& location, int designator) const;
    void SetCurrentComponent(const QString& location, int designator) const;
    void InspectCurDevType(bool zoomIn, bool inDeviceEditor) const;
    void SaveImage(const QString& file) const;
    int FiducialAtPoint(int x, int y) const;
    void SetFiducialAtPoint(int fiducial, int x, int y) const;
    void GotoFiducial(int fiducial) const;
    void RetryInspection() const;
    void InspectCurrent() const;
    bool HasInspectedFids() const;
    void ToggleInspectionDisplayType() const;
    void GotoNextView() const;
    void GotoPreviousView() const;
    void InspectCurrentView() const;
    // A refused read gives back current.
    bool ReverseLogicMode(bool current = false) const;
    void SetAOFEnabled(bool enabled) const;
    void MarkCurrentLocationAsFalseFail(const QString& reason) const;
    void SaveChangesToAOF() const;
    void InpectAllRowsForLargeSoic() const;
    void PartMover(int direction) const;
    void IncreaseDecreaseShiftAmount(int option) const;

    // Machine outputs, the conveyor width and the lighting controller
    // (StartupClientMachine.cpp).
    bool MachineIOOutputStatus(const QString& name) const;
    void SetMachineIOOutput(const QString& name, bool on) const;
    void PulseMachineIOOutput(const QString& name, int milliseconds) const;
    void SetAWAWidth(double width) const;
    struct WidthLimits
    {
        int minimum = 0;
        int maximum = 0;
    };
    WidthLimits AWAMinMaxWidth() const;
    void SetLightingRingsForQM(bool rings) const;
    QString LightingControllerRevisions() const;
    struct LightingFiles
    {
        QString configuration;
        QString targetMeans;
    };
    LightingFiles LightingControllerFiles() const;
};

} // namespace gui
