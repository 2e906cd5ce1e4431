// LightingController_IO: writing the lighting configuration file and the
// calibrated-values file.

#include "engine/lighting/device/LightingControllerIO.h"

#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/utilities/FileUtilities.h"
#include "engine/frame/utilities/SystemUtilities.h"
#include "engine/lighting/device/OperationTrace.h"
#include "engine/lighting/device/RingSlots.h"
#include "engine/lighting/legacy/LightModes.h"

using namespace kyv::lighting;

namespace
{

constexpr const char* kWrittenRoot = "LightingValues";
constexpr const char* kBackupCalibratedFile = "data\\BackupCalibratedLightingValues.xml";

// Either text may be empty and its element is then left out; on reading, a missing revision counts
// as "Rev1" and a missing type as "RU101".
void AppendHeader(const XmlDocumentHandle& document, const std::string& revision,
                  const std::string& type)
{
    xercesc::DOMElement* header = AppendXmlElement(document, "LightingControllerHeader", {}, {});
    if (!revision.empty())
        CreateTextElement(document, header, "FileRevision", revision);
    if (!type.empty())
        CreateTextElement(document, header, "ControllerType", type);
}

// The two lists pair up by index: with "Current" and 40 the ring carries its Name and a Current of
// "40". The attribute names must be those the reading side looks up.
void AppendRing(const XmlDocumentHandle& document, xercesc::DOMElement* mode,
                const std::string& element, const std::string& name, const char* valueAttribute,
                int value)
{
    xercesc::DOMElement* ring = CreateTextElement(document, mode, element, "");
    SetXmlAttributes(ring, {"Name", valueAttribute}, {name, IntToString(value)});
}

} // namespace

void LightingController_IO::WriteToConfigFile(const std::vector<int>& values, int calibrated,
                                              int write)
{
    OperationTrace trace("WriteToConfigFile", kLightCalibration);
    // Only the low byte of write counts: 0x101 goes on, while 0x100 and 2 return here.
    if ((write & 0xFF) != 1)
        return;
    // The file step follows even if storing failed, and then works from the records as they stood.
    // The closing message reports the storing alone; a failed write is logged by the functions
    // that write.
    const bool stored = SetLightingValues(values, calibrated);
    if (calibrated != 0)
    {
        CreateCalibratedConfigFile();
    }
    else
    {
        // Raised just for this one call, because CreateLightingConfigFile tests it before logging
        // the currents.
        m_bLogCurrentsOnSave = true;
        CreateLightingConfigFile();
        m_bLogCurrentsOnSave = false;
        // The saved number has to be handed back before the next line sets it to zero.
        set_current_light_mode_number(m_iSavedLightMode);
        m_iSavedLightMode = 0;
        m_bLightModeSaved = false;
    }
    Log(stored ? "The lighting values have been written out to the config file"
               : "Problems have occurred when writing the lighting values to file");
}

void LightingController_IO::CreateLightingConfigFile()
{
    OperationTrace trace("CreateLightingConfigFile", kLightCalibration);
    if (m_bLogCurrentsOnSave)
        LogCalibratedCurrentsToFile();
    const bool qm72ii = IsQM72ii();
    const std::string& path = qm72ii ? m_sLQC410ValuesFilename : m_sConfigurationFilename;
    // Before any values were read the file would be written without its
    // modes: what it holds is kept.
    if (m_aModeLightValues.empty())
    {
        Log(path + " is kept: no lighting values have been read", true);
        return;
    }
    // What the file says of its revision and controller stays in it: without
    // them an "LQC410" file would read back as an older controller's. (The
    // file is replaced whole, never removed first.)
    std::optional<std::string> revision;
    std::optional<std::string> type;
    // The QM72ii takes both texts from members. Otherwise they must be fetched from the old file
    // before the write replaces it; if it cannot be parsed, both stay unset.
    if (!qm72ii)
    {
        XmlDocumentHandle previous;
        if (ParseXmlFile(path, previous) && previous)
        {
            revision = FirstElementText(previous, "FileRevision");
            type = FirstElementText(previous, "ControllerType");
        }
    }
    XmlDocumentHandle document = CreateBareXmlDocument("LightingController");
    if (!document)
        return;
    if (qm72ii)
    {
        AppendHeader(document, m_sLQC410FileRevision, m_sLQC410ControllerType);
        CreateRev1COSFile(document, path);
        return;
    }
    // One text is enough for a header: with "Rev2" and no type it holds FileRevision alone. With
    // neither, no header is added.
    if ((revision && !revision->empty()) || (type && !type->empty()))
        AppendHeader(document, revision.value_or(""), type.value_or(""));
    CreateRev2File(document, path);
}

// Rings share one element name here and are told apart by their Name attribute. Slot 7 is zeroed
// only in the output: a stored 25 stays 25 in the record.
void LightingController_IO::CreateRev1COSFile(const XmlDocumentHandle& document,
                                              const std::string& path)
{
    OperationTrace trace("CreateRev1COSFile", kLightCalibration);
    for (const ModeLightValues& record : m_aModeLightValues)
    {
        xercesc::DOMElement* mode = AppendXmlElement(document, record.name, {}, {});
        for (const RingOfFile& ring : kRev1COSRings)
            // The "30" ring is always written as 0.
            AppendRing(document, mode, "LightingRing", ring.name, "Current",
                       ring.slot == 7 ? 0 : record.slots[ring.slot]);
    }
    if (!WriteXmlFile(document, path, kWrittenRoot))
        Log(path + " cannot be written", true);
}

void LightingController_IO::CreateRev2File(const XmlDocumentHandle& document,
                                           const std::string& path)
{
    OperationTrace trace("CreateRev2File", kLightCalibration);
    for (ModeLightValues& record : m_aModeLightValues)
    {
        // The loop takes its records by non-const reference because this correction also changes
        // the value in memory: a -1 becomes 0 both there and in the file.
        if (record.slots[7] < 0)
            record.slots[7] = 0;
        xercesc::DOMElement* mode = AppendXmlElement(document, record.name, {}, {});
        // Slot 0 becomes "LightingRing1". The number matters only to the element name, as
        // GetLightValuesFromFile goes by the Name attribute.
        for (int slot = 0; slot < ModeLightValues::kSlots; ++slot)
            AppendRing(document, mode, "LightingRing" + std::to_string(slot + 1),
                       kRev2RingNames[slot], "Current", record.slots[slot]);
    }
    if (!WriteXmlFile(document, path, kWrittenRoot))
        Log(path + " cannot be written", true);
}

void LightingController_IO::CreateCalibratedConfigFile()
{
    OperationTrace trace("CreateCalibratedConfigFile", kLightCalibration);
    // The copy has to come before the write below, which puts the new results under the same path.
    if (PathExists(m_sCalibratedFilename))
        CopyOneFile(m_sCalibratedFilename, kBackupCalibratedFile, false);
    XmlDocumentHandle document = CreateBareXmlDocument("LightingController");
    if (!document)
        return;
    if (IsQM72ii())
        AppendHeader(document, m_sLQC410FileRevision, m_sLQC410ControllerType);
    // The ring list follows the controller type, not the machine alone. On the QM72ii the type is
    // this very member, so the test holds; elsewhere the configuration file decides, and one
    // naming that type gets the same rings.
    const bool lqc410 = GetLightingControllerType() == m_sLQC410ControllerType;
    const auto& rings = lqc410 ? kCalibratedLqc410Rings : kCalibratedOlderRings;
    for (const ModeLightValues& record : m_aModeCalibrationResults)
    {
        xercesc::DOMElement* mode = AppendXmlElement(document, record.name, {}, {});
        // The order of this list becomes the order in the file, and ReadGreyMeans hands the values
        // back in that order rather than by slot.
        for (const RingOfFile& ring : rings)
            AppendRing(document, mode, "LightingRing", ring.name, "AchievedGreyTarget",
                       record.slots[ring.slot]);
    }
    if (!WriteXmlFile(document, m_sCalibratedFilename, kWrittenRoot))
        Log(m_sCalibratedFilename + " cannot be written", true);
}
