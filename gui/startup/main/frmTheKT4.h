#pragma once
// The hidden window that holds the engine object: it connects the GUI to
// the engine (InitialiseKT4), receives the engine's events, keeps the fail
// list and the machine-state panel, and releases the engine when it unloads,
// the last window of the program.

#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/engine/EngineObject.h"
#include "gui/runtime/files/TextFile.h"
#include "gui/runtime/forms/Form.h"
#include "gui/startup/events/GeneralEventHandlers.h"

#include <QListWidget>

#include <array>
#include <cstdint>
#include <memory>

namespace gui
{

class CMessagePipe;

class frmTheKT4 final : public Form
{
public:
    frmTheKT4();
    ~frmTheKT4() override;

    QListWidget* lstFail;
    Panel3D* lblKT4State;
    QWidget* picDisplay;
    std::shared_ptr<EngineObject> theKt4;
    std::int32_t DisplayByPartNumber = 0;

    // Connects to the engine; true when the GUI may go on.
    bool InitialiseKT4(std::int32_t DisplayhWnd, std::int32_t DisplayhDC);

    // The PLC diagnostics log, open from InitialiseKT4 until the unload.
    TextFile& PLCDiagnosticsLog() { return plcDiagnosticsLog_; }

    // The handlers of the general events, by event name (letter case aside).
    GeneralEvents::Handlers generalEventHandlers;
    void InitialiseGeneralEvents();

    // Inspects the first location related to a component.
    void ShowFirstRefDes(const QString& comp, int des, int TStatus);

    // The engine's events, as they run on the UI thread.
    void theKt4_EvStateChange(std::int32_t state, std::int32_t cause);
    void theKt4_EvAsynchRequest(std::int32_t requestId, std::int32_t cause);
    void theKt4_EvProgress(std::int32_t current, std::int32_t total, std::int32_t ProgressBar);
    void theKt4_EvRandRProgress(std::int32_t eventType, std::int32_t current, std::int32_t total,
                                double XStdDev, double YStdDev, double AStdDev,
                                double viewsPerSecond, std::int32_t time);
    void theKt4_EvComponentFail(std::int32_t error, const QString& location,
                                const QString& partNumber);
    void theKt4_EvSystemError(std::int32_t error);
    void theKt4_EvPlcEvent(std::int32_t nEvent, std::int32_t nError);
    void theKt4_EvPlcMaintanence(std::int32_t nCode);
    void theKt4_EvRefPlaneSelected(std::int32_t refPlaneVendor);
    // iPassed, iFailed, iMinVol, iMaxVol, iMinArea, iMaxArea, iMinHeight,
    // iMaxHeight, iMinX, iMaxX, iMinY, iMaxY, iBridge.
    using ResultsSummary = std::array<std::int32_t, 13>;
    void theKt4_EvResultsSummary(const ResultsSummary& summary);
    void theKt4_EvBoardReadyForInsecption(bool bBoardReady);
    void theKt4_EvCycleTime(std::int32_t lCycleTime, bool bRail, std::int32_t iInspectionTime);
    void theKt4_EvInspectAll(std::int32_t status);
    QString theKt4_EvGeneralEvent(const QString& eventDetails);

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    class Events;
    void AddFailureNode(const QString& location, const QString& partNumber,
                        const QString& errorText);

    std::unique_ptr<Events> events_;
    std::unique_ptr<CMessagePipe> messagePipe_;
    TextFile plcDiagnosticsLog_;
};

} // namespace gui
