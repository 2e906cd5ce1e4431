/*
 * Turns the lighting calls of the engine's COM interfaces into plain C++ and Qt values. A method
 * gets its interface through Need, hands the call's result to Check, and converts the output
 * variables after that, so a call that raises returns no half-filled struct. The outputs start at
 * zero or empty, which is what the caller sees if the engine writes nothing. Lists go in through
 * LongArray and come out through WholeNumbers, NumberTexts or Texts. Besides the lighting
 * controller, the calibration and stage interfaces serve some of the calls.
 */
#include "gui/setup/client/LightingClient.h"

#include "gui/runtime/engine/EngineLists.h"
#include "gui/runtime/engine/EngineText.h"

namespace gui
{

namespace
{

// Turns each element into the text of its own value, in list order. WholeNumbers would not do
// here, because its 32-bit integers cannot hold a fraction.
QStringList NumberTexts(const kyv::com::Variant& list)
{
    QStringList texts;
    for (const kyv::com::Variant& element : Elements(list))
        texts.append(ValueOf(element).toString());
    return texts;
}

// Packs the values as a COM array of 4-byte integers inside a Variant, the form in which
// SetLightingValues and SaveLightingChanges send their lists.
kyv::com::Variant LongArray(const LightingClient::Longs& values)
{
    return kyv::com::Variant(kyv::com::SafeArray::OfI4(values));
}

} // namespace

LightingClient::CurrentLimits LightingClient::InitialiseLQC410MinimumAndMaximumCurrents() const
{
    kyv::com::Variant minimum;
    kyv::com::Variant maximum;
    std::int32_t maxCurrent = 0;
    Check(Need(&EngineInterfaces::lightingController)
              .InitialiseLQC410MinimumAndMaximumCurrents(&minimum, &maximum, &maxCurrent));
    // The two lists are passed on with the lengths the engine gave them; nothing here evens them
    // out, so compare the sizes before pairing a minimum with its maximum.
    return {WholeNumbers(minimum), WholeNumbers(maximum), maxCurrent};
}

LightingClient::FilesAndRings LightingClient::GetLightingControllerFileAndRingNames() const
{
    kyv::com::Bstr configuration;
    kyv::com::Bstr targetMeans;
    kyv::com::Variant rings;
    Check(Need(&EngineInterfaces::lightingController)
              .GetLightingControllerFileAndRingNames(&configuration, &targetMeans, &rings));
    return {FromEngineText(configuration), FromEngineText(targetMeans), Texts(rings)};
}

LightingClient::Values LightingClient::GetLightingControllerValues() const
{
    kyv::com::Variant lighting;
    kyv::com::Variant targets;
    kyv::com::Variant calibrated;
    Check(Need(&EngineInterfaces::lightingController)
              .GetLightingControllerValues(&lighting, &targets, &calibrated));
    // The lighting levels become integers, while the target and calibrated grey levels stay texts,
    // ready for display.
    return {WholeNumbers(lighting), NumberTexts(targets), NumberTexts(calibrated)};
}

LightingClient::SubMode LightingClient::GetSubModesForCurrentApplicationMode() const
{
    kyv::com::Bstr name;
    kyv::com::Variant states;
    Check(Need(&EngineInterfaces::lightingController)
              .GetSubModesForCurrentApplicationMode(&name, &states));
    return {FromEngineText(name), WholeNumbers(states)};
}

LightingClient::Longs LightingClient::GetLightingStatus() const
{
    // Makes the full status call and drops the names, so it costs the engine as much as
    // GetLightingStatusWithNames. A caller that needs both should make that call once.
    return GetLightingStatusWithNames().ledStatus;
}

LightingClient::LightingStatus LightingClient::GetLightingStatusWithNames() const
{
    std::int32_t application = 0;
    kyv::com::Bstr applicationName;
    std::int32_t submode = 0;
    kyv::com::Bstr submodeName;
    kyv::com::Variant ledStatus;
    // This status comes from the calibration interface, as do the ring and mode switches below,
    // and not from the lighting controller.
    Check(
        Need(&EngineInterfaces::calibration)
            .GetLightingStatus(&application, &applicationName, &submode, &submodeName, &ledStatus));
    return {application, FromEngineText(applicationName), submode, FromEngineText(submodeName),
            WholeNumbers(ledStatus)};
}

void LightingClient::SetLedRing(int ring) const
{
    // The cast does no range check: keeping the ring within 0..6 is up to the caller.
    Check(Need(&EngineInterfaces::calibration).SetLedRing(static_cast<::LedRing>(ring)));
}

void LightingClient::ToggleApplicationMode() const
{
    Check(Need(&EngineInterfaces::calibration).ToggleApplicationMode());
}

void LightingClient::ToggleSubMode() const
{
    Check(Need(&EngineInterfaces::calibration).ToggleSubMode());
}

void LightingClient::EditLightMap() const
{
    Check(Need(&EngineInterfaces::calibration).EditLightMap());
}

void LightingClient::BallbearingTest() const
{
    Check(Need(&EngineInterfaces::calibration).BallbearingTest());
}

void LightingClient::SetLightingValues(const Longs& enabled, const Longs& segments,
                                       const Longs& values, bool sendSerial, bool exitingMenu) const
{
    kyv::com::Variant enabledArray = LongArray(enabled);
    kyv::com::Variant segmentArray = LongArray(segments);
    kyv::com::Variant valueArray = LongArray(values);
    // The three lists have the same type, so the compiler cannot notice a swap: keep the order
    // enabled, segments, values.
    Check(Need(&EngineInterfaces::lightingController)
              .SetLightingValues(enabledArray, segmentArray, valueArray, ToEngineBool(sendSerial),
                                 ToEngineBool(exitingMenu)));
}

LightingClient::Longs LightingClient::ResetLightingValues() const
{
    kyv::com::Variant values;
    Check(Need(&EngineInterfaces::lightingController).ResetLightingValues(&values));
    // The list is what the engine filled in during the reset itself, so a window can refresh from
    // it without a second call.
    return WholeNumbers(values);
}

void LightingClient::SaveLightingChanges(const Longs& values, bool save) const
{
    kyv::com::Variant valueArray = LongArray(values);
    // The values are sent whether save is true or false; the flag tells the engine what to do with
    // them.
    Check(Need(&EngineInterfaces::lightingController)
              .SaveLightingChanges(valueArray, ToEngineBool(save)));
}

void LightingClient::SetLightingBackToPrimary() const
{
    Check(Need(&EngineInterfaces::lightingController).SetLightingBackToPrimary());
}

void LightingClient::LogLightingRingStatsToFileForLQC410() const
{
    Check(Need(&EngineInterfaces::lightingController).LogLightingRingStatsToFileForLQC410());
}

void LightingClient::MeasureAndSaveIntensityOfAllImages() const
{
    Check(Need(&EngineInterfaces::calibration).MeasureAndSaveIntensityOfAllImages());
}

LightingClient::Intensity LightingClient::GetLightIntensityValues() const
{
    kyv::com::Variant values;
    std::int32_t mean = 0;
    std::int32_t sigma = 0;
    std::int32_t range = 0;
    // Mean, sigma and range are the engine's own figures; nothing is computed from the values
    // here.
    Check(Need(&EngineInterfaces::calibration)
              .GetLightIntensityValues(&values, &mean, &sigma, &range));
    return {WholeNumbers(values), mean, sigma, range};
}

LightingClient::Calibration LightingClient::AutoCalibrate() const
{
    kyv::com::Variant achieved;
    kyv::com::Variant currents;
    std::int32_t code = 0;
    Check(Need(&EngineInterfaces::lightingController).AutoCalibrate(&achieved, &currents, &code));
    // The code is handed back as data. Check looks at the result of the COM call alone, so a
    // caller must also read returnCode to learn how the calibration went.
    return {NumberTexts(achieved), WholeNumbers(currents), code};
}

LightingClient::Calibration LightingClient::CalibrateOnLocation() const
{
    kyv::com::Variant achieved;
    kyv::com::Variant currents;
    std::int32_t code = 0;
    // No position is passed here: SetGrayCardLocation is the call that gives the engine one. The
    // result has the same form as AutoCalibrate's, with the code again left to the caller.
    Check(Need(&EngineInterfaces::lightingController)
              .CalibrateOnLocation(&achieved, &currents, &code));
    return {NumberTexts(achieved), WholeNumbers(currents), code};
}

void LightingClient::SetGrayCardLocation(int x, int y, double conveyorWidth) const
{
    Check(Need(&EngineInterfaces::lightingController).SetGrayCardLocation(x, y, conveyorWidth));
}

void LightingClient::MoveToRealPoint(int x, int y) const
{
    Check(Need(&EngineInterfaces::stage).MoveToRealPoint(x, y));
}

LightingClient::Position LightingClient::PhysicalPosition() const
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t logicalX = 0;
    std::int32_t logicalY = 0;
    // The call reports physical and logical coordinates together. The logical pair is received
    // because the signature demands it, and then dropped. If the engine writes nothing the result
    // is 0, 0, which looks the same as a real position at the origin.
    Check(Need(&EngineInterfaces::stage).GetXYCoordinates(&x, &y, &logicalX, &logicalY));
    return {x, y};
}

} // namespace gui
