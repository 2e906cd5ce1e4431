#pragma once
// Typed file names of the engineering menu and its test programs: a name
// becomes a path only inside the installation folder.

#include <filesystem>
#include <optional>

// The native path of `answer` (relative names from the installation
// folder); nothing, with the refusal printed, when it would leave it.
std::optional<std::filesystem::path> installation_file(const char* answer);
