/*
 * Wraps the engine calls behind the set-up windows, spread over its calibration, board, database,
 * display, stage and cad interfaces. Each method finds its interface through Need, passes the
 * call's result to Check and then converts the outputs. Output variables are preset to the value
 * that means "nothing came" (0, -1, false or empty), so a call that gets past Check without
 * filling them still gives a defined answer. Related lists are matched by index alone, which makes
 * their order part of the contract. The rotation, scan and crawl methods of the class are defined
 * in two further source files.
 */
#include "gui/setup/client/SetupClient.h"

#include "gui/runtime/engine/EngineLists.h"
#include "gui/runtime/engine/EngineText.h"

namespace gui
{

namespace
{

// The lines of one direction: the pins and logic values cut or padded with
// 0 to the names, so that every index stands for one line.
SetupClient::DigitalLines LinesOf(const kyv::com::Variant& names, const kyv::com::Variant& pins,
                                  const kyv::com::Variant& logic)
{
    SetupClient::DigitalLines lines{Texts(names), WholeNumbers(pins), WholeNumbers(logic)};
    // The names set the length. With 3 names, pins {4, 7} become {4, 7, 0} and logic {1, 0, 1, 1}
    // becomes {1, 0, 1}.
    const auto count = static_cast<std::size_t>(lines.names.size());
    lines.pins.resize(count, 0);
    lines.logic.resize(count, 0);
    return lines;
}

} // namespace

void SetupClient::ToggleRailOutput(RailOutput output, int nCode) const
{
    ICalibration& calibration = Need(&EngineInterfaces::calibration);
    // There is no default case, so a compiler with switch warnings on can point out a newly added
    // output that is not handled. A value outside the enum toggles nothing.
    switch (output)
    {
    case RailOutput::Rail1Stop:
        Check(calibration.ToggleRail1Stop(nCode));
        return;
    case RailOutput::Rail2Stop:
        Check(calibration.ToggleRail2Stop(nCode));
        return;
    case RailOutput::Rail1Clamp:
        Check(calibration.ToggleRail1Clamp(nCode));
        return;
    case RailOutput::Rail2Clamp:
        Check(calibration.ToggleRail2Clamp(nCode));
        return;
    }
}

std::array<int, 4> SetupClient::MaintanenceStatus() const
{
    std::int32_t stop1 = 0;
    std::int32_t stop2 = 0;
    std::int32_t clamp1 = 0;
    std::int32_t clamp2 = 0;
    Check(Need(&EngineInterfaces::calibration)
              .GetMaintanenceStatus(&stop1, &stop2, &clamp1, &clamp2));
    // The order must follow RailOutput, because callers index the array with it: Rail1Clamp has
    // the value 2 and so reads clamp1.
    return {stop1, stop2, clamp1, clamp2};
}

void SetupClient::ResetPLCAfterError(int module) const
{
    Check(Need(&EngineInterfaces::calibration).ResetPLCAfterError(module));
}

QStringList SetupClient::BareBoardVendorList() const
{
    QStringList names;
    // Built from the full vendor list with the dates dropped. The order is kept, since a name's
    // position is its vendor id.
    for (const Vendor& vendor : BareBoardVendors())
        names.append(vendor.name);
    return names;
}

std::vector<SetupClient::Vendor> SetupClient::BareBoardVendors() const
{
    kyv::com::Variant names;
    kyv::com::Variant dates;
    Check(Need(&EngineInterfaces::calibration).GetBareBoardVendorList(&names, &dates));
    const QStringList nameTexts = Texts(names);
    const QStringList dateTexts = Texts(dates);
    std::vector<Vendor> vendors;
    vendors.reserve(static_cast<std::size_t>(nameTexts.size()));
    // The names decide how many vendors there are. QStringList::value gives an empty string past
    // the end, where operator[] would be out of range: with 3 names and 2 dates the third vendor
    // gets an empty date, and surplus dates are ignored.
    for (int i = 0; i < nameTexts.size(); ++i)
        vendors.push_back({nameTexts[i], dateTexts.value(i)});
    return vendors;
}

SetupClient::RefPlaneStatus SetupClient::GetRefPlaneStatus() const
{
    std::int32_t refFromPad = 0;
    std::int32_t enabled = 0;
    std::int32_t forced = 0;
    kyv::com::Bstr chosen;
    Check(Need(&EngineInterfaces::calibration)
              .GetRefPlaneStatus(&refFromPad, &enabled, &forced, &chosen));
    return {refFromPad, enabled, forced, FromEngineText(chosen)};
}

void SetupClient::SetRefPlaneStatus(const RefPlaneStatus& status) const
{
    // All four settings are written together. To change one, read them with GetRefPlaneStatus,
    // alter that field and send the struct back; a freshly made struct would send zeros and an
    // empty name for the rest.
    Check(Need(&EngineInterfaces::calibration)
              .SetRefPlaneStatus(status.refFromPad, status.refPlaneEnable, status.isForcedRefPlane,
                                 ToEngineText(status.choosenReferencePlane)));
}

void SetupClient::DeleteRefPlaneVendor(const QString& name) const
{
    Check(Need(&EngineInterfaces::calibration).DeleteRefPlaneVendor(ToEngineText(name)));
}

void SetupClient::CreateNewVendorForBareBoardScan(const QString& name) const
{
    Check(Need(&EngineInterfaces::calibration).CreateNewVendorForBareBoardScan(ToEngineText(name)));
}

void SetupClient::BlockBoardsFromLoading(bool block) const
{
    // This call is given a plain 1 or 0, not the ToEngineBool value that EnableXYTable passes.
    Check(Need(&EngineInterfaces::board).BlockBoardsFromLoading(block ? 1 : 0));
}

void SetupClient::WriteBlankRepFile() const
{
    Check(Need(&EngineInterfaces::database).WriteBlankRepFile());
}

int SetupClient::StartPsuedoLive() const
{
    // Stays -1 until the engine writes an id, so a caller can tell that no request was started.
    std::int32_t requestId = -1;
    Check(Need(&EngineInterfaces::display).StartPsuedoLive(&requestId));
    return requestId;
}

int SetupClient::ClosestRefPlaneVendor() const
{
    // 0 cannot stand for "none", because it is the id of the first vendor in the list.
    std::int32_t vendor = -1;
    Check(Need(&EngineInterfaces::calibration).GetClosestRefPlaneVendor(&vendor));
    return vendor;
}

void SetupClient::SetRefPlaneVendor(int vendor) const
{
    // The id is passed on unchecked, so a caller must deal with the -1 of ClosestRefPlaneVendor
    // before coming here.
    Check(Need(&EngineInterfaces::calibration).SetRefPlaneVendor(vendor));
}

SetupClient::MachineIONames SetupClient::GetMachineIONames() const
{
    kyv::com::Variant inputs;
    kyv::com::Variant outputs;
    Check(Need(&EngineInterfaces::calibration).GetMachineIONames(&inputs, &outputs));
    return {Texts(inputs), Texts(outputs)};
}

SetupClient::MachineIOValues SetupClient::GetMachineIOValues() const
{
    kyv::com::Variant inputs;
    kyv::com::Variant outputs;
    Check(Need(&EngineInterfaces::calibration).GetMachineIOValues(&inputs, &outputs));
    // Values carry no names: entry i belongs to entry i of GetMachineIONames, which is a separate
    // call.
    return {WholeNumbers(inputs), WholeNumbers(outputs)};
}

void SetupClient::ToggleMachineOutput(const QString& name) const
{
    Check(Need(&EngineInterfaces::calibration).ToggleMachineOutput(ToEngineText(name)));
}

SetupClient::DigitalIONames SetupClient::GetDigitalIONames() const
{
    kyv::com::Variant inputNames;
    kyv::com::Variant inputPins;
    kyv::com::Variant inputLogic;
    kyv::com::Variant outputNames;
    kyv::com::Variant outputPins;
    kyv::com::Variant outputLogic;
    Check(Need(&EngineInterfaces::calibration)
              .GetDigitalIONames(&inputNames, &inputPins, &inputLogic, &outputNames, &outputPins,
                                 &outputLogic));
    // Each direction is evened out against its own names, so inputs and outputs may differ in
    // length.
    return {LinesOf(inputNames, inputPins, inputLogic),
            LinesOf(outputNames, outputPins, outputLogic)};
}

SetupClient::DigitalIOValues SetupClient::GetDigitalIOValues() const
{
    kyv::com::Variant inputs;
    kyv::com::Variant outputs;
    Check(Need(&EngineInterfaces::calibration).GetDigitalIOValues(&inputs, &outputs));
    // Unlike the pins and logic values, these lists are not cut or padded to the names. Check
    // their size before indexing them by line.
    return {WholeNumbers(inputs), WholeNumbers(outputs)};
}

int SetupClient::StartMonitorDigitalIO() const
{
    std::int32_t requestId = -1;
    Check(Need(&EngineInterfaces::calibration).StartMonitorDigitalIO(&requestId));
    return requestId;
}

void SetupClient::ToggleDigitalOutput(const QString& name) const
{
    Check(Need(&EngineInterfaces::calibration).ToggleDigitalOutput(ToEngineText(name)));
}

void SetupClient::ReloadDigitalConfig() const
{
    Check(Need(&EngineInterfaces::calibration).ReloadDigitalConfig());
}

void SetupClient::EnableXYTable(bool enable) const
{
    Check(Need(&EngineInterfaces::stage).EnableXYTable(ToEngineBool(enable)));
}

QString SetupClient::PLCQueryResponse(int query) const
{
    kyv::com::Bstr reply;
    // The query is a plain int in the class's interface and becomes the engine's enum here, with
    // no check that it is a known query.
    Check(Need(&EngineInterfaces::calibration)
              .GetPLCQueryResponse(static_cast<::EPLCQuery>(query), &reply));
    return FromEngineText(reply);
}

bool SetupClient::MachineIOInputStatus(const QString& name) const
{
    VARIANT_BOOL on = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::calibration).GetMachineIOInputStatus(ToEngineText(name), &on));
    // COM's true is -1, not 1, so the test is against VARIANT_FALSE; comparing with 1 would miss
    // it.
    return on != VARIANT_FALSE;
}

void SetupClient::UpdatePLXWidth(int micrometres) const
{
    Check(Need(&EngineInterfaces::cad).UpdatePLXWidth(micrometres));
}

void SetupClient::SetAWAWidth(int query, double width, double optionalWidth) const
{
    // Both widths go to the engine as given, with no unit conversion and whichever query is
    // chosen.
    Check(Need(&EngineInterfaces::calibration)
              .SetAWAWidth(static_cast<::EPLCQuery>(query), width, optionalWidth));
}

} // namespace gui
