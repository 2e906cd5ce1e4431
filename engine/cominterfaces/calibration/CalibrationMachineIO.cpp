// ICalibration's machine I/O methods: PLC inputs and outputs by name, the
// rail stops and clamps and the PLC's error reset. The machine I/O answers
// the complement of a signal's bit (SignalValues.h); these methods speak
// on and off.

#include "engine/cominterfaces/calibration/CICalibration.h"

#include "engine/machineio/devices/BaseMachineIO.h"
#include "engine/machineio/plc/SignalValues.h"
#include "engine/machineio/wrappers/MachineIOWrappers.h"
#include "platform/com/Conversions.h"
#include "platform/time/Clock.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace
{

// How long each output of the PLC's error reset stays on.
constexpr std::chrono::milliseconds kPlcResetPulse{500};

// The error reset pulses this output twice, before and after the module's own output, so both
// pulses must name the same signal.
constexpr const char* kClearPlcError = "Clear PLC Error";

// Compares with kValueOn instead of testing for non-zero, because the answer is a complemented
// bit. An answer that is neither the on nor the off value counts as off.
bool MachineInputIsOn(CBaseMachineIO& io, const std::string& name)
{
    return io.GetInputByName(name) == plc::kValueOn;
}

bool MachineOutputIsOn(CBaseMachineIO& io, const std::string& name)
{
    return io.GetOutputByName(name) == plc::kValueOn;
}

// Does nothing without a machine I/O, and the caller is not told. The rail stop and clamp methods
// below all go through here.
void SwitchMachineOutput(const std::string& name, bool on)
{
    if (CBaseMachineIO* io = engine_machine_io())
        io->SetOutputByName(name, plc::OutputValue(on));
}

// The output the error reset pulses between its two "Clear PLC Error"
// pulses for a PLC module, null for none.
const char* ModuleResetOutput(int module)
{
    // Codes outside 1 to 4 give null, which ResetPLCAfterError takes as "no module pulse" and not
    // as an error.
    switch (module)
    {
    case 1:
        return "Disable Bad Board Signal";
    case 2:
        return "Board Avail with Bad Board Signal";
    case 3:
        return "Reset Rail 1";
    case 4:
        return "Reset Rail 2";
    default:
        return nullptr;
    }
}

// Blocks the calling thread for kPlcResetPulse between on and off. There is no wait after
// switching off, so a following pulse starts at once.
void PulseAndWait(CBaseMachineIO& io, const char* name)
{
    io.SetOutputByName(name, plc::OutputValue(true));
    kyv::timing::SleepFor(kPlcResetPulse);
    io.SetOutputByName(name, plc::OutputValue(false));
}

// Calls isOn with each index from 0 to count - 1 and keeps the order, so flag i belongs to signal
// i. A count of 0 gives an empty list.
std::vector<std::int32_t> OnFlags(std::size_t count, auto&& isOn)
{
    std::vector<std::int32_t> flags(count);
    for (std::size_t i = 0; i < count; ++i)
        flags[i] = isOn(static_cast<int>(i)) ? 1 : 0;
    return flags;
}

} // namespace

// Both variants are filled even without a machine I/O, then from empty lists, so the client gets
// no stale names.
int CICalibration::GetMachineIONames(kyv::com::Variant* inputNames, kyv::com::Variant* outputNames)
{
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    if (CBaseMachineIO* io = engine_machine_io())
    {
        io->GetInputNames(inputs);
        io->GetOutputNames(outputs);
    }
    VariantFromStringVector(inputs, inputNames);
    VariantFromStringVector(outputs, outputNames);
    return 0;
}

// Takes the number of signals from the name lists that GetMachineIONames also answers, then reads
// each signal by its index. Without a machine I/O both value lists are empty.
int CICalibration::GetMachineIOValues(kyv::com::Variant* inputValues,
                                      kyv::com::Variant* outputValues)
{
    std::vector<std::int32_t> inputs;
    std::vector<std::int32_t> outputs;
    if (CBaseMachineIO* io = engine_machine_io())
    {
        std::vector<std::string> names;
        io->GetInputNames(names);
        inputs = OnFlags(names.size(), [io](int i) { return plc::InputIsOn(*io, i); });
        io->GetOutputNames(names);
        outputs = OnFlags(names.size(), [io](int i) { return io->GetOutput(i) == plc::kValueOn; });
    }
    VariantFromIntVector(inputs, inputValues);
    VariantFromIntVector(outputs, outputValues);
    return 0;
}

// The machine I/O does the flipping itself, whereas the rail "Toggle" methods below set the state
// their code asks for.
int CICalibration::ToggleMachineOutput(const std::string& output)
{
    if (CBaseMachineIO* io = engine_machine_io())
        io->ToggleOutputByName(output);
    return 0;
}

// bStatus is the input when bSet is true and the answer when it is false. With a null bStatus or
// no machine I/O nothing is switched, and *bStatus keeps the caller's value.
int CICalibration::GetSetMachineIOOutput(const std::string& sOutput, bool* bStatus, bool bSet)
{
    CBaseMachineIO* io = engine_machine_io();
    if (io == nullptr || bStatus == nullptr)
        return 0;
    if (bSet)
        io->SetOutputByName(sOutput, plc::OutputValue(*bStatus));
    else
        *bStatus = MachineOutputIsOn(*io, sOutput);
    return 0;
}

int CICalibration::PulseMachineIOOutput(const std::string& sOutput, int iTimeout)
{
    if (CBaseMachineIO* io = engine_machine_io())
        io->PulseOutputByName(sOutput, iTimeout);
    return 0;
}

int CICalibration::GetMachineIOInput(const std::string& sInput, bool* bStatus)
{
    return GetMachineIOInputStatus(sInput, bStatus);
}

int CICalibration::GetMachineIOInputStatus(const std::string& sInput, bool* bStatus)
{
    if (bStatus == nullptr)
        return 0;
    // The null test must come first in the expression, as the input is read through the pointer.
    // No machine I/O answers false.
    CBaseMachineIO* io = engine_machine_io();
    *bStatus = io != nullptr && MachineInputIsOn(*io, sInput);
    return 0;
}

int CICalibration::GetMachineIOOutputStatus(const std::string& sOutput, bool* bStatus)
{
    if (bStatus == nullptr)
        return 0;
    CBaseMachineIO* io = engine_machine_io();
    if (io == nullptr)
    {
        *bStatus = false;
        return 0;
    }
    // An answer equal to neither kValueOn nor kValueOff sends the name on to the inputs, so an
    // input's name gets a status here too. GetSetMachineIOOutput has no such second try and
    // answers false in that case.
    const int output = io->GetOutputByName(sOutput);
    if (output == plc::kValueOn || output == plc::kValueOff)
        *bStatus = output == plc::kValueOn;
    else
        *bStatus = MachineInputIsOn(*io, sOutput);
    return 0;
}

int CICalibration::ToggleRail1Stop(int nCode)
{
    // Only code 1 switches on; 0, 2 or -1 all switch off. The other three rail methods read their
    // code the same way.
    SwitchMachineOutput("Stops Rail 1", nCode == 1);
    return 0;
}

int CICalibration::ToggleRail2Stop(int nCode)
{
    SwitchMachineOutput("Stops Rail 2", nCode == 1);
    return 0;
}

int CICalibration::ToggleRail1Clamp(int nCode)
{
    SwitchMachineOutput("Clamps Rail 1", nCode == 1);
    return 0;
}

int CICalibration::ToggleRail2Clamp(int nCode)
{
    SwitchMachineOutput("Clamps Rail 2", nCode == 1);
    return 0;
}

int CICalibration::GetMaintanenceStatus(int* StopRail1, int* StopRail2, int* ClampRail1,
                                        int* ClampRail2)
{
    CBaseMachineIO* io = engine_machine_io();
    // Reads back the same output names the four rail methods write. Without a machine I/O each
    // state is 0, and a null pointer below just skips its signal.
    const auto state = [io](const char* name)
    { return io != nullptr && MachineOutputIsOn(*io, name) ? 1 : 0; };
    if (StopRail1 != nullptr)
        *StopRail1 = state("Stops Rail 1");
    if (StopRail2 != nullptr)
        *StopRail2 = state("Stops Rail 2");
    if (ClampRail1 != nullptr)
        *ClampRail1 = state("Clamps Rail 1");
    if (ClampRail2 != nullptr)
        *ClampRail2 = state("Clamps Rail 2");
    return 0;
}

// Runs the pulses one after another on the caller's thread. Code 3 gives "Clear PLC Error", "Reset
// Rail 1", "Clear PLC Error", about 3 x 500 ms = 1.5 s; a code without a module output takes about
// 1 s.
int CICalibration::ResetPLCAfterError(int nCode)
{
    CBaseMachineIO* io = engine_machine_io();
    if (io == nullptr)
        return 0;
    PulseAndWait(*io, kClearPlcError);
    if (const char* module = ModuleResetOutput(nCode))
        PulseAndWait(*io, module);
    PulseAndWait(*io, kClearPlcError);
    return 0;
}
