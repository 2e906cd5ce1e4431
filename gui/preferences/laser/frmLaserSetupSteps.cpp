/*
 * Shows a fixed list of twelve instruction lines above an OK button. One table drives both stages:
 * the constructor creates and places a label for each row, and Form_Load gives the same labels
 * their texts by the row's number, so the row index ties a label to its text. OK only unloads the
 * window; no result goes back to the opener.
 */
#include "gui/preferences/laser/frmLaserSetupSteps.h"

#include "gui/operator/general/DialogParts.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/text/GuiText.h"

namespace gui
{

namespace
{

constexpr int kCaption = 1223;

struct StepLabel
{
    const char* name;
    int textId;
    int top;
    int height;
};

// A row should end no lower than the next one starts: Label3 runs from 1200 to 1695 and Label6
// begins at 1800. The size comes from kLabels, so an added row needs that constant raised, and a
// removed one would leave an empty row with a null name.
constexpr std::array<StepLabel, frmLaserSetupSteps::kLabels> kStepLabels{{
    {"Label7", 4071, 120, 255},
    {"Label1", 4072, 480, 255},
    {"Label2", 4073, 840, 255},
    {"Label3", 4074, 1200, 495},
    {"Label6", 4075, 1800, 255},
    {"Label8", 4076, 2160, 255},
    {"Label10", 4077, 2520, 255},
    {"Label11", 4078, 2880, 255},
    {"Label12", 4079, 3240, 255},
    // Two lines: down to the next step, whose top it meets.
    {"Label13", 4080, 3600, 480},
    {"Label4", 4081, 4080, 255},
    {"Label5", 4082, 4440, 255},
}};

} // namespace

frmLaserSetupSteps::frmLaserSetupSteps()
    : Form("frmLaserSetupSteps"),
      LaserSetupOk(DialogButton(this, "LaserSetupOk", 3480, 4860, 1095, 375))
{
    SizeTwips(*this, 8100, 5730);
    for (std::size_t i = 0; i < kStepLabels.size(); ++i)
    {
        const StepLabel& step = kStepLabels[i];
        labels[i] = DialogLabel(this, step.name, 240, step.top, 7575, step.height);
        labels[i]->setWordWrap(true);
    }
    LaserSetupOk->setText(QStringLiteral("OK"));
    connect(LaserSetupOk, &QPushButton::clicked, this,
            [this] { Guarded("LaserSetupOk_Click", [this] { Unload(); }); });
}

void frmLaserSetupSteps::Form_Load()
{
    setWindowTitle(TextOrEmpty(kCaption));
    for (std::size_t i = 0; i < kStepLabels.size(); ++i)
        TextStep(kStepLabels[i].textId, CaptionOf(labels[i]));
}

} // namespace gui
