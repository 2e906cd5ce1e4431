#pragma once
// "System Error": a category and an error text, for the engine's start-up
// errors and system errors. One window: a second SetError replaces its
// texts. The invalid-barcode text closes the window by itself after 2 s.

#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/services/Services.h"

#include <QLabel>
#include <QPushButton>

#include <memory>

namespace gui
{

class frmSystemError final : public Form
{
public:
    frmSystemError();

    // Sets the texts of the window (loading it, without showing it).
    static void SetError(const QString& sCategory, const QString& sErrorString);

    QLabel* Label1;
    QLabel* LblCategory;
    QLabel* Label2;
    QLabel* LblErrorString;
    Panel3D* SSPanel1;
    QPushButton* cmdClose;
    std::unique_ptr<GuiTimer> Timer1;

private:
    void cmdClose_Click();
    void Timer1_Timer();
};

} // namespace gui
