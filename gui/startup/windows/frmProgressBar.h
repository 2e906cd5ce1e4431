#pragma once
// "Progress Monitor": the progress of a long engine operation (loading a
// database, a CAD file, reference files), opened and closed by the engine's
// progress events. It has no close button of its own.

#include "gui/runtime/forms/Form.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>

namespace gui
{

class frmProgressBar final : public Form
{
public:
    frmProgressBar();

    QGroupBox* progressFrame;
    QLabel* updateProgressText;
    QProgressBar* progressBar;

protected:
    void Form_Load() override;
};

} // namespace gui
