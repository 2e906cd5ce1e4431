#pragma once
// The dual-file page of the preference window: the engine's pairs of board
// programs between which production switches, each with its trigger mode
// and, for the block-skip trigger, a count. The page reads the whole list
// when it loads, shows and edits one pair at a time in its own copy, and
// sends the whole list back in one engine request only when it is left and
// the user agrees to save. The window asks it through VerifyUnload before
// it unloads its pages.

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/preferences/client/PreferencesClient.h"
#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/values/NumericBox.h"
#include "gui/runtime/controls/values/ValueControls.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <optional>
#include <vector>

namespace gui
{

class frmPrefDualFiles final : public PreferencePage
{
public:
    using Pair = PreferencesClient::DualFilePair;

    explicit frmPrefDualFiles(PreferencePageHost& host);

    Panel3D* pnlDualFiles;
    QLabel* lblFirstFile;
    QLabel* lblFirstPLXFile;
    QPushButton* cmdBrowseFirstPLX;
    QLabel* lblSecondFile;
    QLabel* lblSecondPLXFile;
    QPushButton* cmdBrowseSecondPLX;
    QGroupBox* fraTriggerMode;
    ComboBox* cboTriggerMode;
    QLabel* lblBlockSkipCount;
    NumericBox* ucBlockSkipCount;
    QPushButton* cmdFirstPair;
    QPushButton* cmdPreviousPair;
    QPushButton* cmdNextPair;
    QPushButton* cmdLastPair;
    QPushButton* cmdNewDualFiles;
    QPushButton* cmdDeletePair;

    // True keeps the page (the user cancelled, or the engine did not take
    // the list and canCancel allows the user to stay); false lets the
    // window unload it.
    bool VerifyUnload(bool canCancel) override;

    void cmdFirstPair_Click();
    void cmdPreviousPair_Click();
    void cmdNextPair_Click();
    void cmdLastPair_Click();
    void cmdNewDualFiles_Click();
    void cmdDeletePair_Click();
    void cmdBrowseFirstPLX_Click();
    void cmdBrowseSecondPLX_Click();
    void cboTriggerMode_Click();
    void ucBlockSkipCount_Change();

    // The page's copy of the list and the position on show.
    const std::vector<Pair>& PairList() const { return pairs_; }
    int CurrentPosition() const { return current_; }

protected:
    void Page_Load() override;

private:
    void InitialiseDualFiles();
    void SetCurrentData();
    void DisableButtons();
    bool RecordChecker();
    // The first step of every move: the shown pair stored, or a blank new
    // one dropped.
    void LeaveShownPair();
    void SaveChanges();
    void RemoveBlankEntry();
    // Checks the shown pair and leaves it for the position the choice
    // gives (computed once the pair is left).
    void MoveTo(int (*target)(int current, int last));
    void NewEntry();
    void ProcessDualFileClick();
    void DeleteCurrentRecord();
    // The file dialog's choice for one of the two names.
    void BrowseFor(QLabel& label, QString Pair::*name);
    // Sends the good pairs; their request id, none when no pair was left
    // to send.
    std::optional<int> SetDualFileStatus();
    // The save question's Yes: false when the engine did not take the
    // list (the user has been told).
    bool Save();
    // After an invalid pair: the save question; true when the user stays
    // (Cancel, or a save the engine did not start while he may stay).
    bool CloseDown(bool canCancel);

    std::vector<Pair> pairs_;
    int current_ = 0;
    Pair shown_;
    int chosenMode_ = 0;
    bool edited_ = false;
    bool newPair_ = false;
    bool changed_ = false;
    // While the page fills itself from the engine's list: its own choices
    // of a trigger mode are no command of the user's.
    bool bInitialising = false;
};

} // namespace gui
