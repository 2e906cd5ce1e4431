#pragma once
// The laser calibration steps: the instructions the laser page shows when
// the engineer enters calibration, open beside the page until OK.

#include "gui/runtime/forms/Form.h"

#include <QLabel>
#include <QPushButton>

#include <array>

namespace gui
{

class frmLaserSetupSteps final : public Form
{
public:
    static constexpr int kLabels = 12;

    frmLaserSetupSteps();

    // Label7, Label1, Label2, Label3, Label6, Label8, Label10 .. Label13,
    // Label4, Label5: top to bottom.
    std::array<QLabel*, kLabels> labels{};
    QPushButton* LaserSetupOk;

protected:
    void Form_Load() override;
};

} // namespace gui
