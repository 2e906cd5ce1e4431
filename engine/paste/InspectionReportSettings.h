#pragma once
// The report setting "AbsoluteMeasurements" under the registry key
// "KT-4\InspectionReports": on only when the value reads exactly "1".

// Reads the value; a missing key or value gives false.
bool read_inspection_report_settings();
// Reads the value into the measures' flag and returns it.
bool load_inspection_report_settings();
// The measures' flag: deposit measures add absolute area and volume.
bool get_absolute_measurements();
void set_absolute_measurements(bool on);
