#pragma once
// The inspection-unit configuration file at start-up: found through the
// registry value "ConfigFilePirra" of the "QMSeries" key, brought up to date
// when it comes from an older release (after a dated backup of the old file),
// loaded and handed on with SetConfigPointer. The frame's start-up calls this
// once and treats false as a start-up failure.

#include "engine/frame/config/OfflineStation.h"

class CLog;

// True when the configuration is loaded and handed on. `startupLog` (may be
// null) is the frame's start-up log.
bool InitialiseConfigFile(CLog* startupLog);
