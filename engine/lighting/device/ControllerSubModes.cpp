// LightingController_IO: ring strings, toggle strings and the sub-modes of
// the current application.

#include "engine/lighting/device/LightingControllerIO.h"

#include "engine/lighting/device/OperationTrace.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/lighting/legacy/LightingModuleInterface.h"
#include "engine/lighting/legacy/UnifiedLightMap.h"
#include "platform/time/Clock.h"

#include <chrono>
#include <cstdint>
#include <cstdio>

using namespace kyv::lighting;

namespace
{

constexpr std::size_t kMostSubModes = 10;
constexpr std::size_t kSubModeNameRoom = 19;
constexpr std::size_t kApplicationNameRoom = 39;
constexpr int kRingValueBits = 8;
// Flags past this position have no bit in a pattern.
constexpr std::size_t kPatternBits = 64;

// Writes lower-case hex, filled with zeros to the least width but never cut: 5 with two digits
// gives "05", 0x1ff gives "1ff". The longest 64-bit value has 16 digits, which fits the buffer.
std::string Hex(std::uint64_t value, int minimumDigits)
{
    char text[24];
    std::snprintf(text, sizeof text, "%0*llx", minimumDigits,
                  static_cast<unsigned long long>(value));
    return text;
}

} // namespace

// Sends both masks as hex with a closing star: ring mask 12 and segment mask 255 give "0cff*".
void LightingController_IO::CreateRingStringAndSendToLightingController(int ringMask,
                                                                        int segmentMask,
                                                                        int /*unused*/)
{
    OperationTrace trace("CreateRingStringAndSendToLightingController", kControllerLqc410);
    // The cast to 32 bits keeps a negative mask at eight digits; widened directly to 64 bits it
    // would fill sixteen.
    const std::string text = Hex(static_cast<std::uint32_t>(ringMask), 2) +
                             Hex(static_cast<std::uint32_t>(segmentMask), 2) + "*";
    // Set while LogLightStatsForLQC410ToFile measures its maps. The string is then neither logged
    // nor sent.
    if (m_bSuppressRingStrings)
        return;
    Log("String sent to LQC410 to toggle lights = " + text);
    SendPacketInformation(text);
}

// Packs the flags into two numbers, the first half of the list as the low part and the second half
// as the high part, and writes the high part first. Flags 1,0,1,0,0,1,0,0 give low 1 + 4 = 5 and
// high 2, so the text is "25". An empty list gives an empty string.
std::string LightingController_IO::CalculateBitPatternToToggleLights(const std::vector<int>& flags)
{
    OperationTrace trace("CalculateBitPatternToToggleLights", kControllerLqc410);
    if (flags.empty())
        return {};
    // An odd count rounds down, so the second half is then the longer one: seven flags split into
    // three and four.
    const std::size_t half = flags.size() / 2;
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    for (std::size_t j = 0; j < flags.size(); ++j)
    {
        if (flags[j] != 1)
            continue;
        const std::size_t bit = j < half ? j : j - half;
        if (bit < kPatternBits)
            (j < half ? low : high) |= std::uint64_t{1} << bit;
    }
    return Hex(high, 1) + Hex(low, 1);
}

// Takes the ring flags by value because it adds one. With seven flags the split would fall after
// the third; the eighth makes it four and four, so all seven rings on give "7f".
void LightingController_IO::CalculateToggleLightStringAndSendToController(
    std::vector<int> ringFlags, const std::vector<int>& segmentFlags)
{
    OperationTrace trace("CalculateToggleLightStringAndSendToController", kControllerLqc410);
    // The lighting screen sends seven ring flags.
    ringFlags.push_back(0);
    std::string segments = CalculateBitPatternToToggleLights(segmentFlags);
    // No segment flags at all means all segments on; flags that are all 0 give "00" and keep them
    // off.
    if (segments.empty())
        segments = "ff";
    const std::string text = CalculateBitPatternToToggleLights(ringFlags) + segments + "*";
    Log("String sent to LQC410 to toggle lights = " + text);
    SendPacketInformation(text);
}

// Adds eight values, lowest bit first: mask 5 gives 1,0,1,0,0,0,0,0. Nothing is cleared, so a
// caller who wants only these eight passes an empty vector.
void LightingController_IO::CalculateRingValuesFromBitString(std::vector<int>& ringValues,
                                                             int ringMask)
{
    for (int bit = 0; bit < kRingValueBits; ++bit)
        ringValues.push_back((ringMask >> bit) & 1);
}

// Fills the list that the two methods below work from; until it has run they find no sub-modes
// unless some are already stored.
void LightingController_IO::InitialiseSubModeInfoFromUnifiedLightMap()
{
    OperationTrace trace("InitialiseSubModeInfoFromUnifiedLightMap", kControllerLqc410);
    UnifiedApplicationEntries entries;
    // The count is kept as returned, while the list below stops at ten records, so the two can
    // differ. ToggleThroughSubModesForCurrentApplicationMode allows for that.
    m_iNumberOfSubModes = lighting_module_interface().copy_application_entries(-1, entries);
    m_aSubModes.clear();
    for (const UnifiedApplicationEntries::Line& line : entries.lines)
    {
        if (m_aSubModes.size() == kMostSubModes)
            break;
        // Names are stored cut to 19 characters, and that cut form is what later comparisons see.
        m_aSubModes.push_back(
            {line.name.substr(0, kSubModeNameRoom), line.ringMask, line.segmentMask, line.level});
    }
    m_sApplicationName = entries.applicationName.substr(0, kApplicationNameRoom);
}

// Switches to the first stored sub-mode and reports its name and ring values.
void LightingController_IO::GetSubModesForCurrentApplicationMode(std::string& subModeName,
                                                                 std::vector<int>& ringValues)
{
    OperationTrace trace("GetSubModesForCurrentApplicationMode", kControllerLqc410);
    if (m_aSubModes.empty())
    {
        // Without sub-modes there is nothing to name or switch.
        subModeName.clear();
        trace.Exit("no sub-modes for the current application");
        return;
    }
    const SubModeRecord& first = m_aSubModes.front();
    subModeName = first.name;
    CalculateRingValuesFromBitString(ringValues, first.ringMask);
    CreateRingStringAndSendToLightingController(first.ringMask, first.segmentMask, 0);
}

// Switches to the sub-mode after currentSubMode and goes back to the first after the last. With
// three records the second leads to index 2 and the third to index 0.
void LightingController_IO::ToggleThroughSubModesForCurrentApplicationMode(
    const std::string& currentSubMode, std::string& newSubMode, std::vector<int>& ringValues)
{
    OperationTrace trace("ToggleThroughSubModesForCurrentApplicationMode", kControllerLqc410);
    if (m_aSubModes.empty())
    {
        newSubMode.clear();
        ringValues.clear();
        trace.Exit("no sub-modes for the current application");
        return;
    }
    // Limited by both the stored list and the reported count, with a negative count taken as 0, so
    // the index stays inside the list.
    const std::size_t count = std::min<std::size_t>(
        m_aSubModes.size(), m_iNumberOfSubModes < 0 ? 0 : m_iNumberOfSubModes);
    std::size_t index = 0;
    // An unknown name leaves index at 0, the first sub-mode. The loop does not stop at a match, so
    // of two equal names the later one decides.
    for (std::size_t k = 0; k < count; ++k)
        if (m_aSubModes[k].name == currentSubMode)
            index = k + 1 == count ? 0 : k + 1;
    const SubModeRecord& next = m_aSubModes[index];
    CalculateRingValuesFromBitString(ringValues, next.ringMask);
    newSubMode = next.name;
    CreateRingStringAndSendToLightingController(next.ringMask, next.segmentMask, 0);
}

// Switches the lights of the current application on or off. The LQC410 is driven by ring strings;
// other controllers only through the light mode.
void LightingController_IO::SetLightingRingsAndLasersForQM(bool on)
{
    OperationTrace trace("SetLightingRingsAndLasersForQM", kLqc410Controller);
    const bool lqc410 = GetLightingControllerType() == m_sLQC410ControllerType;
    if (!on)
    {
        use_unified_primary_lighting = 0;
        set_current_light_mode_number(0);
        if (lqc410)
        {
            kyv::timing::SleepFor(std::chrono::milliseconds(100));
            // Zero masks go out as "0000*".
            CreateRingStringAndSendToLightingController(0, 0, 0);
        }
        return;
    }
    const int application = get_current_application();
    if (!lqc410)
    {
        set_light_mode(application, 0);
        return;
    }
    use_unified_primary_lighting = 1;
    int ringMask = 0;
    // A negative result means that no entry was found. Only the ring mask is wanted, so the other
    // outputs are passed as null.
    if (find_light_mode_entry(application, 0, 0, &ringMask, nullptr, nullptr) < 0)
    {
        // No primary sub-mode in the light map: nothing is switched.
        Log("No primary sub-mode for application " + std::to_string(application), true);
        trace.Exit("no primary sub-mode");
        return;
    }
    // The segment mask is 0, so a ring mask of 12 goes out as "0c00*".
    CreateRingStringAndSendToLightingController(ringMask, 0, 0);
}
