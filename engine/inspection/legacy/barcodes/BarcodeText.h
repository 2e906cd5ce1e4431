#pragma once
// Label texts: bounded to the label's characters, failure suffixes kept.

#include <string>

// Cuts text so that it and suffix fit the label's characters (logged under
// function when cut), then appends suffix.
void finish_barcode_text(std::string& text, const char* suffix, const char* function);
