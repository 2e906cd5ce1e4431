/*
 * Shows the PLC's input and output lines and lets the operator switch outputs. Loading the page
 * fills both grids, records the outputs as they stood and starts the timer; each tick then
 * refreshes the grids and lastOutputs_. Switching sends a toggle by name to the engine, and the
 * new state appears with a later tick. ResetOutputs compares the last reading with the recorded
 * one to find what to switch back. Unloading stops the timer but does not reset the outputs.
 */
#include "gui/setup/machineio/frmPrefMachineIO.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/dialogs/utilities/CPLCQuery.h"
#include "gui/operator/general/CaptionSteps.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/setup/client/SetupClient.h"
#include "gui/setup/plc/frmPLCInformation.h"
#include "gui/startup/general/CRegistry.h"
#include "gui/startup/general/MachineIOSetting.h"

namespace gui
{

namespace
{

constexpr int kSpace = 32;
constexpr int kPollMs = 100;

// Turns the words 0001, 0002 and 0003 into their texts; any other word, an empty one included, is
// returned as it came.
QString ConveyorType(const QString& word)
{
    if (word == QStringLiteral("0001"))
        return TextOrEmpty(1666);
    if (word == QStringLiteral("0002"))
        return TextOrEmpty(1667);
    if (word == QStringLiteral("0003"))
        return TextOrEmpty(1668);
    return word;
}

} // namespace

frmPrefMachineIO::frmPrefMachineIO(PreferencePageHost& host)
    : PreferencePage("frmPrefMachineIO", host),
      pnlDigitalIO(PlaceNamed(new Panel3D("pnlDigitalIO", this), "pnlDigitalIO", 0, 0, kWidthTwips,
                              kHeightTwips)),
      PanelInputs(
          PlaceNamed(new Panel3D("PanelInputs", pnlDigitalIO), "PanelInputs", 0, 0, 2895, 285)),
      PanelOutputs(PlaceNamed(new Panel3D("PanelOutputs", pnlDigitalIO), "PanelOutputs", 3000, 0,
                              2880, 285)),
      flxMachineInputs(PlaceNamed(new FlexGrid("flxMachineInputs", pnlDigitalIO),
                                  "flxMachineInputs", 0, 360, 2880, 1965)),
      flxMachineOutputs(PlaceNamed(new FlexGrid("flxMachineOutputs", pnlDigitalIO),
                                   "flxMachineOutputs", 3000, 360, 2850, 3135)),
      cmdPLCInformation(DialogButton(pnlDigitalIO, "cmdPLCInformation", 0, 2520, 2880, 435)),
      tmrPoll(Timers().CreateTimer()), inputs_(*flxMachineInputs), outputs_(*flxMachineOutputs)
{
    tmrPoll->SetInterval(kPollMs);
    // The handler is set here, but the ticks are wanted only once the grids have rows and first
    // values, so InitialiseMachineTab enables the timer.
    tmrPoll->OnTick([this] { tmrPoll_Timer(); });
    flxMachineOutputs->OnKeyDown(
        [this](int& keyCode, int& shift)
        {
            // The parameters are references; the handler gets copies, so nothing it does can alter
            // the key for the grid.
            const int key = keyCode;
            const int shiftState = shift;
            Guarded("flxMachineOutputs_KeyDown",
                    [this, key, shiftState] { flxMachineOutputs_KeyDown(key, shiftState); });
        });
    connect(cmdPLCInformation, &QPushButton::clicked, this,
            [this] { Guarded("cmdPLCInformation_Click", [this] { cmdPLCInformation_Click(); }); });
}

bool frmPrefMachineIO::IsAWAEnabled()
{
    const QString value = sharedRegistry().QueryValue(
        HKEY_LOCAL_MACHINE, registryRoot + QStringLiteral("KT-4\\MachineIO\\Default"),
        QStringLiteral("AWAEnabled"), QString());
    // An empty value, "Disabled" and "0" mean not fitted; any other text, such as "1", means
    // fitted. The words are compared exactly, case included.
    return !(value.isEmpty() || value == QStringLiteral("Disabled") ||
             value == QStringLiteral("0"));
}

void frmPrefMachineIO::Page_Load()
{
    TraceScope trace("frmPrefMachineIO::Form_Load", Procedure::Sub);
    // Without PLC I/O nothing is read and the timer is not started. outputNames_ then stays empty,
    // which also makes ToggleOpticalOutput and ResetOutputs do nothing.
    if (!MachineIOSetting::MCIO_ON())
        return;
    TextStep(1065, [this](const QString& t) { PanelInputs->SetCaption(t); });
    TextStep(1066, [this](const QString& t) { PanelOutputs->SetCaption(t); });
    TextStep(1663, [this](const QString& t) { cmdPLCInformation->setText(t); });
    TextStep(1664, [this](const QString& t) { cmdPLCInformation->setToolTip(t); });
    InitialiseMachineTab();
}

void frmPrefMachineIO::InitialiseMachineTab()
{
    TraceScope trace("frmPrefMachineIO::InitialiseMachineTab", Procedure::Sub);
    emStopFullScreenAllowed = false;
    const SetupClient client;
    const SetupClient::MachineIONames names = client.GetMachineIONames();
    // The names create the rows, so they go in before the values, which are skipped where no row
    // exists.
    inputs_.InsertMachineNames(names.inputs);
    outputs_.InsertMachineNames(names.outputs);
    outputNames_ = names.outputs;
    client.EnableXYTable(true);
    lastOutputs_ = client.GetMachineIOValues().outputs;
    const SetupClient::MachineIOValues fresh = client.GetMachineIOValues();
    // The state that ResetOutputs goes back to. It comes from the same reading as the grids and
    // lastOutputs_, so no output counts as changed until a poll finds a difference.
    outputsAtSetUp_ = fresh.outputs;
    inputs_.InsertMachineValues(fresh.inputs);
    outputs_.InsertMachineValues(fresh.outputs);
    lastOutputs_ = fresh.outputs;
    // Enabled last, so that the first tick finds the rows, the shown values and lastOutputs_ in
    // place.
    tmrPoll->SetEnabled(true);
}

void frmPrefMachineIO::tmrPoll_Timer()
{
    // A failing tick ends quietly; the next one tries again.
    SkipOnError(
        [this]
        {
            const SetupClient::MachineIOValues fresh = SetupClient().GetMachineIOValues();
            inputs_.Refresh(fresh.inputs);
            outputs_.Refresh(fresh.outputs);
            // lastOutputs_ grows to fit but never shrinks, so the copy below has room. After 16
            // outputs, a reading of 12 replaces the first 12 and leaves the other four as they
            // were.
            if (fresh.outputs.size() > lastOutputs_.size())
                lastOutputs_.resize(fresh.outputs.size(), 0);
            std::copy(fresh.outputs.begin(), fresh.outputs.end(), lastOutputs_.begin());
        });
}

void frmPrefMachineIO::flxMachineOutputs_KeyDown(int keyCode, int)
{
    if (keyCode == kSpace)
        ToggleOpticalOutput();
}

void frmPrefMachineIO::ToggleOpticalOutput()
{
    // The grid's row number is also the index into outputNames_. The upper bound is the number of
    // names, because the output is switched by its name.
    const int row = flxMachineOutputs->Row();
    // Row 0 may be a safety line: never switched from here.
    if (row > 0 && row < outputNames_.size())
        SetupClient().ToggleMachineOutput(outputNames_[row]);
}

// Toggling flips an output instead of setting it, so only those that differ are sent. With 0, 1, 0
// recorded at set-up and 0, 0, 0 read last, the output at index 1 alone is toggled. The comparison
// uses the last poll's values and makes no fresh reading; lastOutputs_ itself changes at the next
// poll, not here.
void frmPrefMachineIO::ResetOutputs()
{
    const SetupClient client;
    // The three lists can differ in length, so the loop stops at the shortest. Before the page is
    // set up they are empty and nothing is switched.
    const std::size_t count = std::min({lastOutputs_.size(), outputsAtSetUp_.size(),
                                        static_cast<std::size_t>(outputNames_.size())});
    for (std::size_t i = 0; i < count; ++i)
        if (lastOutputs_[i] != outputsAtSetUp_[i])
            client.ToggleMachineOutput(outputNames_[static_cast<int>(i)]);
}

void frmPrefMachineIO::EndMachineIOMonitor()
{
    // Only the polling ends; the readings stay, so ResetOutputs still has its two states to
    // compare.
    tmrPoll->SetEnabled(false);
}

void frmPrefMachineIO::Page_Unload()
{
    TraceScope trace("frmPrefMachineIO::Form_Unload", Procedure::Sub);
    EndMachineIOMonitor();
}

void frmPrefMachineIO::cmdPLCInformation_Click()
{
    TraceScope trace("frmPrefMachineIO::cmdPLCInformation_Click", Procedure::Sub);
    const QString reply = SetupClient().PLCQueryResponse(sPLCVersionInformation);
    // No answer from the PLC: the message takes the place of the version window, which is neither
    // loaded nor changed.
    if (reply.isEmpty())
    {
        QString key;
        sharedMessageBox().MsgBoxEx(TextOrEmpty(1665), 48, QStringLiteral("PLC Information"),
                                    QString(), 0, key, 0, nullptr, QString());
        return;
    }
    // value() gives an empty string for an index past the end, so a reply with too few words
    // leaves labels blank.
    const QStringList words = CPLCQuery().ParsePLCString(reply, 6, 4);
    frmPLCInformation& window = FormInstance<frmPLCInformation>();
    window.lblPLCVersion1->setText(words.value(0));
    window.lblPLCVersion2->setText(words.value(1));
    window.lblConveyorType->setText(ConveyorType(words.value(2)));
    window.lblPLCRevision->setText(words.value(3));
    // The two software versions use part of their words: the last three characters of one, the
    // first two of the other. "0123" shows as "123", and "0450" as "04".
    window.lblSoftwareVersion[0]->setText(words.value(4).right(3));
    window.lblSoftwareVersion[1]->setText(words.value(5).left(2));
    window.ShowModeless(&Host().Window());
}

} // namespace gui
