/*
 * Sets up a window whose two save dialogs get their starting folder, and for images the filter, in
 * the constructor, so both hold these values before a caller shows them.
 */
#include "gui/dialogs/forms/frmCommonControls.h"

#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/trace/TraceScope.h"

namespace gui
{

frmCommonControls::frmCommonControls() : Form("frmCommonControls")
{
    setWindowTitle(QStringLiteral("Form1"));
    SizeTwips(*this, 4680, 3195);
    CommonDialogSaveBoardFiles.InitDir = QStringLiteral("a:");
    CommonDialogImageSave.Filter = QStringLiteral("Image Files (*.ppm)|*.ppm");
    CommonDialogImageSave.InitDir = QStringLiteral("c:\\zqx\\img");
}

void frmCommonControls::Form_Load()
{
    TraceScope trace("frmCommonControls::Form_Load", Procedure::Sub);
}

} // namespace gui
