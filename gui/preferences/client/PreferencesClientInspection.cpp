/*
 * Reads and writes the inspection page's settings: logging, error limits, graphics mode, view
 * layout, scan saving and fiducial handling. Each method makes a single engine call and converts
 * between the C++ types and the engine's VARIANT_BOOL, 32-bit integers and enumeration. Most
 * settings have separate read and write calls, but the view reducers and the views per inspection
 * share one engine call per pair, whose last argument chooses the direction.
 */
#include "gui/preferences/client/PreferencesClient.h"

#include "gui/runtime/engine/EngineText.h"

#include <cstdint>

namespace gui
{

bool PreferencesClient::IsLogEnabled() const
{
    VARIANT_BOOL enabled = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::options).IsLogEnabled(&enabled));
    return enabled != VARIANT_FALSE;
}

void PreferencesClient::SetLogEnabled(bool enabled) const
{
    Check(Need(&EngineInterfaces::options).SetLogEnabled(ToEngineBool(enabled)));
}

bool PreferencesClient::LoggingStatus() const
{
    VARIANT_BOOL on = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::options).GetLoggingStatus(&on));
    return on != VARIANT_FALSE;
}

void PreferencesClient::TurnLoggingOn(bool on) const
{
    Check(Need(&EngineInterfaces::options).TurnLoggingOn(ToEngineBool(on)));
}

void PreferencesClient::SetGeneralLogLevel(int level) const
{
    Check(Need(&EngineInterfaces::options).SetGeneralLogLevel(level));
}

int PreferencesClient::MaxAllowedErrors() const
{
    // Preset to 0, which SetMaxAllowedErrors uses for no limit, so an unwritten result reads as
    // the limit being off.
    std::int32_t limit = 0;
    Check(Need(&EngineInterfaces::options).GetMaxAllowedErrors(&limit));
    return limit;
}

void PreferencesClient::SetMaxAllowedErrors(int limit) const
{
    Check(Need(&EngineInterfaces::options).SetMaxAllowedErrors(limit));
}

int PreferencesClient::MaxSavedErrorImages() const
{
    std::int32_t count = 0;
    Check(Need(&EngineInterfaces::options).GetMaxSavedErrorImages(&count));
    return count;
}

void PreferencesClient::SetMaxSavedErrorImages(int count) const
{
    Check(Need(&EngineInterfaces::options).SetMaxSavedErrorImages(count));
}

// The mode is preset to kyvFull, so that is what returns when the call succeeds without writing
// one.
int PreferencesClient::InspGraphicsMode() const
{
    ::GraphicsMode mode = kyvFull;
    Check(Need(&EngineInterfaces::options).GetInspGraphicsMode(&mode));
    return static_cast<int>(mode);
}

void PreferencesClient::SetInspGraphicsMode(int mode) const
{
    // The cast does no range check; the caller has to pass the number of an existing GraphicsMode
    // value.
    Check(Need(&EngineInterfaces::options).SetInspGraphicsMode(static_cast<::GraphicsMode>(mode)));
}

PreferencesClient::ViewReducers PreferencesClient::GetViewReducers() const
{
    ViewReducers values;
    // VARIANT_FALSE makes this a read: the engine fills the four fields. With VARIANT_TRUE the
    // same call would store the zeros they start with.
    Check(Need(&EngineInterfaces::options)
              .GetSetViewReducers(&values.reducerX, &values.reducerY, &values.borderX,
                                  &values.borderY, VARIANT_FALSE));
    return values;
}

void PreferencesClient::SetViewReducers(const ViewReducers& values) const
{
    // The engine takes the values by address even when storing, so it gets a copy and the caller's
    // const struct stays as it was. Clamped values are not handed back; call GetViewReducers
    // afterwards to see what was kept.
    ViewReducers stored = values;
    Check(Need(&EngineInterfaces::options)
              .GetSetViewReducers(&stored.reducerX, &stored.reducerY, &stored.borderX,
                                  &stored.borderY, VARIANT_TRUE));
}

int PreferencesClient::ViewsPerInspection(int current) const
{
    // Seeded with the caller's value, so with current at 4 an unanswered read returns 4 rather
    // than 0.
    std::int32_t views = current;
    Check(Need(&EngineInterfaces::board).GetSetViewsPerInspection(&views, VARIANT_FALSE));
    return views;
}

void PreferencesClient::SetViewsPerInspection(int views) const
{
    // A local copy again, since the shared call needs an address; VARIANT_TRUE makes it a write.
    std::int32_t stored = views;
    Check(Need(&EngineInterfaces::board).GetSetViewsPerInspection(&stored, VARIANT_TRUE));
}

PreferencesClient::ScanSave PreferencesClient::IsScanSave() const
{
    VARIANT_BOOL save = VARIANT_FALSE;
    std::int32_t saveType = 0;
    std::int32_t inspections = 0;
    Check(Need(&EngineInterfaces::inspect).IsScanSave(&save, &saveType, &inspections));
    // The braces fill ScanSave by position, so reordering its fields would silently swap saveType
    // and inspections.
    return {save != VARIANT_FALSE, saveType, inspections};
}

void PreferencesClient::SetScanSave(const ScanSave& scans) const
{
    Check(Need(&EngineInterfaces::inspect)
              .SetScanSave(ToEngineBool(scans.save), scans.saveType, scans.inspections));
}

PreferencesClient::FiducialOnce PreferencesClient::InspectFidsOnceOnly() const
{
    VARIANT_BOOL onceOnly = VARIANT_FALSE;
    VARIANT_BOOL inspect = VARIANT_FALSE;
    VARIANT_BOOL enabled = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::inspect).GetInspectFidsOnceOnly(&onceOnly, &inspect, &enabled));
    // Also filled by position. All three are bool, so the compiler would not notice a changed
    // field order in FiducialOnce.
    return {onceOnly != VARIANT_FALSE, inspect != VARIANT_FALSE, enabled != VARIANT_FALSE};
}

void PreferencesClient::SetInspectFidsOnceOnly(bool onceOnly, bool inspect) const
{
    Check(Need(&EngineInterfaces::inspect)
              .SetInspectFidsOnceOnly(ToEngineBool(onceOnly), ToEngineBool(inspect)));
}

void PreferencesClient::SetDisplayByPartNumberStatus(int status) const
{
    Check(Need(&EngineInterfaces::calibration).SetDisplayByPartNumberStatus(status));
}

} // namespace gui
