#pragma once
// What a feature's engine client builds on. A feature reaches the engine
// through one small client of its own (StartupClient, ...): a method per
// engine call the feature makes, which takes and gives the GUI's own values
// (QString, int, bool) and raises the run-time error of a failing call. The
// client calls the object the start-up took (EngineSession), looked up at
// every call, or an object it is given (an object of the window's own);
// each interface is asked with Need: error 91 while there is no object.

#include "gui/runtime/engine/EngineObject.h"
#include "gui/runtime/engine/EngineSession.h"
#include "gui/runtime/errors/RuntimeError.h"

namespace gui
{

class EngineClient
{
protected:
    EngineClient() = default;
    // The owner keeps the object alive while the client is used.
    explicit EngineClient(const EngineObject& object) : object_(&object) {}

    template <class Interface> Interface& Need(Interface* EngineInterfaces::*member) const
    {
        const EngineObject* object = object_ ? object_ : EngineSession::Current();
        return gui::Need(object ? object->Interfaces().*member : nullptr);
    }

private:
    const EngineObject* object_ = nullptr;
};

} // namespace gui
