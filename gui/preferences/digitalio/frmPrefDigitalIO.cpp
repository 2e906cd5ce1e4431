/*
 * Shows the machine's digital inputs and outputs in two grids and keeps their states current.
 * Loading fills in the names and present values, then starts an engine monitor whose changes
 * arrive through the Events sink and go to the matching grid. The space key on an output row asks
 * the engine to toggle that line. monitoring_, monitorRequestId_ and localKT4_ describe the
 * running monitor; EndDigitalIOMonitor has to clear them before InitialiseDigitalTab runs again,
 * as the reload button does.
 */
#include "gui/preferences/digitalio/frmPrefDigitalIO.h"

#include "Veskor/VeskorEventBases.h"
#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/setup/client/SetupClient.h"

#include <utility>

namespace gui
{

namespace
{

constexpr int kSpace = 32;
// The monitor did not start: the states shown will not follow the lines.
constexpr int kMonitorRefusedText = 3350;

MachineIOGrid::Look DigitalLook()
{
    return {QStringLiteral("ON"), QStringLiteral("OFF"), {5, 7}, {2, 5}};
}

// "5, Door (Low)": the pin, the name and the logic (1 is active low).
QStringList LineTexts(const SetupClient::DigitalLines& lines)
{
    const QString low = TextOrEmpty(801);
    const QString high = TextOrEmpty(1143);
    QStringList texts;
    // Pins and logic are indexed by the position of the name, so both must hold at least as many
    // entries as names.
    for (int i = 0; i < lines.names.size(); ++i)
    {
        const auto at = static_cast<std::size_t>(i);
        // Name and logic text are filled in by one two-argument arg call, so a name that contains
        // "%3" is shown as it is and not replaced by the logic text.
        texts << QStringLiteral("%1, %2 (%3)")
                     .arg(lines.pins[at])
                     .arg(lines.names[i], lines.logic[at] == 1 ? low : high);
    }
    return texts;
}

} // namespace

// The page's own event connection: of the engine's events only the digital
// line changes.
class frmPrefDigitalIO::Events final : public kyv::bus::forward::IEventSetSink
{
public:
    explicit Events(frmPrefDigitalIO& page) : page_(page) {}
    HRESULT EvDigitalIOChange(std::int32_t pinNumber, std::int32_t value,
                              std::int32_t ioType) override
    {
        page_.localKT4_EvDigitalIOChange(pinNumber, value, ioType);
        return S_OK;
    }

private:
    // Not owned. The page owns this sink through events_, so the reference stays valid for the
    // sink's lifetime.
    frmPrefDigitalIO& page_;
};

// C++ builds members in the order the class declares them, not in the order listed here.
// pnlDigitalIO must therefore be declared before the widgets that take it as parent, and both
// grids before inputs_ and outputs_.
frmPrefDigitalIO::frmPrefDigitalIO(PreferencePageHost& host)
    : PreferencePage("frmPrefDigitalIO", host),
      pnlDigitalIO(PlaceNamed(new Panel3D("pnlDigitalIO", this), "pnlDigitalIO", 0, 0, kWidthTwips,
                              kHeightTwips)),
      PanelInputs(
          PlaceNamed(new Panel3D("PanelInputs", pnlDigitalIO), "PanelInputs", 0, 0, 2895, 285)),
      PanelOutputs(PlaceNamed(new Panel3D("PanelOutputs", pnlDigitalIO), "PanelOutputs", 3000, 0,
                              2880, 285)),
      flxDigitalInputs(PlaceNamed(new FlexGrid("flxDigitalInputs", pnlDigitalIO),
                                  "flxDigitalInputs", 0, 360, 2880, 1965)),
      flxDigitalOutputs(PlaceNamed(new FlexGrid("flxDigitalOutputs", pnlDigitalIO),
                                   "flxDigitalOutputs", 3000, 360, 2850, 3135)),
      cmdReloadFiles(DialogButton(pnlDigitalIO, "cmdReloadFiles", 0, 2520, 2880, 435)),
      inputs_(*flxDigitalInputs, DigitalLook()), outputs_(*flxDigitalOutputs, DigitalLook()),
      events_(std::make_unique<Events>(*this))
{
    flxDigitalOutputs->OnKeyDown(
        [this](int& keyCode, int& shift)
        {
            // The handler gets references; copies are taken so that the guarded call works on
            // plain values.
            const int key = keyCode;
            const int shiftState = shift;
            Guarded("flxDigitalOutputs_KeyDown",
                    [this, key, shiftState] { flxDigitalOutputs_KeyDown(key, shiftState); });
        });
    connect(cmdReloadFiles, &QPushButton::clicked, this,
            [this] { Guarded("cmdReloadFiles_Click", [this] { cmdReloadFiles_Click(); }); });
}

// The hub holds a pointer to events_, which dies with the page, so it must be detached first.
// After a normal unload localKT4_ is already empty and nothing happens here.
frmPrefDigitalIO::~frmPrefDigitalIO()
{
    // A page destroyed without its unload still leaves the hub.
    if (localKT4_)
        localKT4_->ConnectEvents(nullptr, {});
}

void frmPrefDigitalIO::Page_Load()
{
    TraceScope trace("frmPrefDigitalIO::Form_Load", Procedure::Sub);
    TextStep(1065, CaptionOf(PanelInputs));
    TextStep(1066, CaptionOf(PanelOutputs));
    TextStep(337, CaptionOf(cmdReloadFiles));
    TextStep(338, ToolTipOf(cmdReloadFiles));
    InitialiseDigitalTab();
}

void frmPrefDigitalIO::InitialiseDigitalTab()
{
    TraceScope trace("frmPrefDigitalIO::InitialiseDigitalTab", Procedure::Sub);
    // Set before the first engine call, because EndDigitalIOMonitor returns at once while it is
    // false; the catch block below could then clean up nothing.
    monitoring_ = true;
    // Stays false while the page monitors. EndDigitalIOMonitor sets it to true, whatever it was
    // before.
    emStopFullScreenAllowed = false;
    try
    {
        const SetupClient client;
        const SetupClient::DigitalIONames names = client.GetDigitalIONames();
        // Kept in the order of the rows inserted below, so that ToggleOpticalOutput can turn a
        // grid row into a line name.
        outputNames_ = names.outputs.names;
        inputs_.InsertMachineNames(LineTexts(names.inputs));
        outputs_.InsertMachineNames(LineTexts(names.outputs));
        const SetupClient::DigitalIOValues values = client.GetDigitalIOValues();
        inputs_.InsertMachineValues(values.inputs);
        outputs_.InsertMachineValues(values.outputs);
        StartMonitor();
        client.EnableXYTable(true);
    }
    catch (...)
    {
        // A set-up that fails half way leaves no monitor running that no
        // page would stop.
        EndDigitalIOMonitor();
        throw;
    }
}

void frmPrefDigitalIO::StartMonitor()
{
    localKT4_ = Engine().CreateObject();
    // Connected before the monitor starts, so that a change reported straight away already has a
    // receiver.
    localKT4_->ConnectEvents(events_.get(), QStringLiteral("frmPrefDigitalIO"));
    monitorRequestId_ = SetupClient().StartMonitorDigitalIO();
    // A refusal is shown, not raised: the page stays open with the states read at load, and
    // monitoring_ stays true so that the event connection is still released later.
    if (monitorRequestId_ < 0)
        ShowMessage(TextOrEmpty(kMonitorRefusedText), box::kExclamation, TextOrEmpty(207));
}

// An ioType of 0 goes to the inputs grid and any other value to the outputs grid. Events that
// still arrive after monitoring has ended are ignored.
void frmPrefDigitalIO::localKT4_EvDigitalIOChange(int pinNumber, int value, int ioType)
{
    if (!monitoring_)
        return;
    // The engine's line positions are checked against the rows shown.
    MachineIOGrid& grid = ioType != 0 ? outputs_ : inputs_;
    // A change that cannot be shown is skipped, so that one bad position does not end the event
    // handling.
    SkipOnError([&] { grid.ShowChange(pinNumber, value); });
}

void frmPrefDigitalIO::flxDigitalOutputs_KeyDown(int keyCode, int)
{
    if (keyCode == kSpace)
        ToggleOpticalOutput();
}

// With three outputs, only rows 1 and 2 can be switched. Before the names are loaded the list is
// empty and no row passes the test. The grid is not updated here; the new state is shown when the
// monitor reports it.
void frmPrefDigitalIO::ToggleOpticalOutput()
{
    const int row = flxDigitalOutputs->Row();
    // Row 0 may be a safety line: never switched from here.
    if (row > 0 && row < outputNames_.size())
        SetupClient().ToggleDigitalOutput(outputNames_[row]);
}

void frmPrefDigitalIO::EndDigitalIOMonitor()
{
    TraceScope trace("frmPrefDigitalIO::EndDigitalIOMonitor", Procedure::Sub);
    // Makes repeated calls harmless, for example an unload after a set-up that failed and already
    // cleaned up.
    if (!monitoring_)
        return trace.Exit();
    monitoring_ = false;
    // The id is taken out and replaced by -1 in one step, so request 7, say, is stopped once and
    // its id is not left behind for a later call.
    const int requestId = std::exchange(monitorRequestId_, -1);
    // Events are cut off before the request is stopped, so that changes sent during the stop no
    // longer reach the page.
    if (localKT4_)
    {
        localKT4_->ConnectEvents(nullptr, {});
        localKT4_.reset();
    }
    emStopFullScreenAllowed = true;
    // A refused monitor (-1) has nothing to stop.
    if (requestId >= 0)
        EngineerClient().StopAsynchRequest(requestId);
}

void frmPrefDigitalIO::cmdReloadFiles_Click()
{
    TraceScope trace("frmPrefDigitalIO::cmdReloadFiles_Click", Procedure::Sub);
    // The old monitor must end first: InitialiseDigitalTab overwrites its id and connection, after
    // which it could not be stopped. If the reload raises an error, the page is left without a
    // monitor and a later unload has nothing to do.
    EndDigitalIOMonitor();
    SetupClient().ReloadDigitalConfig();
    InitialiseDigitalTab();
}

void frmPrefDigitalIO::Page_Unload()
{
    TraceScope trace("frmPrefDigitalIO::Form_Unload", Procedure::Sub);
    EndDigitalIOMonitor();
}

} // namespace gui
