#pragma once
// Finding and backing up the inspection-unit configuration file: the start-up
// and the defect-priority save read its name from the registry and keep a
// dated copy of it before they write over it.

#include "engine/frame/log/Logger.h"

#include <optional>
#include <string>

// The configuration file's name from the registry value "ConfigFilePirra" of
// the "QMSeries" key, made a path under the installation folder on an
// off-line station. Nothing when it cannot be read; the reason is logged as
// `function`'s exit line on `log`.
std::optional<std::string> FindInspUnitConfigFile(const kyv::log::Logger& log,
                                                  const char* function);

// Copies the file to its backup name, temp-then-rename; false when either
// file cannot be read or written.
bool BackUpInspUnitConfig(const std::string& fileName, const std::string& backupName);
