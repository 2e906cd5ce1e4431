/*
 * Free functions that pass calls on to thePackageLibrary and convert between flat records and the
 * library's PadInfo and LeadInfo. Two kinds of current state live side by side: the find functions
 * overwrite current_pad_info() and current_lead_info(), while currentPadRecord and
 * currentLeadRecord change only through the set functions. A lookup therefore does not alter what
 * the get functions return.
 */
#include "engine/board/legacy/footprint/PackageLibraryFlat.h"

#include "engine/board/legacy/footprint/PackageLibrary.h"
#include "engine/board/legacy/footprint/PackageOverlays.h"

namespace
{

// Value-initialised, so a get before the first set still hands out defined contents.
PadInfoRecord currentPadRecord{};
LeadInfoRecord currentLeadRecord{};

} // namespace

void load_pad_info(const char* fileName)
{
    thePackageLibrary.LoadPadInfo(fileName);
}

void load_lead_info(const char* fileName)
{
    thePackageLibrary.LoadLeadInfo(fileName);
}

void save_pad_info(const char* fileName)
{
    thePackageLibrary.SavePadInfo(fileName);
}

void save_lead_info(const char* fileName)
{
    thePackageLibrary.SaveLeadInfo(fileName);
}

int package_file_exists(const char* fileName)
{
    return thePackageLibrary.FileExists(fileName);
}

// The pointer refers to the library's own string; the next load_pad_info may invalidate it, so
// copy the text to keep it.
const char* get_pad_file_name()
{
    return thePackageLibrary.PadFileName().c_str();
}

const char* get_lead_file_name()
{
    return thePackageLibrary.LeadFileName().c_str();
}

LeadInfo& current_lead_info()
{
    static LeadInfo info;
    return info;
}

// The current record is replaced even when out is null or the component is not found.
void find_pad_info(const char* componentName, PadInfoRecord* out)
{
    current_pad_info() = thePackageLibrary.FindPad(componentName);
    if (out != nullptr)
        pad_info_to_record(current_pad_info(), *out);
}

void find_lead_info(const char* componentName, LeadInfoRecord* out)
{
    current_lead_info() = thePackageLibrary.FindLead(componentName);
    if (out != nullptr)
        lead_info_to_record(current_lead_info(), *out);
}

// Also gives the record's values to its whole group, whereas replace_pad_info changes one entry. A
// null record does nothing.
void update_pad_info(const PadInfoRecord* record)
{
    if (record != nullptr)
        thePackageLibrary.UpdatePad(pad_info_from_record(*record));
}

void replace_pad_info(const PadInfoRecord* record)
{
    if (record != nullptr)
        thePackageLibrary.ReplacePad(pad_info_from_record(*record));
}

void update_lead_info(const LeadInfoRecord* record)
{
    if (record != nullptr)
        thePackageLibrary.UpdateLead(lead_info_from_record(*record));
}

void replace_lead_info(const LeadInfoRecord* record)
{
    if (record != nullptr)
        thePackageLibrary.ReplaceLead(lead_info_from_record(*record));
}

void set_current_pad_info(const PadInfoRecord* record)
{
    if (record != nullptr)
        currentPadRecord = *record;
}

void get_current_pad_info(PadInfoRecord* record)
{
    if (record != nullptr)
        *record = currentPadRecord;
}

void set_current_lead_info(const LeadInfoRecord* record)
{
    if (record != nullptr)
        currentLeadRecord = *record;
}

void get_current_lead_info(LeadInfoRecord* record)
{
    if (record != nullptr)
        *record = currentLeadRecord;
}

// A null name is looked up as the empty name.
double package_pad_coverage(const char* componentName, int a, int b, int angle)
{
    return thePackageLibrary.PadCoverage(componentName != nullptr ? componentName : "", a, b,
                                         angle);
}

double record_pad_coverage(const PadInfoRecord* pad, const LeadInfoRecord* lead, int a, int b,
                           int angle)
{
    // A missing record gives 0.0, which the caller cannot tell from a real lack of overlap.
    if (pad == nullptr || lead == nullptr)
        return 0.0;
    return thePackageLibrary.LeadCoverage(*pad, *lead, a, b, angle);
}
