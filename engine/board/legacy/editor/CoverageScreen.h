#pragma once
// The lead-to-pad coverage screen of the component type editor: the current
// component's pad and lead records of the package library in a form, the
// coverage of its last measured offsets and skew, and the records saved for
// this component or its whole group.

#include "engine/board/legacy/footprint/PackageRecords.h"
#include "engine/image/legacy/FieldEditor.h"

constexpr int kCoverageFormFields = 32;

// Loads the records and runs the form (its change flag).
int run_coverage_screen();
// Looks the current component's records up when it is not the component
// last loaded, then hands the form's records to the package library's
// current records; 1.
int load_coverage_editor_data();
// F1 inspects; F2 saves with the group update, F3 for this component only;
// 1.
int coverage_screen_command(int code);
// The status line for the current component's last measures.
void show_coverage_status();

// The form and its records (for the console tools' tests).
EditField* coverage_form_fields();
PadInfoRecord& coverage_pad_record();
LeadInfoRecord& coverage_lead_record();
// Forgets the component last loaded (a new board).
void forget_coverage_component();
