/*
 * Puts texts, tool tips and pictures on the controls of an operator form that already exists. The
 * work runs from tables pairing a text or picture id with a control, and each row becomes a step
 * of its own. Captions come first, then tool tips, the measurement labels and finally the button
 * pictures, whose rows may also carry a caption. The control pointers are read from the form when
 * the tables are built, so the form must have created its controls before the call.
 */
#include "gui/operator/windows/resOperator.h"

#include "gui/operator/general/CaptionSteps.h"
#include "gui/operator/windows/frmOperator.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/resources/OperatorPictures.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/LocaliseMod.h"

namespace gui::resOperator
{

// languageOffset goes into the trace entry only; no id below is shifted by it.
void Resources_frmOperator(frmOperator& form, int languageOffset)
{
    TraceScope trace("resOperator::Resources_frmOperator", Procedure::Sub,
                     "Entering with parameters (%)", languageOffset);
    // Runs apart from the text steps, so a font that cannot be set does not keep the form from
    // getting its texts.
    SkipOnError([&form] { LocaliseMod::SetLocalisedFormFont(form); });
    TextStep(161, [&form](const QString& text) { form.setWindowTitle(text); });
    const std::pair<int, QWidget*> captions[] = {
        {4014, form.frmErrorSummary},
        {4015, form.frmInspectionSummary},
        {4016, form.frameRunSummary},
        {4039, form.frmMachineProgressAndStatus},
        {4044, form.frmHistory},
        {4045, form.frmInspectionOutcome},
        {4040, form.DepositResultsFrame},
        {1248, form.cmdPassBoard},
        {1249, form.cmdFailBoard},
        {4046, form.bnDunselEjectBoard},
        {4049, form.Label2},
        {1411, form.cmdBoardSelect},
        {239, form.cmdResetStats},
        {1408, form.lblNumBoardsInspected},
        {1409, form.lblLastReset},
        {1410, form.lblPercentagePassed},
        {1144, form.lblPercentageFailed},
        // 4007 reads "FTQ:", the label's design text.
        {4007, form.lblFTQ},
    };
    for (const auto& [id, control] : captions)
        TextStep(id, CaptionOf(control));
    // The three summary frames use their caption ids again here, so for example text 4014 is both
    // caption and tool tip of frmErrorSummary and a change to it shows in both places.
    const std::pair<int, QWidget*> toolTips[] = {
        {1707, form.cmdPassBoard},
        {1755, form.cmdFailBoard},
        {172, form.cmdBoardSelect},
        {1418, form.cmdSkew},
        {1555, form.cmdTypeHistory},
        {1583, form.cmdRefDesHistory},
        {1719, form.cmdViewCAD},
        {1756, form.cmdResetStats},
        {1757, form.cmdPrevious},
        {1758, form.cmdNext},
        {1759, form.cmdImage},
        {1760, form.cmd2DView},
        {1761, form.cmdGlyptor},
        {1762, form.bnDunselEjectBoard},
        {1763, form.cmdResults},
        {1764, form.cmdFalseFail},
        {4016, form.frameRunSummary},
        {4014, form.frmErrorSummary},
        {4015, form.frmInspectionSummary},
    };
    for (const auto& [id, control] : toolTips)
        TextStep(id, ToolTipOf(control));
    // Some ids serve two controls: 4042 fills LowerThresLabel and lblLessThan_0, and 4043 fills
    // UpperThresLabel and lblGreaterThan_0. A null entry in this table is skipped by the loop; the
    // tables above have no such check.
    const std::pair<int, QWidget*> labels[] = {
        {4041, form.ErrorCountLabel}, {1577, form.DepositLabel},  {586, form.ShapeLabel},
        {3, form.DeviceTypeLabel},    {4047, form.MeasuredLabel}, {4042, form.LowerThresLabel},
        {4043, form.UpperThresLabel}, {63, form.HeightLabel},     {64, form.AreaLabel},
        {65, form.VolumeLabel},       {465, form.XOffsetLabel},   {466, form.YOffsetLabel},
        {1338, form.BridgingLabel},   {4042, form.lblLessThan_0}, {4043, form.lblGreaterThan_0},
        {4095, form.Label1},          {1606, form.lblresult[6]},  {1604, form.lblresult[4]},
        {1602, form.lblresult[2]},    {1677, form.lblresult[1]},  {186, form.lblresult[0]},
        {1678, form.lblXOffsetLow},   {1680, form.lblYOffsetLow}, {1682, form.lblDepositsFailed},
        {1683, form.lblBridging},     {1972, form.lblCycleTime},  {1973, form.lblInspectionTime},
    };
    for (const auto& [id, control] : labels)
        if (control)
            TextStep(id, CaptionOf(control));
    // One button's pictures for the enabled and disabled state, and its caption's text id. Picture
    // ids are numbered apart from text ids: 161 is the window title as a text but the eject
    // button's picture here. A caption of 0 means the row sets none, so cmdPassBoard keeps text
    // 1248 from the first table.
    struct PictureRow
    {
        PictureButton* button;
        int picture;
        int disabledPicture;
        int caption;
    };
    const PictureRow pictures[] = {
        {form.cmdSkew, 156, 163, 1476},          {form.cmdTypeHistory, 157, 158, 1495},
        {form.cmdRefDesHistory, 159, 160, 1577}, {form.cmdBoardSelect, 135, 136, 0},
        {form.cmdFailBoard, 137, 138, 0},        {form.cmdPassBoard, 139, 140, 0},
        {form.cmdNext, 141, 142, 1698},          {form.cmdPrevious, 143, 144, 1699},
        {form.cmdImage, 148, 149, 1694},         {form.cmd2DView, 147, 146, 1696},
        {form.cmdGlyptor, 150, 151, 1691},       {form.cmdResults, 152, 153, 1693},
        {form.cmdViewCAD, 152, 153, 1611},       {form.cmdFalseFail, 154, 155, 1695},
        {form.bnDunselEjectBoard, 161, 162, 0},
    };
    for (const PictureRow& row : pictures)
    {
        // The progress bar's gradient comes between the previous and image buttons.
        if (row.button == form.cmdImage)
            PanelPictureStep(*form.theProgressBar, kProgressBarBitmapId);
        // The button is dereferenced, so unlike a label it may not be null.
        PictureStep(*row.button, row.picture, row.disabledPicture);
        if (row.caption != 0)
            TextStep(row.caption, CaptionOf(row.button));
    }
    form.helpFile = OperatorHelpFile();
}

} // namespace gui::resOperator
