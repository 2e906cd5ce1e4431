#pragma once
// The engine object the start-up took once the engine let the GUI go on
// (InitialiseKT4), until the GUI releases the engine: the object whose
// interfaces the features' engine clients call. Nothing is taken before the
// start-up has connected, and nothing after the release.

#include "gui/runtime/engine/EngineObject.h"

#include <memory>

namespace gui::EngineSession
{

void Take(std::shared_ptr<EngineObject> object);
void Drop();
// Null while none is taken.
EngineObject* Current();

} // namespace gui::EngineSession
