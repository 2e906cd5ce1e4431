#pragma once
// The splash window: shown topmost while the GUI starts, with the program's
// picture, name and version and a list of the engine's start-up messages
// that the user can open with the Console button. Its Tag is "1041".

#include "gui/runtime/forms/Form.h"
#include "gui/startup/windows/ConsoleList.h"

#include <QLabel>
#include <QPushButton>

namespace gui
{

class frmSplash final : public Form
{
public:
    frmSplash();

    QLabel* imgLogo;
    QLabel* lblProduct;
    QLabel* lblVersion;
    QLabel* lblStatus;
    QPushButton* cmdConsole;
    ConsoleList* lbConsoleOutput;

    // True while the console list is shown.
    bool ShowingConsoleOutput() const;

protected:
    void Form_Load() override;

private:
    void cmdConsole_Click();
};

} // namespace gui
