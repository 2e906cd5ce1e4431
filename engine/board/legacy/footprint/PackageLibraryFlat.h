#pragma once
// The older code's flat functions over thePackageLibrary, and the current
// records they exchange: the last records find_pad_info and find_lead_info
// handed out, and the flat current records of the coverage editor.

#include "engine/board/legacy/footprint/LeadInfo.h"
#include "engine/board/legacy/footprint/PackageRecords.h"

void load_pad_info(const char* fileName);
void load_lead_info(const char* fileName);
void save_pad_info(const char* fileName);
void save_lead_info(const char* fileName);
int package_file_exists(const char* fileName);
// The pad and lead files last loaded (empty before any).
const char* get_pad_file_name();
const char* get_lead_file_name();

// Looks the component up, keeps the result as the current record and copies
// it into out (names cut to the record's fields).
void find_pad_info(const char* componentName, PadInfoRecord* out);
void find_lead_info(const char* componentName, LeadInfoRecord* out);
// UpdatePad / ReplacePad with the record (its Key as given).
void update_pad_info(const PadInfoRecord* record);
void replace_pad_info(const PadInfoRecord* record);
void update_lead_info(const LeadInfoRecord* record);
void replace_lead_info(const LeadInfoRecord* record);

void set_current_pad_info(const PadInfoRecord* record);
void get_current_pad_info(PadInfoRecord* record);
void set_current_lead_info(const LeadInfoRecord* record);
void get_current_lead_info(LeadInfoRecord* record);

// The last lead record find_lead_info handed out (the pad one is
// current_pad_info(), which the outline overlays draw).
LeadInfo& current_lead_info();

// PadCoverage and LeadCoverage of thePackageLibrary.
double package_pad_coverage(const char* componentName, int a, int b, int angle);
double record_pad_coverage(const PadInfoRecord* pad, const LeadInfoRecord* lead, int a, int b,
                           int angle);
