#pragma once
// The reference-designator insertion: the engineer drags a box over a
// component on the engineering window's main display, and the window
// inserts a new deposit at the box's centre with the designator, device
// type, part number, placement machine, feeder, orientation and shape
// typed in. It proposes the next designator ("r100", "r101", ...) and
// offers the texts of the last insert; both outlive the window, for the
// program's run. Modeless over the engineering window, one instance.

#include "gui/engineer/links/DisplayToolLinks.h"
#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/links/Seam.h"

#include <QLabel>
#include <QPushButton>

#include <cstdint>

namespace gui
{

class frmInsertRefDes final : public Form, public RefDesInsertLink
{
public:
    frmInsertRefDes();

    Panel3D* pnlShape;
    TextBox* txtShapeCode;
    Panel3D* pnlPartNumber;
    TextBox* txtPartNumber;
    Panel3D* pnlReferenceDesignator;
    TextBox* txtRefDes;
    Panel3D* pnlPlacementMachine;
    TextBox* txtMachine;
    Panel3D* pnlMachineFeeder;
    TextBox* txtFeeder;
    Panel3D* pnlOrientation;
    ComboBox* cmbOrientation;
    Panel3D* pnlDeviceType;
    TextBox* txtDeviceType;
    Panel3D* pnlLocation;
    QWidget* Picture1;
    QLabel* lblXPosition;
    TextBox* txtXPosition;
    QLabel* lblYPosition;
    TextBox* txtYPosition;
    Panel3D* SSPanel6;
    QPushButton* cmdInsertDevice;
    QPushButton* cmdCancel;

    // The band's press and its current corner, in display pixels.
    void SetXYDown(int x, int y) override;
    void SetXYUp(int x, int y) override;

    void cmbOrientation_Click();
    void cmdInsertDevice_Click();
    void cmdCancel_Click();

    // What the window keeps from one load to the next.
    struct Memory
    {
        std::int64_t iRefDesCount = 100;
        std::int32_t lngInsertX = 0;
        std::int32_t lngInsertY = 0;
        std::int32_t lngDownX = 0;
        std::int32_t lngDownY = 0;
        std::int32_t lngOrientation = 0;
        QString sLastDeviceType;
        QString sLastPartNumber;
        QString sLastMachine;
        QString sLastFeeder;
        QString sLastShapeCode;
    };
    static Memory& Remembered();
    // Back to the state at the program's start (the texts in the current
    // language).
    static void ForgetAll();

    // A field's text may go into the placement data: not empty, with no
    // blank and no control character.
    static bool IsValidField(const QString& text);

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    void ShowPosition();
    // The engineering window's band hidden and the window unloaded.
    void Finish();

    SeamInstallation pointSeam_;
};

} // namespace gui
