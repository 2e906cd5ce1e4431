#pragma once
// The engine's event actions: a customer's configuration file attaches
// actions to thirteen machine events (run a program, ask or tell the
// operator, abort the inspection), with branches on the program's exit code
// or the operator's answer to any depth.
//
// The configuration is read once; its elements are copied into a tree of
// our own, so that events raised on several threads at once (the barcode
// reader, the inspection worker, bus threads, the frame) share only
// read-only data and the log, which has a lock of its own.

#include "engine/frame/startup/EventProcessor.h"
#include "engine/results/events/EventActionServices.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CControl;
class CFileLog;

// One element of the configuration: its name, attributes, the value of its
// first child node (the text of a Literal, Ascii or Special) and its child
// elements.
struct EventConfigElement
{
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string firstChildValue;
    std::vector<EventConfigElement> children;

    // "" when absent.
    std::string Attribute(const std::string& attribute) const;
    // The first child element of that name; null when none.
    const EventConfigElement* FirstChild(const std::string& childName) const;
};

// The text of a Message (shown, logged) and, for a Script, its argument
// list.
struct EventMessage
{
    std::string text;
    std::vector<std::string> arguments;
};

class CEventActions : public CEventProcessor
{
public:
    // Without services the engine's own are used.
    explicit CEventActions(std::shared_ptr<EventActionServices> services = nullptr);
    ~CEventActions() override;
    CEventActions(const CEventActions&) = delete;
    CEventActions& operator=(const CEventActions&) = delete;

    // Reads the configuration (a Windows-style path). False only when the
    // XML library cannot be started; a missing file leaves every event off.
    // Called once, before any event is processed.
    bool Load(CControl* control, const std::string& fileName, bool logging,
              const std::string& logFileName);
    // 0 for an event that is not configured; otherwise the OR of the
    // results of the first configured Event of that name.
    int ProcessEvent(int bit) override;

    // The bit of an event name (0 outside the table); activates the event.
    int EventBitFromName(const std::string& name);
    // "" for a bit outside the table.
    static std::string EventNameFromBit(int bit);

private:
    int RunActions(const EventConfigElement& parent) const;
    int RunAction(const EventConfigElement& action) const;
    int RunScript(const EventConfigElement& script) const;
    int RunMessageBox(const EventConfigElement& box) const;
    int RunResponse(const EventConfigElement& owner, const std::string& name) const;
    EventMessage BuildMessage(const EventConfigElement& owner) const;
    void Log(const std::string& line) const;

    bool logging_ = false;
    std::string logFileName_;
    std::atomic<int> activeEvents_{0};
    std::vector<std::pair<int, EventConfigElement>> events_;
    CControl* control_ = nullptr;
    std::unique_ptr<CFileLog> log_;
    std::shared_ptr<EventActionServices> services_;
};

// The engine's configurable machine events; each answers the processor's
// result (0 while there is none).
int send_engine_event(int bit);
