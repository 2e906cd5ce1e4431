#pragma once
// The file names of the inspector's saved images. Location, board and type
// names come from the board program and become parts of file names: a name
// that is not a safe single file name is not used and is logged, so no name
// can lead a file out of its folder.

#include <optional>
#include <string>

struct ImageInfo;
class CImage;

// The default scans folder of the older code's data-file names.
inline constexpr const char* kScansFolder = "c:/zqx/img/scans";

// `name` with its first ':' (a panel's prefix) replaced by '_' when that is a
// safe file name; none, logged with `what`, otherwise.
std::optional<std::string> SafeFileName(const std::string& name, const char* what);

// The scans folder of a board, device type and result ("Good", "Error"),
// created when missing; none when a name is not safe.
std::optional<std::string> ScanImageFolder(const std::string& board, const std::string& type,
                                           const std::string& result);
// "<location>_<report number>.pgm"; none (logged) while there is no report
// numbering or when the name is not safe.
std::optional<std::string> ReportNumberedFile(const std::string& location);
// Creates the folder (a Windows-style path) and its parents.
void CreateFolders(const std::string& folder);

// A copy of a container image in a buffer of its own (the rows of the
// container's image lie ParentWidth bytes apart). False for an image
// without pixels or of a size that cannot be made.
bool CopyContainerImage(const ImageInfo& info, CImage& out);
