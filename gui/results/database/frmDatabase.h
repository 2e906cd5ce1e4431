#pragma once
// The database window: the engine's component type libraries on three tabs.
// Create copies a parent library to a new file (its drop-down "Advanced
// Create" has the engine write a reduced copy holding only the types the
// loaded board program needs); Load maps the board program to a library and
// reloads the board; Backup copies a library to a dated name beside it and
// Delete removes one. Opened by the engineering window, which stays disabled
// while it is open.

#include "gui/results/database/DatabaseNames.h"
#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/listview/ListViewControl.h"
#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/forms/Form.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include <optional>
#include <vector>

namespace gui
{

class frmDatabase final : public Form
{
public:
    frmDatabase();

    // Loads the window afresh and shows it with the first tab; the owner is
    // disabled until the window closes.
    static void Open(QWidget* owner);

    QTabWidget* SSTab2;
    ListViewControl* ListViewNew;
    QLabel* Label1;
    TextBox* Text1;
    QLabel* Label2;
    OptionButton* Option1;
    OptionButton* Option2;
    QPushButton* CmdCreate;
    Panel3D* cmdCreateMenu;
    ListViewControl* ListViewExisting;
    QPushButton* CmdLoad;
    QLabel* lblUserInfo;
    ListViewControl* ListViewBackup;
    QPushButton* CmdBackup;
    QPushButton* CmdDelete;

    void cmdCreate_Click();
    // A press on the arrow panel: the drop-down menu of Advanced Create.
    void cmdCreateMenu_MouseDown();
    void tlbDatabase_ToolClick(const QString& id);
    void CmdLoad_Click() { LoadNewDatabase(); }
    void CmdBackup_Click();
    void CmdDelete_Click();

    void UpdateListViews();

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void populate_Listview(ListViewControl& list, const std::vector<DatabaseNames::ListRow>& rows);
    void ShowCurrentDataBase();
    void CreateNewDatabase();
    void CreatNewDatabaseUsingPlx();
    void LoadNewDatabase();
    void BackupDatabase();
    void DeleteDatabase();
    // The key of the list's selected row; nothing (message 965 shown) when
    // none is selected.
    std::optional<QString> SelectedKey(const ListViewControl& list) const;
    QString TargetFolder() const;
    void SetProgress(int maximum, int value) const;

    QPointer<QWidget> owner_;
};

} // namespace gui
