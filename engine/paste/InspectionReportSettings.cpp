/*
 * Reads one report switch from the registry and keeps it in an atomic flag, which the getter and
 * setter share without touching the registry.
 */
#include "engine/paste/InspectionReportSettings.h"

#include "engine/frame/registry/RegistryKey.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/paste/PasteSettings.h"

#include <atomic>
#include <string>

namespace
{
std::atomic<bool> absoluteMeasurements{false};
}

bool read_inspection_report_settings()
{
    CRegistryKey key;
    if (!key.Connect(HKEY_LOCAL_MACHINE))
        return false;
    if (!key.Open(MakeRegistryKeyPath("KT-4\\InspectionReports").c_str(), KEY_READ))
        return false;
    std::string value;
    if (!key.ReadStringValue("AbsoluteMeasurements", value))
        return false;
    return AbsoluteMeasurementsFromText(value);
}

// The flag is overwritten even when the read fails, so a missing key turns the measurements off,
// including a value set earlier by set_absolute_measurements.
bool load_inspection_report_settings()
{
    const bool on = read_inspection_report_settings();
    absoluteMeasurements = on;
    return on;
}

bool get_absolute_measurements()
{
    return absoluteMeasurements;
}
void set_absolute_measurements(bool on)
{
    absoluteMeasurements = on;
}
