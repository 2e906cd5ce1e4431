#pragma once
// The time-stamp file window: the engine's time-stamp records written to a
// file of a typed name in a chosen folder (the log folder until one is
// chosen). The name is one plain file name; the window looks for the file
// after the engine's call, since the engine writes none when it holds no
// records or cannot open it. Opened by the maintenance page, owned by it;
// it stays open for further files.

#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/forms/Form.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace gui
{

class frmTimestampFile final : public Form
{
public:
    frmTimestampFile();

    // Loads the window once and shows it, centred on its owner.
    static void Open(QWidget* owner);

    QGroupBox* fraDetails;
    QLabel* lblDirectoryName;
    QLabel* lblDirectory;
    QPushButton* cmdBrowse;
    QLabel* lblFileName;
    TextBox* txtTimeStampFile;
    QPushButton* cmdCreateTimestampFile;

    void cmdBrowse_Click();
    void txtTimeStampFile_Change();
    void cmdCreateTimestampFile_Click();

protected:
    void Form_Load() override;
};

} // namespace gui
