// LightingController_IO: reading the lighting configuration files and the
// values of the current application mode.

#include "engine/lighting/device/LightingControllerIO.h"

#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/utilities/FileUtilities.h"
#include "engine/frame/utilities/SystemUtilities.h"
#include "engine/image/links/OlderImageLinks.h"
#include "engine/lighting/device/OperationTrace.h"
#include "engine/lighting/device/RingSlots.h"
#include "engine/lighting/legacy/LightModes.h"

#include <algorithm>

using namespace kyv::lighting;

namespace
{

// At most this many ring elements of a mode are read.
constexpr std::size_t kMostRingsPerMode = 32;
// The values kept for the calibration log (the oldest go first).

// The element children of `element`, at most kMostRingsPerMode, with their
// attributes.
std::vector<XmlAttributeMap> RingAttributes(const xercesc::DOMElement* element)
{
    std::vector<XmlAttributeMap> rings;
    for (const xercesc::DOMNode* child = element ? element->getFirstChild() : nullptr;
         child && rings.size() < kMostRingsPerMode; child = child->getNextSibling())
    {
        // Line breaks and indentation between elements are text nodes in the DOM. They are stepped
        // over and do not count towards the limit, which is on collected rings.
        if (child->getNodeType() != xercesc::DOMNode::ELEMENT_NODE)
            continue;
        XmlAttributeMap attributes;
        GetXmlAttributes(child, attributes);
        rings.push_back(std::move(attributes));
    }
    return rings;
}

} // namespace

// Maps a position in the caller's list to a slot of the record. On the QM72ii 4 gives 9 - 4 = 5
// and 5 gives 4; other positions stay. The swap is its own inverse, so reading and storing both
// use it and a value comes back at the position it was given.
int LightingController_IO::SlotOfPosition(int position) const
{
    if (IsQM72ii() && (position == 4 || position == 5))
        return 9 - position;
    return position;
}

// Picks the record by the mode name in force at this moment, so a later call can give another
// record. The pointer goes into the vector itself: changes through it are kept, and clearing or
// growing the vector makes it invalid. Null when no record has the name, for example while the
// vector is empty.
ModeLightValues* LightingController_IO::FindRecord(std::vector<ModeLightValues>& records)
{
    const std::string mode = GetApplicationModeName();
    for (ModeLightValues& record : records)
        if (record.name == mode)
            return &record;
    return nullptr;
}

// Must run before ring names are turned into slots, because that lookup takes m_sFileRevision. An
// unreadable file leaves the former revision standing; a readable one whose element is missing or
// empty counts as "Rev1".
void LightingController_IO::GetLightingControllerFileRev()
{
    OperationTrace trace("GetLightingControllerFileRev", kLightingController);
    if (IsQM72ii())
    {
        m_sFileRevision = m_sLQC410FileRevision;
        return;
    }
    XmlDocumentHandle document;
    if (!ParseXmlFile(MakeRootedPath(m_sConfigurationFilename), document) || !document)
        return;
    const std::optional<std::string> revision = FirstElementText(document, "FileRevision");
    m_sFileRevision = revision && !revision->empty() ? *revision : "Rev1";
}

// Outside the QM72ii the file is parsed again on every call, so the answer follows the file rather
// than a stored copy. Empty text means it could not be parsed, whereas a file that parses but
// names no type gives "RU101".
std::string LightingController_IO::GetLightingControllerType()
{
    OperationTrace trace("GetLightingControllerType", kLightingController);
    if (IsQM72ii())
        return m_sLQC410ControllerType;
    XmlDocumentHandle document;
    if (!ParseXmlFile(MakeRootedPath(m_sConfigurationFilename), document) || !document)
        return {};
    const std::optional<std::string> type = FirstElementText(document, "ControllerType");
    return type && !type->empty() ? *type : "RU101";
}

// m_bCalibratingMono overrides the colour setting: in group 2 with colour inspection on, the name
// is "PostColour", but "Post" while that flag is set. The result is the key for both FindRecord
// and the mode element in ReadGreyMeans, so it has to match the names used there.
std::string LightingController_IO::GetApplicationModeName()
{
    OperationTrace trace("GetApplicationModeName", kLightCalibration);
    const bool colour = !m_bCalibratingMono && older_image_services().ColourInspection();
    switch (application_light_group())
    {
    case 0:
        return colour ? "PreColour" : "PreMono";
    case 2:
        return colour ? "PostColour" : "Post";
    default:
        return "PreMono";
    }
}

void LightingController_IO::GetLightingControllerFileAndRingNames(
    std::string& configurationFilename, std::string& targetMeansFilename,
    std::vector<std::string>& ringNames)
{
    OperationTrace trace("GetLightingControllerFileAndRingNames", kLightCalibration);
    // The lighting set-up screen is open.
    use_unified_primary_lighting = 0;
    configurationFilename = IsQM72ii() ? m_sLQC410ValuesFilename : m_sConfigurationFilename;
    targetMeansFilename = m_sTargetMeansFilename;
    ringNames = m_asRingNames;
    GetLightValuesFromFile();
    LogMessage("GetLightingControllerFileAndRingNames", kLightCalibration, LOG_LEVEL_GENERAL,
               LOG_NEITHER, "ConfigurationFilename = %s, TargetMeansFilename = %s",
               m_sConfigurationFilename.c_str(), m_sTargetMeansFilename.c_str());
}

bool LightingController_IO::GetLightValuesFromFile()
{
    OperationTrace trace("GetLightValuesFromFile", kLightCalibration);
    const std::string& path = IsQM72ii() ? m_sLQC410ValuesFilename : m_sConfigurationFilename;
    Log("About to open the light configuration file: " + path);
    if (!PathExists(path))
    {
        Log(path + " doesn't exist!");
        return false;
    }
    GetLightingControllerFileRev();
    XmlDocumentHandle document;
    if (!ParseXmlFile(path, document) || !document)
    {
        // Kept as they were: a broken file changes nothing.
        Log(path + " cannot be read", true);
        return false;
    }
    m_aModeLightValues.clear();
    m_asRingNames.clear();
    // One working record: a ring a later mode does not mention keeps the
    // previous mode's value.
    ModeLightValues working;
    // Each mode in the list gets a record, even one without rings in the file. If the first mode
    // sets a slot to 40 and the second leaves that ring out, the second record holds 40 as well.
    for (const char* mode : kApplicationModeNames)
    {
        // Compares pointers, not text, which works because mode is copied from the same array.
        // Names are gathered from the first mode alone, so the list does not repeat them for each
        // mode.
        const bool firstMode = mode == kApplicationModeNames.front();
        for (const XmlAttributeMap& attributes : RingAttributes(FirstElementByName(document, mode)))
        {
            const auto find = [&](const char* key)
            {
                const auto found = attributes.find(key);
                return found == attributes.end() ? std::string() : found->second;
            };
            const std::string name = find("Name");
            const std::string current = find("Current");
            // With a negative slot the current is not stored, though the name is still listed and
            // logged.
            const int slot = SlotOfRingName(name, m_sFileRevision);
            if (slot >= 0)
                working.slots[slot] = ParseIntOrDefault(current, 0);
            if (firstMode)
                m_asRingNames.push_back(name);
            Log("The lighting value for lighting ring " + name + " = " + current);
        }
        working.name = mode;
        m_aModeLightValues.push_back(working);
    }
    return true;
}

// Serves both grey-mean files, which differ in path, attribute and log wording. Values are
// appended in the order of the ring elements, without any mapping to slots. True means the file
// was parsed, even if the mode has no rings and nothing was added.
bool LightingController_IO::ReadGreyMeans(const std::string& path, const char* intro,
                                          const char* valueAttribute, const char* lineIntro,
                                          std::vector<int>& values)
{
    Log(intro + path);
    if (!PathExists(path))
    {
        Log(path + " doesn't exist!");
        return false;
    }
    XmlDocumentHandle document;
    if (!ParseXmlFile(path, document) || !document)
    {
        Log(path + " cannot be read", true);
        return false;
    }
    for (XmlAttributeMap& attributes :
         RingAttributes(FirstElementByName(document, GetApplicationModeName())))
    {
        const std::string& text = attributes[valueAttribute];
        values.push_back(ParseIntOrDefault(text, 0));
        Log(lineIntro + attributes["Name"] + " = " + text);
    }
    return true;
}

bool LightingController_IO::GetTargetGreyMeansFromFile(std::vector<int>& targets)
{
    OperationTrace trace("GetTargetGreyMeansFromFile", kLightCalibration);
    return ReadGreyMeans(m_sTargetMeansFilename,
                         "About to open the target means file: ", "TargetGreyMean",
                         "The lighting value for lighting ring ", targets);
}

bool LightingController_IO::GetCalibratedValuesFromFile(std::vector<int>& values)
{
    OperationTrace trace("GetCalibratedValuesFromFile", kLightCalibration);
    return ReadGreyMeans(m_sCalibratedFilename,
                         "About to open the calibrated file: ", "AchievedGreyTarget",
                         "The Calibrated lighting value for lighting ring ", values);
}

// Appends the stored currents of the present mode by position, so on the QM72ii the fifth value
// comes from slot 5 and the sixth from slot 4. Nothing is added when the mode has no record.
bool LightingController_IO::GetLightingControllerValues(std::vector<int>& values)
{
    OperationTrace trace("GetLightingControllerValues", kLightCalibration);
    const ModeLightValues* record = FindRecord(m_aModeLightValues);
    if (!record)
        return false;
    // The calibration log reads the first eight currents only: later
    // calls add nothing, so the list does not grow with every call.
    const bool keepCurrents = m_aiCurrentsBeforeCalibration.empty();
    for (int position = 0; position < ModeLightValues::kSlots; ++position)
    {
        const int value = record->slots[SlotOfPosition(position)];
        values.push_back(value);
        // The flag was taken before the loop; testing the list for emptiness here would stop after
        // the first value.
        if (keepCurrents)
            m_aiCurrentsBeforeCalibration.push_back(value);
    }
    return true;
}

// Changes only the record in memory; WriteToConfigFile calls it first and then writes the file.
// Currents go through SlotOfPosition, while calibration results are stored by slot exactly in the
// order given.
bool LightingController_IO::SetLightingValues(const std::vector<int>& values, int calibrated)
{
    OperationTrace trace("SetLightingValues", kLightCalibration);
    ModeLightValues* record =
        FindRecord(calibrated == 0 ? m_aModeLightValues : m_aModeCalibrationResults);
    if (!record)
        return false;
    // The lighting window hands over its seven rings; the eighth slot of the
    // currents keeps its value then. Fewer than seven values store nothing.
    constexpr std::size_t kWindowRings = 7;
    if (values.size() < kWindowRings)
    {
        trace.Exit("fewer values than rings");
        return false;
    }
    if (calibrated == 0)
    {
        const int given = static_cast<int>(
            std::min(values.size(), static_cast<std::size_t>(ModeLightValues::kSlots)));
        for (int position = 0; position < given; ++position)
            record->slots[SlotOfPosition(position)] = values[position];
    }
    else
    {
        for (int slot = 0; slot < 7; ++slot)
            record->slots[slot] = values[slot];
        record->slots[7] = 0;
    }
    return true;
}

// The values come from the records held in memory, including changes made by SetLightingValues,
// not from a fresh read of the file. They are appended, so a caller wanting only these passes an
// empty vector.
void LightingController_IO::ResetLightingValues(std::vector<int>& values)
{
    OperationTrace trace("ResetLightingValues", kLightCalibration);
    if (GetLightingControllerValues(values))
        Log("The lighting values have been retrieved from file successfully");
    else
        Log("Problems have occurred when attempting to retrieve lighting values from file");
}
