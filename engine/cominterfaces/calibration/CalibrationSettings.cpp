// ICalibration's settings of the set-up screens: the result display by part
// number (a GUI setting in the registry), the 2-D calibration grid file and
// the reference-plane prompt.

#include "engine/cominterfaces/calibration/CICalibration.h"

#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RegistryKey.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/utilities/ClientPaths.h"
#include "engine/machineio/legacy/Calibration2d.h"
#include "platform/com/HResult.h"

#include <algorithm>

namespace
{

// Reads and writes three set-up options kept in different places: a registry text, the engine's
// current 2-D calibration grid and a member of this object. The registry option is stored as
// "True" or "False", and a failure there reaches the log at most, not the return value. A new grid
// file name passes a character check and then ConfineClientPath before the grid is loaded. Only a
// refusal by that second step gives the caller an error code.
constexpr const char* kGuiSettings = "KT-4\\GUISettings";
constexpr const char* kDisplayByPartNumber = "DisplayErrorsByPartNumber";

// The cast matters where char is signed: byte 0xE9 would be -23 there, below 0x20, and an accented
// file name would be refused.
bool HasControlCharacter(const std::string& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

} // namespace

int CICalibration::GetDisplayByPartNumberStatus(int* DisplayByPartNumber)
{
    CRegistryKey key;
    std::string value;
    // If any step fails, *DisplayByPartNumber keeps the caller's value, so callers should set a
    // default first. The match is exact: "true" or "1" reads as 0.
    if (DisplayByPartNumber != nullptr && key.Connect(HKEY_LOCAL_MACHINE) &&
        key.Open(MakeRegistryKeyPath(kGuiSettings).c_str(), KEY_READ) &&
        key.GetStringValue(kDisplayByPartNumber, value))
        *DisplayByPartNumber = value == "True" ? 1 : 0;
    return 0;
}

int CICalibration::SetDisplayByPartNumberStatus(int DisplayByPartNumber)
{
    CRegistryKey key;
    // The chain stops at the first step that fails and logs once. Only 1 is written as "True"; 2
    // becomes "False".
    if (!key.Connect(HKEY_LOCAL_MACHINE) ||
        !key.Create(MakeRegistryKeyPath(kGuiSettings).c_str()) ||
        !key.SetStringValue(kDisplayByPartNumber, DisplayByPartNumber == 1 ? "True" : "False"))
        LogMessage("ICalibration::SetDisplayByPartNumberStatus", "general", LOG_LEVEL_GENERAL,
                   LOG_NEITHER, "Could not write %s", kDisplayByPartNumber);
    return 0;
}

int CICalibration::GetCurrent2dCalibrationFilename(std::string* Filename)
{
    if (Filename != nullptr)
        *Filename = xy_2d_cal_file_name();
    return 0;
}

int CICalibration::ReloadCalibrationFile(const std::string& Filename)
{
    // Any folder is allowed (the client's file dialog chooses it), but a
    // control character makes no file name and would break the log lines.
    if (HasControlCharacter(Filename))
    {
        LogMessage("ICalibration::ReloadCalibrationFile", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "Refused a 2-D calibration file name with a control character");
        return 0;
    }
    const std::optional<std::string> file =
        ConfineClientPath("ICalibration::ReloadCalibrationFile", Filename);
    // This refusal returns E_INVALIDARG, while a control character above returns 0; in both cases
    // the current grid stays loaded.
    if (!file)
        return E_INVALIDARG;
    load_2d_calibration(file->c_str());
    return 0;
}

int CICalibration::GetAlwaysPromptForRefPlaneStatus(int* PromptStatus)
{
    // Answers the stored number as it is, not narrowed to 0 or 1. Neither this method nor its
    // setter touches the registry.
    if (PromptStatus != nullptr)
        *PromptStatus = alwaysPromptForRefPlane_.load();
    return 0;
}

int CICalibration::SetAlwaysPromptForRefPlaneStatus(int PromptStatus)
{
    alwaysPromptForRefPlane_.store(PromptStatus);
    return 0;
}
