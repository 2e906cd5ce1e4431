#pragma once
// The halt of a saved-image inspection run: Continue, False Fail or False
// Accept answers the engine and resumes the run; Edit opens the device
// editor on the current location's type first. The close box sends no
// answer.

#include "gui/runtime/forms/Form.h"

#include <QGroupBox>
#include <QPushButton>

#include <array>
#include <cstdint>

namespace gui
{

class frmSavedImageInspectHalt final : public Form
{
public:
    frmSavedImageInspectHalt();

    QGroupBox* frmMultipleImageInspection;
    QPushButton* cmdMultImageGo;
    QPushButton* cmdFalseFail;
    QPushButton* cmdEditComponent;
    QPushButton* cmdFalseAccept;

    void cmdMultImageGo_Click();
    void cmdFalseFail_Click();
    void cmdFalseAccept_Click();
    void cmdEditComponent_Click();

    // The answer record: zero except index 5, the answer code.
    static std::array<std::int32_t, 7> AnswerRecord(int code);

protected:
    void Form_Load() override;

private:
    void Answer(int code);
};

} // namespace gui
