#pragma once
// Whether this engine is an off-line station that re-inspects saved scans
// instead of driving a machine: it runs under a registry root other than the
// standard "SOFTWARE\Kyvora\". The answer is computed on the first call (from
// the lower-cased key path of "KT-4\FrameStore") and kept for the life of the
// process, whatever the registry root becomes later. The three names below
// are the one cached test, under the names its callers know it by.

// True on an off-line station. Under another root, file names read from the
// registry are taken relative to the installation folder.
bool IsNonDefaultRegistryRoot();

// The same answer, as the IKT4 object and the library interface ask it.
bool IsOffline();

// The same answer as 1 or 0, as the older board code asks it.
int frame_store_setting_enabled();

// Forgets the computed answer (tests that change the registry root).
void ResetRegistryRootCheckForTesting();
