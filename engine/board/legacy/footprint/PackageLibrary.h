#pragma once
// The package library: for every component of the current board its pads'
// nominal footprint and its leads' nominal shape, in two hash tables keyed by
// the component name followed by "prte". Filled from the board's pad and lead
// files, edited by the coverage editor, read by the area-coverage check.
// Single-threaded like the rest of the older code: no locks.

#include "engine/board/legacy/footprint/LeadInfo.h"
#include "engine/board/legacy/footprint/PackageRecords.h"
#include "engine/board/legacy/footprint/PackageTable.h"
#include "engine/board/legacy/footprint/PadInfo.h"

#include <string>

// The table key of a component name: the name followed by "pr" and "te".
std::string package_key(const char* componentName);

class PackageLibrary
{
public:
    // The record of the name (used unchanged). Not found: the result's
    // names other than Key and PackageClass are cleared and all values are
    // 0 (Key and PackageClass keep the last lookup's). Valid until the next
    // lookup of the same kind.
    const PadInfo& FindPad(const char* name);
    const LeadInfo& FindLead(const char* name);

    // Removes the entry of the record's Key and inserts the record.
    void ReplacePad(const PadInfo& record);
    void ReplaceLead(const LeadInfo& record);
    // Replace, then the group update with the same record.
    void UpdatePad(const PadInfo& record);
    void UpdateLead(const LeadInfo& record);
    // Every entry active now whose GroupName equals the record's takes the
    // record's fifteen values (its names stay).
    void PropagatePadGroup(const PadInfo& record);
    void PropagateLeadGroup(const LeadInfo& record);

    // The pad and lead files (one record a line): loading adds to the
    // tables; a file that cannot be read or written is logged and changes
    // nothing.
    void LoadPadInfo(const char* fileName);
    void LoadLeadInfo(const char* fileName);
    void SavePadInfo(const char* fileName);
    void SaveLeadInfo(const char* fileName);
    // 1 when the file can be opened for reading, else 0.
    int FileExists(const char* fileName) const;
    const std::string& PadFileName() const { return padFileName_; }
    const std::string& LeadFileName() const { return leadFileName_; }

    // The lead-on-pad overlap left with the body found at offset (a, b)
    // microns and turned by angle degrees, in percent of the nominal
    // overlap; 0 without both records, for an unhandled class, or when the
    // nominal overlap is 0.
    double PadCoverage(const char* name, int a, int b, int angle);
    double LeadCoverage(const PadInfoRecord& pad, const LeadInfoRecord& lead, int a, int b,
                        int angle);

    const PackageTable<PadInfo>& PadTable() const { return pads_; }
    const PackageTable<LeadInfo>& LeadTable() const { return leads_; }

private:
    PadInfo padResult_;
    LeadInfo leadResult_;
    PackageTable<PadInfo> pads_;
    PackageTable<LeadInfo> leads_;
    std::string padFileName_;
    std::string leadFileName_;
};

// The process's one library (built before main, freed at exit).
extern PackageLibrary thePackageLibrary;
