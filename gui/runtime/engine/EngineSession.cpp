/*
 * Keeps one shared reference to an engine object in a function-local static, until Drop releases
 * it or another Take replaces it.
 */
#include "gui/runtime/engine/EngineSession.h"

namespace gui::EngineSession
{

namespace
{

std::shared_ptr<EngineObject>& Taken()
{
    static std::shared_ptr<EngineObject> object;
    return object;
}

} // namespace

void Take(std::shared_ptr<EngineObject> object)
{
    Taken() = std::move(object);
}

void Drop()
{
    Taken().reset();
}

EngineObject* Current()
{
    return Taken().get();
}

} // namespace gui::EngineSession
