#pragma once
// The profile a scan follows, prepared before the scan: the profile measured
// by the point before it is smoothed, turned into absolute heights by adding
// the profile that scan followed, and smoothed again.

#include <string>

class AcquisitionPlan;
class ComputedProfile;

struct ScanProfileRequest
{
    int index = 0;          // I: the scan's index in the plan
    bool omitting = false;  // scan sampling omits the first scans in this run
    int firstScanIndex = 0; // the first scan's index in the plan
    bool retrying = false;  // the loop retries this scan
};

struct ScanProfilePreparation
{
    enum Outcome
    {
        Ready,        // profile is solved; hand it to the stage
        TooFewPoints, // fewer than 2 points to smooth: abort the inspection
        Unsolvable,   // the profile could not be solved: abort the inspection
    };
    Outcome outcome = Unsolvable;
    ComputedProfile* profile = nullptr; // the profile to follow; null when none
};

// Chooses, solves and smooths the profile of the scan at request.index,
// logging and posting the failures; the caller aborts on any outcome but
// Ready.
ScanProfilePreparation PrepareScanProfile(AcquisitionPlan& plan, const ScanProfileRequest& request);

// "<rep\pro\zqx>%03d_%d_%d.csv" under the given folder prefix with the report
// number, the current panel and the scan's index; false when it cannot be
// written (the caller does not report it).
bool WriteProfilePointsFile(const ComputedProfile& profile, const std::string& prefix,
                            int reportNumber, int panel, int index);
