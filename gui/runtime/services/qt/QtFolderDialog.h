#pragma once
// The Qt form of the folder dialog: the instruction, a tree of the folders
// on the machine's drives, the status line and OK and Cancel.

#include "gui/runtime/services/FolderDialogService.h"

namespace gui
{

class QtFolderDialogService final : public FolderDialogService
{
public:
    std::optional<FolderChoice> BrowseFolder(const FolderDialogRequest& request,
                                             const FolderSelectionHandler& selected) override;
};

} // namespace gui
