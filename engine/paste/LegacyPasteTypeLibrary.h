#pragma once
// The paste values of a device type read from the older component type
// library (engine/board/legacy/), the one the engine loads. As the older
// measures did, the read makes the type the library's current type.
//
// The raw values come in microns; parameters 123-130 are converted with the
// paste scales (Scales.h). Reads hold the library's lock
// (legacy_type_library_mutex), so inspector threads may call at once.

#include "engine/paste/PasteTypeLibrary.h"

class LegacyPasteTypeLibrary : public PasteTypeLibrary
{
public:
    bool GetPasteValues(const std::string& typeName, bool quarterTurn,
                        PasteTypeValues& out) const override;
};
