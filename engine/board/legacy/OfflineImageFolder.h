#pragma once
// The older code's image folder: where it reads a board's stored per-panel
// fiducial-model logs from. "c:/temp" until the replay source sets the
// off-line directory.

#include <cstddef>
#include <string>

inline constexpr std::size_t kOfflineImageFolderSize = 300;

extern char offline_image_folder[kOfflineImageFolderSize];

// Copies `folder` in; false (the folder unchanged) when it does not fit in
// 299 characters.
bool set_offline_image_folder(const std::string& folder);
