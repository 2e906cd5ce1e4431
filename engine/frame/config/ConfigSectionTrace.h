#pragma once
// Trace lines of the configuration sections: into the inspection-unit trace
// log while it is open, otherwise into the log history. Each line starts with
// the unit name "XMLConfig" in a field of 20 characters and one blank.

#include <string>

// One information line: the unit field and the text.
void WriteConfigTrace(const std::string& text);

// The two lines of an error report: the unit field and the error text, then
// "AT: " and where the section came from, both with the error marker.
void WriteConfigErrorTrace(const std::string& errorText, const std::string& sectionPath);
