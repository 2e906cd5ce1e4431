// ICalibration's digital I/O lines (the OPTO22 module): their names, states,
// a toggle, a monitor that reports every change to the GUI, and the reload
// of the light map and line configuration.

#include "engine/cominterfaces/calibration/CICalibration.h"

#include "engine/comobject/RequestGuard.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/EventRecord.h"
#include "engine/frame/control/TransmitQueue.h"
#include "engine/lighting/legacy/LightingModuleInterface.h"
#include "engine/machineio/opto22/Opto22Functions.h"
#include "engine/machineio/opto22/Opto22Module.h"
#include "platform/com/Conversions.h"

#include <cstdint>
#include <vector>

namespace
{

// Lines of each kind at most, in configuration order.
constexpr std::size_t kDigitalLinesShown = 64;
// How often the monitor reads the lines again.
constexpr int kDigitalMonitorPeriodMs = 200;
// Goes out as the last argument of a change event. Inputs and outputs are both counted from 0, so
// only this value tells input 3 from output 3.
constexpr int kDigitalInput = 0;
constexpr int kDigitalOutput = 1;

// Keeps the first 64 entries in their order: 70 configured lines become 64, while 10 stay 10.
// Names, values and the monitor all pass through this cut, so a position means the same line in
// each while the configuration stays the same.
std::vector<IoListing::Item> FirstLines(std::vector<IoListing::Item> items)
{
    // Resizing a shorter list would pad it with blank entries, hence the test.
    if (items.size() > kDigitalLinesShown)
        items.resize(kDigitalLinesShown);
    return items;
}

struct DigitalLines
{
    std::vector<IoListing::Item> inputs;
    std::vector<IoListing::Item> outputs;
};

// Asks the module afresh on every call; nothing is kept here between calls.
DigitalLines ConfiguredDigitalLines()
{
    IoListing listing = opto22_module().ListEntries();
    return {FirstLines(std::move(listing.inputs)), FirstLines(std::move(listing.outputs))};
}

// 1 on, 0 off or unreadable.
std::vector<std::int32_t> InputStates(const std::vector<IoListing::Item>& lines)
{
    std::vector<std::int32_t> states;
    for (const IoListing::Item& line : lines)
        states.push_back(opto22_module().ReadInput(line.name).value_or(0) == 1 ? 1 : 0);
    return states;
}

// Element i belongs to lines[i]. Only a state of exactly 1 counts as on; whatever else the module
// returns is reported as 0.
std::vector<std::int32_t> OutputStates(const std::vector<IoListing::Item>& lines)
{
    std::vector<std::int32_t> states;
    for (const IoListing::Item& line : lines)
        states.push_back(opto_output_state(line.name.c_str()) == 1 ? 1 : 0);
    return states;
}

void PostDigitalChanges(const std::vector<std::int32_t>& before,
                        const std::vector<std::int32_t>& now, int kind)
{
    CTransmitQueue* events = TheControl() != nullptr ? TheControl()->EventPump() : nullptr;
    for (std::size_t i = 0; i < now.size() && i < before.size(); ++i)
        if (now[i] != before[i] && events != nullptr)
            events->PostEvent(kEventDigitalIOChange, static_cast<int>(i), now[i], kind);
}

// Reads the lines every period until the request is stopped or the engine
// ends; each change goes to the GUI, inputs first.
void MonitorDigitalLines(CAsynchRequest& /*request*/)
{
    // Listed once for the whole run, so old and new states keep the same length and order. Lines
    // configured later are picked up only by a newly started monitor.
    const DigitalLines lines = ConfiguredDigitalLines();
    // The first reading is just the baseline and is not posted; a client gets the starting states
    // from GetDigitalIOValues.
    std::vector<std::int32_t> inputs = InputStates(lines.inputs);
    std::vector<std::int32_t> outputs = OutputStates(lines.outputs);
    CControl* control = TheControl();
    // The wait is both the reading period and the stop check: any result but 0 ends the loop. A
    // line that switches and returns between two readings goes unnoticed.
    while (control != nullptr && control->WaitForStopOrKill(false, kDigitalMonitorPeriodMs) == 0)
    {
        const std::vector<std::int32_t> inputsNow = InputStates(lines.inputs);
        const std::vector<std::int32_t> outputsNow = OutputStates(lines.outputs);
        PostDigitalChanges(inputs, inputsNow, kDigitalInput);
        PostDigitalChanges(outputs, outputsNow, kDigitalOutput);
        // Moving the baseline on makes each change go out once instead of on every later pass.
        inputs = inputsNow;
        outputs = outputsNow;
    }
}

// Fills three parallel lists: element i of each describes the same line. Logic is 1 for an
// active-low line, 0 otherwise.
void FillLines(const std::vector<IoListing::Item>& lines, kyv::com::Variant* names,
               kyv::com::Variant* pins, kyv::com::Variant* logic)
{
    std::vector<std::string> lineNames;
    std::vector<std::int32_t> linePins;
    std::vector<std::int32_t> lineLogic;
    for (const IoListing::Item& line : lines)
    {
        lineNames.push_back(line.name);
        linePins.push_back(line.index);
        lineLogic.push_back(line.activeLow ? 1 : 0);
    }
    VariantFromStringVector(lineNames, names);
    VariantFromIntVector(linePins, pins);
    VariantFromIntVector(lineLogic, logic);
}

} // namespace

int CICalibration::GetDigitalIONames(kyv::com::Variant* inputNames, kyv::com::Variant* inputPins,
                                     kyv::com::Variant* inputLogic, kyv::com::Variant* outputNames,
                                     kyv::com::Variant* outputPins, kyv::com::Variant* outputLogic)
{
    const DigitalLines lines = ConfiguredDigitalLines();
    FillLines(lines.inputs, inputNames, inputPins, inputLogic);
    FillLines(lines.outputs, outputNames, outputPins, outputLogic);
    return 0;
}

// Values come in the order of GetDigitalIONames, so the client pairs them by position.
int CICalibration::GetDigitalIOValues(kyv::com::Variant* inputValues,
                                      kyv::com::Variant* outputValues)
{
    const DigitalLines lines = ConfiguredDigitalLines();
    VariantFromIntVector(InputStates(lines.inputs), inputValues);
    VariantFromIntVector(OutputStates(lines.outputs), outputValues);
    return 0;
}

// Returns 0 whatever the toggle did; the outcome shows only in the output's state.
int CICalibration::ToggleDigitalOutput(const std::string& output)
{
    toggle_named_output(output.c_str());
    return 0;
}

int CICalibration::StartMonitorDigitalIO(int* requestId, CRequestGuard& admission)
{
    admission.SubmitAsynch(std::make_unique<CAsynchRequest>(), &MonitorDigitalLines, requestId);
    return 0;
}

// The lights are set last, after both the light map and the line configuration have been read
// again.
int CICalibration::ReloadDigitalConfig()
{
    const LightingModuleInterface& lighting = lighting_module_interface();
    lighting.load_light_map();
    read_opto_config();
    lighting.quick_set_primary_application_lighting();
    return 0;
}

int CICalibration::EditLightMap()
{
    lighting_module_interface().edit_light_map();
    return 0;
}
