#pragma once
// The PLC's version, conveyor type, revision and software version, filled
// by the machine I/O page exactly as the PLC words arrive.

#include "gui/runtime/forms/Form.h"

#include <QLabel>

#include <array>

namespace gui
{

class frmPLCInformation final : public Form
{
public:
    frmPLCInformation();

    QLabel* lblPLCVersion;
    QLabel* lblMachineConveyorType;
    QLabel* lblMachinePLCRevision;
    QLabel* lblSWVersion;
    QLabel* lblPLCVersion1;
    QLabel* lblPLCVersion2;
    QLabel* lblConveyorType;
    QLabel* lblPLCRevision;
    std::array<QLabel*, 2> lblSoftwareVersion;

protected:
    void Form_Load() override;
};

} // namespace gui
