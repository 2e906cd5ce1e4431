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

template <class Implementation> void RemoveImplementation()
{
    InstallInterfaceFactory(Implementation::Operations::kPlace, {});
}

} // namespace kyv::comobject
