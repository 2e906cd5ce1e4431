/*
 * Builds a small fixed-size progress window: a frame holding a centred text above a bar. The texts
 * set in the constructor are defaults, and Form_Load replaces the frame's title when a text is
 * found.
 */
#include "gui/startup/windows/frmProgressBar.h"

#include "gui/dialogs/utilities/System.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"

namespace gui
{

namespace
{
constexpr int kFrameCaption = 1889;
}

frmProgressBar::frmProgressBar()
    : Form("frmProgressBar"), progressFrame(new QGroupBox(this)),
      updateProgressText(new QLabel(progressFrame)), progressBar(new QProgressBar(progressFrame))
{
    setWindowTitle(QStringLiteral("Progress Monitor"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint);
    SizeTwips(*this, 5670, 1785);
    // Must follow SizeTwips, because it freezes whatever size the window has at this point.
    setFixedSize(size());
    progressFrame->setObjectName(QStringLiteral("progressFrame"));
    progressFrame->setTitle(QStringLiteral(" Progress "));
    PlaceTwips(*progressFrame, 120, 60, 5430, 1605);
    updateProgressText->setObjectName(QStringLiteral("updateProgressText"));
    updateProgressText->setAlignment(Qt::AlignCenter);
    // Plain text makes any markup characters in a progress message appear as typed.
    updateProgressText->setTextFormat(Qt::PlainText);
    PlaceTwips(*updateProgressText, 120, 300, 5190, 375);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setTextVisible(false);
    PlaceTwips(*progressBar, 120, 840, 5190, 375);
}

void frmProgressBar::Form_Load()
{
    TraceScope trace("frmProgressBar::Form_Load", Procedure::Sub);
    // Without a loaded text the frame keeps the title from the constructor.
    if (const auto caption = LoadText(kFrameCaption))
        progressFrame->setTitle(*caption);
    System::DisableFormCloseOption(*this);
}

} // namespace gui
