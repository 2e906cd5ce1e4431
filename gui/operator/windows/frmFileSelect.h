#pragma once
// The board picker of operator mode: the board programs ("*.plx") of the
// board folder with their sizes and dates; the chosen one is loaded into
// the engine and the picker closes. Every unload gives the operator screen
// its board button back.

#include "gui/runtime/controls/listview/ListViewControl.h"
#include "gui/runtime/forms/Form.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace gui
{

class frmFileSelect final : public Form
{
public:
    frmFileSelect();

    QLabel* Label1;
    QComboBox* cboLookIn;
    QPushButton* SSRibbon1;
    QPushButton* SSRibbon2;
    ListViewControl* theFileView;
    QLabel* Label2;
    QLabel* lblCurrentFile;
    // The design's button "Load" (the name of Form::Load in C++).
    QPushButton* LoadButton;

    void SSRibbon1_Click();
    void SSRibbon2_Click();
    void theFileView_ColumnClick(int column);
    void Load_Click();

protected:
    void Form_Load() override;
    void Form_Unload() override;
};

} // namespace gui
