/*
 * Keeps one shared path buffer, replaced whole with its terminator or, when too long, not at all.
 */
#include "engine/board/legacy/OfflineImageFolder.h"

#include <cstring>

char offline_image_folder[kOfflineImageFolderSize] = "c:/temp";

bool set_offline_image_folder(const std::string& folder)
{
    if (folder.size() >= kOfflineImageFolderSize)
        return false;
    std::memcpy(offline_image_folder, folder.c_str(), folder.size() + 1);
    return true;
}
