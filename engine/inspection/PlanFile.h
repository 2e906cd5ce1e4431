#pragma once
// The inspection plan as a text file for diagnosis: one XML element per
// line, no declaration, no indentation. The inspection unit reads the points
// back to see whether a plan has moved.

#include <iosfwd>
#include <string>

class AcquisitionPlan;
class AcquisitionPoint;

std::ostream& WriteAcquisitionPlan(std::ostream& stream, const AcquisitionPlan& plan);
std::ostream& WriteAcquisitionPoint(std::ostream& stream, const AcquisitionPoint& point);

// Writes the plan to fileName (an engine path; the file is replaced whole).
// False when there is no plan, or the file cannot be written (logged).
bool WritePlanFile(const std::string& fileName, const AcquisitionPlan* plan);
