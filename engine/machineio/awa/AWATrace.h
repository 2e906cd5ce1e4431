#pragma once
// The AWA unit's trace lines ("AWAHelper" in the inspection-unit log) and its
// last error text.

#include <string>

namespace awa
{

void Info(const std::string& text);
void Error(const std::string& text);
// An error line whose text becomes the last AWA error.
void Fail(const std::string& text);

} // namespace awa
