#pragma once
// The service snapshot: the site's "snapshot.bat" in the working folder is
// started (argument list, no shell) with the board name, the last report
// number, the component database name and up to six error images, and what
// it left in \temp is listed on the console.

#include <string>
#include <vector>

// The arguments given to the snapshot program for the listed images (names
// without folder, oldest first).
std::vector<std::string> snapshot_arguments(const std::string& boardName, int reportNumber,
                                            const std::string& databaseName,
                                            const std::vector<std::string>& eImages,
                                            const std::vector<std::string>& tImages,
                                            const std::vector<std::string>& ffImages);
// 0 (the program's own result is not tested).
int snapshot_system();
