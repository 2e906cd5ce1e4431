/*
 * Turns the event configuration into a tree in memory and runs the actions of an event when it is
 * raised. Load fills the list of events and the mask of active ones; ProcessEvent checks the mask
 * and walks the first matching entry. From there RunActions and RunAction reach a script or
 * message box, whose outcome leads through RunResponse back to RunActions, so branches nest. A 1
 * from an AbortInspection travels back up through these calls as the result. Load must have
 * finished before events are raised, since the list has no lock.
 */
#include "engine/results/events/EventActions.h"

#include "engine/frame/log/FileLog.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/frame/xml/XmlDocument.h"
#include "engine/results/events/EventConfigElement.h"

#include <array>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNodeList.hpp>

namespace
{

struct EventName
{
    const char* name;
    int bit;
};

// Each bit is a separate power of two, so the active events fit in one integer mask. Names are
// compared exactly, case included.
constexpr std::array<EventName, 13> kEventNames{{
    {"BarcodePass", 1},
    {"BarcodeFail", 2},
    {"InspectionStarted", 4},
    {"EnteredActionOnFailure", 8},
    {"InspectionFinished", 16},
    {"BoardPass", 32},
    {"BoardFail", 64},
    {"StartUp", 128},
    {"ShutDown", 256},
    {"BarcodeRead", 512},
    {"ReceivedGoodBarcode", 1024},
    {"ReceivedBadBarcode", 2048},
    {"VbActive", 4096},
}};

constexpr std::uint64_t kEventLogLimit = 100000;

} // namespace

CEventActions::CEventActions(std::shared_ptr<EventActionServices> services)
    : services_(services ? std::move(services) : std::make_shared<EngineEventActionServices>())
{
}

// Defined here, where CFileLog is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete it.
CEventActions::~CEventActions() = default;

int CEventActions::EventBitFromName(const std::string& name)
{
    for (const EventName& event : kEventNames)
        if (name == event.name)
        {
            // Load relies on this side effect: looking up a known name is what switches the event
            // on.
            activeEvents_ |= event.bit;
            return event.bit;
        }
    return 0;
}

std::string CEventActions::EventNameFromBit(int bit)
{
    for (const EventName& event : kEventNames)
        if (bit == event.bit)
            return event.name;
    return {};
}

bool CEventActions::Load(CControl* control, const std::string& fileName, bool logging,
                         const std::string& logFileName)
{
    control_ = control;
    logging_ = logging;
    logFileName_ = logFileName;
    if (logging_)
    {
        log_ = std::make_unique<CFileLog>();
        log_->Open(logFileName_, kEventLogLimit, false);
    }
    // Declared before the document handle so that it is destroyed after it.
    const XmlLibraryUse xml;
    if (!xml.IsReady())
        return false;
    Log("About to open config file: " + fileName);
    XmlDocumentHandle document;
    if (!ParseXmlFile(fileName, document))
    {
        Log(fileName + " doesn't exist");
        return true;
    }
    // A file that does not parse was logged by the reader; no event is on.
    if (!document)
        return true;
    // This finds Event elements at any depth, in document order.
    const xercesc::DOMNodeList* elements =
        document->getElementsByTagName(NarrowToXmlString("Event").c_str());
    for (XMLSize_t i = 0; elements != nullptr && i < elements->getLength(); ++i)
    {
        const auto* element = static_cast<const xercesc::DOMElement*>(elements->item(i));
        const std::string name =
            DomStringToString(element->getAttribute(NarrowToXmlString("name").c_str()));
        const int bit = EventBitFromName(name);
        if (bit != 0)
            Log("Event " + name + " is active");
        // An unknown name is stored with bit 0, which ProcessEvent turns away, so its actions do
        // not run.
        events_.emplace_back(bit, CopyEventConfigElement(*element));
    }
    return true;
}

int CEventActions::ProcessEvent(int bit)
{
    // Zero needs its own test, because it would pass the mask comparison.
    if (bit == 0 || (activeEvents_.load() & bit) != bit)
        return 0;
    const std::string name = EventNameFromBit(bit);
    Log("About to process " + name);
    int result = 0;
    for (const auto& [eventBit, element] : events_)
        if (eventBit == bit)
        {
            result = RunActions(element);
            break;
        }
    Log("Finished processing " + name);
    return result;
}

// Runs every Action child in order, even after one has given 1; the OR keeps that 1 in the result.
int CEventActions::RunActions(const EventConfigElement& parent) const
{
    int result = 0;
    for (const EventConfigElement& child : parent.children)
        if (child.name == "Action")
            result |= RunAction(child);
    return result;
}

// The first child with a known name decides the action; those after it are ignored and unknown
// ones before it are skipped.
int CEventActions::RunAction(const EventConfigElement& action) const
{
    for (const EventConfigElement& child : action.children)
    {
        if (child.name == "Script")
            return RunScript(child);
        if (child.name == "MessageBox")
            return RunMessageBox(child);
        if (child.name == "AbortInspection")
            return 1;
    }
    return 0;
}

// Takes the first Response of that name. Without a match nothing runs and the result is 0.
int CEventActions::RunResponse(const EventConfigElement& owner, const std::string& name) const
{
    for (const EventConfigElement& child : owner.children)
        if (child.name == "Response" && child.Attribute("name") == name)
            return RunActions(child);
    return 0;
}

void CEventActions::Log(const std::string& line) const
{
    if (logging_ && log_)
        log_->Write(line, false);
}

int send_engine_event(int bit)
{
    // The local shared pointer keeps the processor alive until ProcessEvent returns.
    const std::shared_ptr<CEventProcessor> processor = SharedEventProcessor();
    return processor ? processor->ProcessEvent(bit) : 0;
}
