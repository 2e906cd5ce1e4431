#pragma once
// Lines of the inspection-unit log written by the acquisition and inspection
// code: the writer's name (the stem of its source file) left-aligned in a
// field of 20 characters, a blank and the text; error lines carry the error
// mark. While that log is not open, or its stream has failed, the same line
// goes to the engine's in-memory log history instead.

#include <string>

void UnitLogInfo(const char* stem, const std::string& text);
void UnitLogError(const char* stem, const std::string& text);
