#pragma once
// The GUI's engine connection to a FakeEngine in the test process: every
// engine object the windows create refers to the fake, and the fake's events
// and console lines go through the connection's event hub, queued for the
// UI thread as the bus's would be.

#include "FakeEngine.h"

#include "gui/runtime/engine/EngineObject.h"

namespace guitest
{

class FakeConnection final : public gui::EngineConnection
{
public:
    // Installs itself as the GUI's connection while it lives.
    explicit FakeConnection(FakeEngine& engine);
    ~FakeConnection() override;

    std::shared_ptr<gui::EngineObject> CreateObject() override;

    // The HRESULT with which the next object cannot be created (S_OK: it can).
    void FailCreation(HRESULT hresult) { creationFailure_ = hresult; }
    int ObjectsCreated() const { return created_; }

private:
    FakeEngine& engine_;
    HRESULT creationFailure_ = S_OK;
    int created_ = 0;
};

} // namespace guitest
