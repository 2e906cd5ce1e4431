#pragma once
// The never-shown window that carries the two save dialogs of the shared
// procedures: board files (initial folder "a:") and images (filter
// "Image Files (*.ppm)|*.ppm", initial folder "c:\zqx\img").

#include "gui/dialogs/forms/CommonDialog.h"
#include "gui/runtime/forms/Form.h"

namespace gui
{

class frmCommonControls final : public Form
{
public:
    frmCommonControls();

    CommonDialog CommonDialogSaveBoardFiles;
    CommonDialog CommonDialogImageSave;

protected:
    void Form_Load() override;
};

} // namespace gui
