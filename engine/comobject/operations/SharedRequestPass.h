#pragma once
// The engine object's one further operation, which no interface reaches: it
// hands a text to the board's implementation object, which takes a shared
// request (admitted in any state), gives it back and ignores the text.

#include <string>

namespace kyv::comobject
{

class SharedRequestPass
{
public:
    virtual ~SharedRequestPass() = default;
    // Whether the shared request was admitted.
    virtual bool PassSharedRequest(const std::string& text) = 0;
};

} // namespace kyv::comobject
