#pragma once
// A request context in the calling thread's slot for a scope, so that the
// older code reads the call's argument and name instead of prompting; the
// context before comes back at the end.

#include "engine/frame/control/RequestContext.h"

#include <algorithm>
#include <string>

namespace kyv::cominterfaces
{

class ScopedRequestContext
{
public:
    explicit ScopedRequestContext(int argument, const std::string& text0 = {})
        : previous_(GetThreadRequestContext())
    {
        context_.argument = argument;
        text0.copy(context_.text0, std::min(text0.size(), RequestContext::kTextSize - 1));
        SetThreadRequestContext(&context_);
    }
    ~ScopedRequestContext() { SetThreadRequestContext(previous_); }
    ScopedRequestContext(const ScopedRequestContext&) = delete;
    ScopedRequestContext& operator=(const ScopedRequestContext&) = delete;

private:
    RequestContext context_;
    const RequestContext* previous_;
};

} // namespace kyv::cominterfaces
