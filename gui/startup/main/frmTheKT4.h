#pragma once
// The hidden window that holds the engine object: it connects the GUI to
// the engine (InitialiseKT4), receives the engine's events, keeps the fail
// list and the machine-state panel, and releases the engine when it unloads,
// the last window of the program.

#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/engine/EngineObject.h"
#include "gui/runtime/files/TextFile.h"
#include "gui/runtime/forms/Form.h"

#include <QListWidget>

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

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    class Events;
    void theKt4_EvAsynchRequest(std::int32_t requestId, std::int32_t cause);

    std::unique_ptr<Events> events_;
    std::unique_ptr<CMessagePipe> messagePipe_;
    TextFile plcDiagnosticsLog_;
};

} // namespace gui
