#pragma once
// The colour tools: the engineer chooses one of the engine's colour
// categories and presses on pixels of it on the engineering window's main
// display, where each press has the engine sample a small square of colours
// for that category. The tool also puts one colour plane of the image on
// the display, shows the classification, switches the engine's tables
// between RGB and HSI, clears them and saves them for the board or for the
// machine. Modeless beside the engineering window, one instance at a time;
// while it is loaded the display's presses come to SetXYPositions.

#include "gui/engineer/links/DisplayToolLinks.h"
#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/PictureButton.h"
#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/links/Seam.h"

#include <QGroupBox>
#include <QLabel>
#include <QStringList>

#include <vector>

namespace gui
{

class frmColour final : public Form, public ColourPickLink
{
public:
    frmColour();

    // The layout in twips.
    static constexpr int kRowPitch = 350;
    static constexpr int kPickerFrameTop = 1755;
    static constexpr int kBottomPanelHeight = 3375;
    static constexpr int kSwatchHeight = 270;
    // The engine's overlay colours 0-5 as the swatches show them.
    static constexpr int kSwatchColours = 6;

    QGroupBox* Frame1;
    Panel3D* pnlRed;
    Panel3D* pnlGreen;
    Panel3D* pnlBlue;
    Panel3D* pnlRedVis;
    Panel3D* pnlGreenVis;
    Panel3D* pnlBlueVis;
    QGroupBox* framePicker;
    // The picker rows by index; 0 is the hidden template of each.
    std::vector<QLabel*> lblPicker;
    std::vector<Panel3D*> pnlColourDisplay;
    std::vector<Panel3D*> pnlPicker;
    QWidget* pnlBottom;
    QGroupBox* fraRGBOrHSI;
    OptionButton* optRGB;
    OptionButton* optHSI;
    QGroupBox* Frame2;
    OptionButton* optLarge;
    OptionButton* optMedium;
    OptionButton* optSmall;
    CheckBox* chkDisplay;
    PictureButton* cmdClear;
    PictureButton* cmdSave;
    PictureButton* cmdSaveAll;

    // A press on the main display, in display pixels.
    void SetXYPositions(short x, short y) override;

    void ReDraw(int lastIndex);
    void SetPnlColourDisplay(int row);
    void SetChosenCategory(int row);
    void ToggleRedChannel();
    void ToggleGreenChannel();
    void ToggleBlueChannel();

    void chkDisplay_Click();
    void optRGB_Click();
    void optHSI_Click();
    void cmdClear_Click();
    void cmdSave_Click();
    void cmdSaveAll_Click();
    void lblPicker_Click(int index);
    void pnlColourDisplay_Click(int index);

    // The window's state.
    const QStringList& Categories() const { return sCategories; }
    int ChosenCategory() const { return iChosenCategory; }
    bool ColoursChanged() const { return bColoursChanged; }
    // Where ReDraw put the rows and sized the frame and the window (twips).
    int RowTopTwips(int row) const;
    int PickerFrameHeightTwips() const { return frameHeight_; }
    int WindowHeightTwips() const { return windowHeight_; }
    // The most rows the window holds on this screen.
    static int MostRows();

protected:
    void Form_Load() override;
    void Form_Unload() override;
    void Form_Resize() override;

private:
    // One channel on display: its eye panel shows the eye, the others none.
    void ShowChannel(Panel3D& eye, int colour);
    void ClearEyes();
    void PlaceRow(int row);

    QStringList sCategories;
    int iChosenCategory = -1;
    int iPickerFrameHeight = 0;
    bool bColoursChanged = false;
    int frameHeight_ = 0;
    int windowHeight_ = 0;
    SeamInstallation pickSeam_;
};

} // namespace gui
