#pragma once
// The services record of the interface bodies over the engine's own objects
// (its inspection unit, display, dual files, results summary, placement table
// and the older board model's tables); it lives as long as the process, so the
// interface objects may keep it.

#include "engine/cominterfaces/InterfaceServices.h"

const kyv::cominterfaces::InterfaceServices& engine_interface_services();
