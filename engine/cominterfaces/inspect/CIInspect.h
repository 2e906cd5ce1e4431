#pragma once
// The IInspect implementation object (interface place 10): so far only the
// GUI's start-up call. Further IInspect methods add their bodies here.

#include "Veskor/IInspectOperations.h"

class CIInspect : public kyv::comobject::IInspectOperations
{
public:
    using IInspectOperations::IInspectOperations;

    // Whether this engine is an off-line station (the cached registry-root test).
    int IsOffline(bool* offline) override;
};
