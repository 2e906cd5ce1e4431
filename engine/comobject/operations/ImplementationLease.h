#pragma once
// The implementation object at one of the control object's places, held for
// the length of one forwarded call: the engine object cannot drop it (its
// release waits for the lease) while a forwarder uses it. And the one step
// every generated forwarder takes over it.

#include "engine/frame/control/InterfaceImplBase.h"
#include "platform/com/HResult.h"

#include <mutex>
#include <shared_mutex>
#include <type_traits>
#include <utility>

namespace kyv::comobject
{

class ImplementationLease
{
public:
    // No object.
    ImplementationLease() = default;
    ImplementationLease(std::shared_lock<std::shared_mutex> lock, CInterfaceImplBase* object)
        : lock_(std::move(lock)), object_(object)
    {
    }

    // The object as the operations of one interface; null when there is no
    // object, or it does not serve them.
    template <class Operations> Operations* As() const
    {
        return dynamic_cast<Operations*>(object_);
    }
    // Lets go of the object before the lease goes.
    void End()
    {
        object_ = nullptr;
        if (lock_.owns_lock())
            lock_.unlock();
    }

private:
    std::shared_lock<std::shared_mutex> lock_;
    CInterfaceImplBase* object_ = nullptr;
};

// Runs `call` on the leased object when it gives `method` a body and answers
// S_OK, or what `call` answers when it answers an HRESULT of its own;
// otherwise lets the object go and answers `refuse()`.
template <class Operations, class Refuse, class Call>
HRESULT Forward(ImplementationLease lease, typename Operations::Method method, Refuse&& refuse,
                Call&& call)
{
    if (Operations* object = lease.As<Operations>(); object && object->HasBody(method))
    {
        if constexpr (std::is_void_v<std::invoke_result_t<Call&, Operations&>>)
        {
            call(*object);
            return S_OK;
        }
        else
        {
            return call(*object);
        }
    }
    lease.End();
    return refuse();
}

} // namespace kyv::comobject
