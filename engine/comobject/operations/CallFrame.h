#pragma once
// The request frame in which the generated calls of an interface's operations
// run a body: a method without a body answers nothing (empty); every body runs
// in the fatal-error frame (an exception ends the engine), with the admission
// its method has in the interface definition. `origin` and `line` name the
// method in the definition file for the crash log.

#include "engine/comobject/FatalOnException.h"
#include "engine/comobject/RequestGuard.h"

#include <optional>
#include <utility>

namespace kyv::comobject
{

// A method that takes no request.
template <class Operations, class Body>
std::optional<int> CallWithoutRequest(Operations& object, typename Operations::Method method,
                                      const char* origin, int line, Body&& body)
{
    if (!object.HasBody(method))
        return std::nullopt;
    return RunOrEndEngine(origin, line, std::forward<Body>(body));
}

// An asynchronous method, or one that asks for its admission itself: the
// body is handed the guard, not yet asked (it submits its request object
// with it, or acquires it where its admitted part begins).
template <class Operations, class Body>
std::optional<int> CallWithAdmission(Operations& object, typename Operations::Method method,
                                     const char* origin, int line, Body&& body)
{
    if (!object.HasBody(method))
        return std::nullopt;
    return RunOrEndEngine(origin, line,
                          [&]
                          {
                              CRequestGuard admission = object.AdmissionOf(method);
                              return body(admission);
                          });
}

// A synchronous method: the body runs only when the request is admitted, and
// the slot is given back when it returns. Refused: nothing is done, 0.
template <class Operations, class Body>
std::optional<int> CallAdmitted(Operations& object, typename Operations::Method method,
                                const char* origin, int line, Body&& body)
{
    return CallWithAdmission(object, method, origin, line,
                             [&](CRequestGuard& admission)
                             { return admission.Acquire() ? body() : 0; });
}

} // namespace kyv::comobject
