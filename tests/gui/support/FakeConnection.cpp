/*
 * Connects the GUI to one fake engine for as long as the object lives. The constructor directs the
 * fake's events and console lines to the hub and then installs the connection; the destructor
 * undoes this.
 */
#include "FakeConnection.h"

#include "gui/runtime/errors/RuntimeError.h"

namespace guitest
{

FakeConnection::FakeConnection(FakeEngine& engine) : engine_(engine)
{
    engine_.SetEventTarget(&Hub().Incoming());
    gui::EventHub* hub = &Hub();
    // The lambda holds a plain pointer to the hub, so the destructor has to clear this target
    // before the hub goes.
    engine_.SetConsoleTarget([hub](const QString& line) { hub->IncomingConsoleLine(line); });
    gui::SetEngineConnection(this);
}

FakeConnection::~FakeConnection()
{
    gui::SetEngineConnection(nullptr);
    engine_.SetEventTarget(nullptr);
    engine_.SetConsoleTarget({});
}

std::shared_ptr<gui::EngineObject> FakeConnection::CreateObject()
{
    // The failure stays in force until FailCreation is called with a success code, and failed
    // attempts are not counted.
    if (FAILED(creationFailure_))
        throw gui::EngineError(creationFailure_);
    ++created_;
    // Every interface points to the same fake, so calls made through different objects end up in
    // one engine.
    gui::EngineInterfaces interfaces{.kt4 = &engine_,
                                     .board = &engine_,
                                     .actionOnFailure = &engine_,
                                     .view = &engine_,
                                     .display = &engine_,
                                     .fiducial = &engine_,
                                     .stage = &engine_,
                                     .database = &engine_,
                                     .options = &engine_,
                                     .inspect = &engine_,
                                     .calibration = &engine_,
                                     .algorithm = &engine_,
                                     .colour = &engine_,
                                     .images = &engine_,
                                     .cad = &engine_,
                                     .lightingController = &engine_};
    return MakeObject(interfaces, nullptr);
}

} // namespace guitest
