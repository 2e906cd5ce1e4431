#pragma once
// The IDatabase implementation object (interface place 8): so far only the
// GUI's start-up call. Further IDatabase methods add their bodies here.

#include "Veskor/IDatabaseOperations.h"

class CIDatabase : public kyv::comobject::IDatabaseOperations
{
public:
    using IDatabaseOperations::IDatabaseOperations;

    // Reads the alternative device types again, as the library load does;
    // until the inspection run answers, nothing is loaded (logged once).
    int LoadAlternativeTypes() override;
};
