#pragma once
// The state of the lead row being judged: the per-lead positions, skip and
// error flags (128 leads), the failure counters, the type's flags copied per
// component, and the row's settings read from the current device type.

#include "engine/components/leadrow/measurement/LeadRowMeasurement.h" // kMaxRowLeads

#include <array>
#include <string>

inline constexpr char kLeadFlagNone = 64; // '@': no flag set

// The checks that procs value 1 switches on, and the edge mode.
struct LeadRowSwitches
{
    bool bridge = false;
    bool joint = false;
    bool tweeze = false;
    bool noLineFit = false;
    int edgeMode = 0;
};

// p >= 101: its bits and edge mode p / 32; p < 100 outside application 3:
// its bits, edge mode 1; else everything off, edge mode 0.
LeadRowSwitches decode_lead_row_procs(int p, int application);

// The row's settings from the current type.
struct LeadRowSettings
{
    int procs1 = 0;
    LeadRowSwitches switches;
    int bridgeThreshold = 160;
    int jointThreshold = 160;
    int edgeThreshold = 30;
    int rowMode = 0;
    int dispatcherArgument = 0;
    bool offsetCheck = false;
    int leadLength = 0;  // microns (LEADS 1)
    int leadTrim = 0;    // microns (LEADS 3)
    int pitch = 0;       // microns (LEADS 5)
    int padLength = 0;   // microns (PADS 1)
    int jointDepth = 0;  // microns (PADS 3)
    int leadWindow = 0;  // microns (PADS 4)
    int jointOffset = 0; // microns (EXTRA 2)
    int extra1 = 0;      // EXTRA 1 (param 107)
    // FILTER as stored (microns): the sweep converts each on the axis its
    // box moves along.
    std::array<int, 4> filterMicrons{};
    bool postReflow = false;
    int verticalOffsetLimit = 0; // x100 pixels
    int presenceLimit = 0;
};

struct LeadRowState
{
    std::array<int, kMaxRowLeads> leadPositions{};
    std::array<char, kMaxRowLeads> skipFlags{};
    std::array<char, kMaxRowLeads> errorFlags{};
    int bridgeFails = 0;
    int jointFails = 0;
    int tweezeFails = 0;
    // Copied from the type per component.
    int invertProfiles = 0;
    int edgeFlags = 0;
    int jointColourFlags = 0;
    LeadRowSettings settings;
};

LeadRowState& lead_row_state();
// The type's flags into the row state (invert, row vector processing, edge
// flags, joint colour flags).
void set_pad_flags_from_type();
// The row settings of the current type for a component of that name.
LeadRowSettings read_lead_row_settings(const std::string& type, const std::string& name);
// Starts a row: the skip string of the component (one character a lead,
// '@' for none), error flags cleared, counters zeroed.
void start_lead_row(const std::string& name, int leads);
// Whether the lead's skip character overrides a check (bit 1 joint, 2
// bridge, 4 tweeze).
bool lead_check_overridden(int lead, int bit);
// Sets the lead's error bit; counts it in `counter` unless overridden.
// True when counted.
bool mark_lead_error(int lead, int bit, int& counter);
