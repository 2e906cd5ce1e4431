#pragma once
// The question when a new database would replace an existing file: replace
// it, back it up first and replace it, or cancel. Shown modal over the
// database window; hidden, not unloaded, after an answer.

#include "gui/runtime/forms/Form.h"

#include <QLabel>
#include <QPushButton>

namespace gui
{

class frmNewDatabaseOption final : public Form
{
public:
    enum Answer : short
    {
        kCancel = 0,
        kReplace = 1,
        kBackupAndReplace = 2,
    };

    frmNewDatabaseOption();

    // The full path of the file that exists; set before showing.
    QString FileName;
    short newDatabaseOverwriteOption = kCancel;

    QLabel* lblMsg;
    QPushButton* CmdOverwrite;
    QPushButton* CmdBackup;
    QPushButton* CmdCancel;

    // Composes the message and starts with the answer 0; each showing runs it.
    void Prepare();

private:
    void Answered(Answer answer);
};

} // namespace gui
