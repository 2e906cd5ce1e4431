#pragma once
// The PLC-error window: the text of the PLC's error and how to fix it, and
// "Fault Acknowledge", which resets the PLC module that raised the error.
// Its texts are fixed English texts.

#include "gui/dialogs/placement/CFormHelper.h"
#include "gui/runtime/forms/Form.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <cstdint>
#include <memory>

namespace gui
{

class frmPLCError final : public Form
{
public:
    frmPLCError();
    ~frmPLCError() override;

    QGroupBox* fraError;
    QLabel* lblError;
    QGroupBox* fraErrorFix;
    QLabel* lblErrorFix;
    QPushButton* cmdResetErrorCondition;

    // The PLC error number shown.
    std::int32_t nErrorCode = 0;
    // The module the last acknowledgement reset.
    int ModuleToReset() const { return module_; }

    void cmdResetErrorCondition_Click();
    void DetermineModuleToReset();

protected:
    void Form_Load() override;

private:
    int module_ = 0;
    std::unique_ptr<CFormHelper> placement_;
};

} // namespace gui
