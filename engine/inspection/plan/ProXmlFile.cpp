/*
 * Supplies the text of a new per-board settings file and edits existing ones through the Xerces
 * DOM. Both editing functions take the same path: parse the file, change the tree in memory, then
 * write the whole document back. Nothing is cached between calls, so several additions in a row
 * each read and rewrite the file, and each sees what the previous one wrote. A failed parse or
 * write is logged here and comes back as false.
 */
#include "engine/inspection/plan/ProXmlFile.h"

#include "engine/acquisition/UnitLog.h"
#include "engine/frame/xml/XmlDocument.h"
#include "engine/frame/xml/XmlLibrary.h"
#include "engine/inspection/plan/PlanGeneratorInternals.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <system_error>

namespace
{

constexpr const char* kStem = kPlanGeneratorStem;

// A file made from these lines has no ZAxisProfiling group, so the reader adds one the first time
// it reads a fresh default file. Values that are absent here, such as StaticOverlap or
// ProfileGuardBias, come from the reader's own fallbacks. A fallback can differ from the text
// here: ScanSpeed is 105000 in a default file, but 100000 when the element is missing.
const char* const kDefaultLines[] = {
    "<Config>",
    "\t<Active edit=\"true\">false</Active>",
    "\t<Points edit=\"true\" min=\"2\">3</Points>",
    "\t<AnchorYStartOffset edit=\"true\">0</AnchorYStartOffset>",
    "\t<AnchorXStartOffset edit=\"true\">0</AnchorXStartOffset>",
    "\t<InspectionSampling visible=\"true\">",
    "\t\t<Active edit=\"true\">false</Active>",
    "\t\t<SampleEveryN edit=\"true\" min=\"2\">2</SampleEveryN>",
    "\t</InspectionSampling>",
    "\t<SaveProfilePoints edit=\"true\">false</SaveProfilePoints>",
    "\t<SaveProfileImages edit=\"true\">false</SaveProfileImages>",
    "\t<VaribleScanY edit=\"true\">false</VaribleScanY>",
    "\t<SaveAcquisitionPlan visible=\"false\">false</SaveAcquisitionPlan>",
    "\t<ScanResolution visible=\"false\">20</ScanResolution>",
    "\t<ScanSpeed visible=\"false\">105000</ScanSpeed>",
    "\t<PlanOptimisation visible=\"false\">false</PlanOptimisation>",
    "\t<SpeedCalcOptions visible=\"true\">",
    "\t\t<AlterResForSpeed visible=\"false\">false</AlterResForSpeed>",
    "\t\t<AlterWOIForSpeed visible=\"false\">false</AlterWOIForSpeed>",
    "\t</SpeedCalcOptions>",
    "\t<NominalLineMeanModeDiff visible=\"false\">300</NominalLineMeanModeDiff>",
    "\t<RefFromPAD visible=\"false\">false</RefFromPAD>",
    "\t<RefPlaneEnabled visible=\"false\">false</RefPlaneEnabled>",
    "\t<RefThreshold visible=\"false\">10</RefThreshold>",
    "\t<AutoAssignToPartNumAlg edit=\"true\">true</AutoAssignToPartNumAlg>",
    "\t<ScanSampling visible=\"true\">",
    "\t\t<Active edit=\"true\">false</Active>",
    "\t\t<SwapEveryN edit=\"true\" min=\"1\">1</SwapEveryN>",
    "\t\t<NumScansToOmit edit=\"true\" min=\"1\">1</NumScansToOmit>",
    "\t\t<AutoAdjustProfilePointsInX edit=\"true\">true</AutoAdjustProfilePointsInX>",
    "\t</ScanSampling>",
    "\t<ImageRectification visible=\"true\">",
    "\t\t<UseGlobalCamViewParameter visible=\"true\">true</UseGlobalCamViewParameter>",
    "\t\t<UseCameraViewRepresentation visible=\"true\">true</UseCameraViewRepresentation>",
    "\t\t<ApplyCamViewToROI visible=\"true\">true</ApplyCamViewToROI>",
    "\t</ImageRectification>",
    "\t<CameraAlg visible=\"true\">",
    "\t\t<IntegrationTime2D visible=\"false\">13000</IntegrationTime2D>",
    "\t\t<IntegrationTime3D visible=\"false\">45</IntegrationTime3D>",
    "\t\t<AlgThreshold visible=\"false\">15</AlgThreshold>",
    "\t\t<AlgThresholdUpper visible=\"false\">120</AlgThresholdUpper>",
    "\t\t<AlgThresholdDark visible=\"false\">2</AlgThresholdDark>",
    "\t\t<MaxCountXB visible=\"false\">20</MaxCountXB>",
    "\t\t<MinCountXB visible=\"false\">2</MinCountXB>",
    "\t\t<MaxCountXHigh visible=\"false\">12</MaxCountXHigh>",
    "\t\t<MinCountXHigh visible=\"false\">2</MinCountXHigh>",
    "\t\t<MinNonZeroResults visible=\"false\">5</MinNonZeroResults>",
    "\t\t<MaxPixelTransitions visible=\"false\">12</MaxPixelTransitions>",
    "\t\t<IgnoreRestOfColumn visible=\"false\">1</IgnoreRestOfColumn>",
    "\t\t<CentreThresholdCorrection visible=\"false\">0</CentreThresholdCorrection>",
    "\t</CameraAlg>",
    "\t<AlgThreshold visible=\"false\">15</AlgThreshold>",
    "</Config>",
};

// The file parsed; null (logged) when it cannot be.
XmlDocumentHandle ParseProXml(const std::string& path)
{
    XmlDocumentHandle document;
    // A document without a root element counts as a failed parse, because the callers use
    // getDocumentElement() without checking it.
    if (!ParseXmlFile(path, document) || !document || !document->getDocumentElement())
    {
        UnitLogError(kStem, "Could not parse " + path + ": the settings groups are not added");
        return nullptr;
    }
    return document;
}

bool WriteBack(const XmlDocumentHandle& document, const std::string& path)
{
    if (WriteXmlFile(document, path, "Config"))
        return true;
    UnitLogError(kStem, "Could not write " + path);
    return false;
}

// The element's text; empty when it has none.
std::string ElementText(const xercesc::DOMNode* element)
{
    // Only the first child is looked at. An element whose first child is another element also
    // counts as empty, since element nodes have no node value; a text of blanks does not.
    const xercesc::DOMNode* child = element->getFirstChild();
    return child != nullptr && child->getNodeValue() != nullptr
               ? DomStringToString(child->getNodeValue())
               : std::string();
}

} // namespace

const std::string& DefaultProXmlText()
{
    // Joined once, on the first call, and kept for the life of the program, so the returned
    // reference stays valid. Each line, the last one included, ends in a bare line feed.
    static const std::string text = []
    {
        std::string joined;
        for (const char* line : kDefaultLines)
        {
            joined += line;
            joined += '\n';
        }
        return joined;
    }();
    return text;
}

bool WriteDefaultProXmlFile(const std::string& path)
{
    std::error_code error;
    // The error code is dropped; callers learn only whether the write succeeded.
    return kyv::files::WriteFileAtomic(kyv::paths::ToNative(path), DefaultProXmlText(), error);
}

bool AddProXmlGroup(const std::string& path, const std::string& group, const ProXmlValues& values)
{
    XmlDocumentHandle document = ParseProXml(path);
    if (!document)
        return false;
    xercesc::DOMElement* root = document->getDocumentElement();
    // The group starts with empty text and then receives its values as children, in the order
    // given. There is no look-up first: calling this for a group that is already there appends a
    // second one of the same name, so the caller must know that it is missing.
    xercesc::DOMElement* added = CreateTextElement(document, root, group, "");
    for (const auto& [name, value] : values)
        CreateTextElement(document, added, name, value);
    return WriteBack(document, path);
}

bool CompleteProXmlGroup(const std::string& path, const std::string& group,
                         const ProXmlValues& values)
{
    XmlDocumentHandle document = ParseProXml(path);
    if (!document)
        return false;
    xercesc::DOMNode* element = FindChildElement(document->getDocumentElement(), group);
    if (element == nullptr)
        return false;
    // Values that already have text are left alone, whatever they say. With ZProfileWeight at 50
    // and UsePlanDirection missing, only UsePlanDirection is added and the 50 stays.
    for (const auto& [name, value] : values)
    {
        xercesc::DOMNode* child = FindChildElement(element, name);
        if (child == nullptr)
        {
            CreateTextElement(document, element, name, value);
        }
        else if (ElementText(child).empty())
        {
            // An element can count as empty and still have child nodes, so they are all removed
            // before the text is set. removeChild only unlinks a node and hands it back; release()
            // then frees it.
            while (child->getFirstChild() != nullptr)
                child->removeChild(child->getFirstChild())->release();
            // The new text node belongs to the document, so it needs no release here.
            child->appendChild(document->createTextNode(NarrowToXmlString(value).c_str()));
        }
    }
    return WriteBack(document, path);
}

std::string BoardHeightCalibrationFileName(const std::string& base, const std::string& board,
                                           int scaleIndex, const std::string& scale)
{
    return base + board + (scaleIndex == 0 ? std::string() : std::to_string(scaleIndex)) + "@" +
           scale + ".txt";
}
