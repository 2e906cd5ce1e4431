#pragma once
// Installs an implementation object of one interface at its place of the
// control object: `Implementation` derives from the interface's generated
// operations (`kyv::comobject::IOptionsOperations`, ...), and the methods it
// overrides are the ones it serves; the rest answer "not implemented".

#include "engine/frame/control/InterfaceImplBase.h"

namespace kyv::comobject
{

template <class Implementation> void InstallImplementation()
{
    using Operations = typename Implementation::Operations;
    InstallInterfaceFactory(Operations::kPlace, &Operations::template Make<Implementation>);
}

// The same for an implementation that is handed its collaborators when it is
// built (`Implementation(control, services)`); `services` must outlive the
// place's factory and every object it makes.
template <class Implementation, class Services> void InstallImplementation(Services& services)
{
    using Operations = typename Implementation::Operations;
    InstallInterfaceFactory(Operations::kPlace,
                            [&services](CControl* control) {
                                return Operations::template Make<Implementation>(control, services);
                            });
}

template <class Implementation> void RemoveImplementation()
{
    InstallInterfaceFactory(Implementation::Operations::kPlace, {});
}

} // namespace kyv::comobject
