#pragma once
// The inspection-unit configuration file at start-up: found through the
// registry value "ConfigFilePirra" of the "QMSeries" key, brought up to date
// when it comes from an older release (after a dated backup of the old file),
// loaded and handed on with SetConfigPointer. The frame's start-up calls this
// once and treats false as a start-up failure.

class CLog;

// True when the configuration is loaded and handed on. `startupLog` (may be
// null) is the frame's start-up log.
bool InitialiseConfigFile(CLog* startupLog);

// Whether the engine runs under a registry root other than the standard
// "SOFTWARE\Kyvora\": computed on the first call and kept for the life of the
// process. Under another root, file names read from the registry are taken
// relative to the installation folder.
bool IsNonDefaultRegistryRoot();

// Forgets the computed answer (tests that change the registry root).
void ResetRegistryRootCheckForTesting();
