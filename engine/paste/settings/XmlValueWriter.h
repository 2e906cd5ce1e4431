#pragma once
// Sets named values in the small XML settings files the preference pages
// edit as lists (the board settings "<board>.pro.xml", the automatic
// bridging configuration), and the reference planes' status keys. Each
// read-modify-write of one file holds that file's lock, so writers on
// different request threads never lose each other's values; the file is
// replaced whole (temp-then-rename).

#include "engine/paste/settings/XmlValueLists.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace kyv::paste
{

// True for a text that can be an XML element name (ASCII letters, digits,
// '_', '-' and '.', not starting with a digit, '-' or '.').
bool IsXmlElementName(std::string_view name);

// The lock of one settings file (by its Windows-style path, any case).
std::mutex& SettingsFileLock(const std::string& path);

// Writes the file's default text at the path; false when nothing was written.
using DefaultSettingsWriter = std::function<bool(const std::string& path)>;

// For every non-empty tag, the first element of that name anywhere in the
// document gets the value as its text; a tag found nowhere is added under
// the root. A file that cannot be parsed is first replaced by its default.
// False, with the file unchanged, when a tag is not an element name or a
// value holds a character XML cannot hold, or when the file cannot be
// parsed (even after its default) or written. Tags without a value (a
// shorter value list) are skipped and logged.
bool SetXmlValues(const std::string& path, const XmlValueLists& lists,
                  const DefaultSettingsWriter& writeDefault);
// The same with the board settings file's default.
bool SetXmlValues(const std::string& path, const XmlValueLists& lists);

// Sets the values in the loaded board's settings file.
bool WriteProXmlValues(const XmlValueLists& lists);

// Writes the default board settings file at the path (the inspection plan
// generator's text, through the engine's link).
bool WriteDefaultBoardSettings(const std::string& path);

} // namespace kyv::paste
