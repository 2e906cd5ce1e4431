/*
 * Lays out four captions and their value labels for the PLC's identification data. Loading the
 * form sets the title and the captions only; the values are public labels that other code writes
 * to. Two of the values, the PLC version and the software version, are split over two labels each,
 * while the other two have a single wide one.
 */
#include "gui/setup/plc/frmPLCInformation.h"

#include "gui/operator/general/CaptionSteps.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/trace/TraceScope.h"

namespace gui
{

frmPLCInformation::frmPLCInformation()
    : Form("frmPLCInformation"),
      lblPLCVersion(DialogLabel(this, "lblPLCVersion", 240, 360, 1935, 255)),
      lblMachineConveyorType(DialogLabel(this, "lblMachineConveyorType", 240, 720, 1935, 255)),
      lblMachinePLCRevision(DialogLabel(this, "lblMachinePLCRevision", 240, 1080, 1935, 255)),
      lblSWVersion(DialogLabel(this, "lblSWVersion", 240, 1440, 1935, 255)),
      lblPLCVersion1(DialogLabel(this, "lblPLCVersion1", 2280, 360, 735, 255)),
      lblPLCVersion2(DialogLabel(this, "lblPLCVersion2", 3240, 360, 735, 255)),
      lblConveyorType(DialogLabel(this, "lblConveyorType", 2280, 720, 1695, 255)),
      lblPLCRevision(DialogLabel(this, "lblPLCRevision", 2280, 1080, 1695, 255)),
      lblSoftwareVersion{DialogLabel(this, "lblSoftwareVersion_0", 2280, 1440, 735, 255),
                         DialogLabel(this, "lblSoftwareVersion_1", 3120, 1440, 735, 255)}
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SizeTwips(*this, 4590, 2445);
    setFixedSize(size());
    // Sits between the halves of the PLC version: the first ends at 2280 + 735 = 3015, the dash
    // covers 3060 to 3195 and the second starts at 3240. It needs no member because its text never
    // changes; the form, as its parent, owns it.
    DialogLabel(this, "lblDash", 3060, 360, 135, 255)->setText(QStringLiteral("-"));
}

// Value labels are not touched here, so values written before the load are kept.
void frmPLCInformation::Form_Load()
{
    TraceScope trace("resPLCInformation::Resources_frmPLCInformation", Procedure::Sub,
                     "Entering with parameters (%)", languageOffset);
    TextStep(1657, [this](const QString& t) { setWindowTitle(t); });
    TextStep(1658, [this](const QString& t) { lblPLCVersion->setText(t); });
    TextStep(1659, [this](const QString& t) { lblMachineConveyorType->setText(t); });
    TextStep(1660, [this](const QString& t) { lblMachinePLCRevision->setText(t); });
    TextStep(1661, [this](const QString& t) { lblSWVersion->setText(t); });
}

} // namespace gui
