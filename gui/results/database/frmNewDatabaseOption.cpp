/*
 * Asks what to do about an existing database file and keeps the reply in
 * newDatabaseOverwriteOption. Prepare must run before each showing, after FileName is set, because
 * it resets the reply and builds the message from that name. Each button then goes through
 * Answered, which stores its reply and hides the window, so the object and its reply outlive the
 * question.
 */
#include "gui/results/database/frmNewDatabaseOption.h"

#include "gui/results/database/resDatabase.h"
#include "gui/runtime/forms/Twips.h"

namespace gui
{

frmNewDatabaseOption::frmNewDatabaseOption()
    : Form("frmNewDatabaseOption"),
      lblMsg(PlaceNamed(new QLabel(this), "lblMsg", 120, 120, 5160, 1080)),
      CmdOverwrite(PlaceNamed(new QPushButton(QStringLiteral("&Yes"), this), "CmdOverwrite", 240,
                              1320, 1455, 375)),
      CmdBackup(PlaceNamed(new QPushButton(QStringLiteral("Yes and &Backup"), this), "CmdBackup",
                           1935, 1320, 1455, 375)),
      CmdCancel(PlaceNamed(new QPushButton(QStringLiteral("Cancel"), this), "CmdCancel", 3630, 1320,
                           1455, 375))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SizeTwips(*this, 5400, 1920);
    setFixedSize(size());
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setWordWrap(true);
    SetCancelButton(CmdCancel);
    connect(CmdOverwrite, &QPushButton::clicked, this, [this] { Answered(kReplace); });
    connect(CmdBackup, &QPushButton::clicked, this, [this] { Answered(kBackupAndReplace); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { Answered(kCancel); });
}

void frmNewDatabaseOption::Prepare()
{
    // Without this reset, a reused window would still hold the reply to the previous question.
    newDatabaseOverwriteOption = kCancel;
    resNewDatabaseOption::Resources_frmNewDatabaseOption(*this, FileName);
}

void frmNewDatabaseOption::Answered(Answer answer)
{
    // Stored before hiding, so the reply is in place once the window is gone.
    newDatabaseOverwriteOption = answer;
    hide();
}

} // namespace gui
