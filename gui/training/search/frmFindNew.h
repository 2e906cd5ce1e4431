#pragma once
// The component search window: the engineer picks what a text is matched
// against (deposits, shapes or algorithms) from the search-type menu, types
// or picks a recent text and searches; the results fill a two-column tree
// (name, tab, status or device type). Modeless over the engineering window,
// one instance at a time.

#include "gui/dialogs/mru/MRU.h"
#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/toolbar/ToolBarControl.h"
#include "gui/runtime/controls/tree/TreeControl.h"
#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/forms/Form.h"

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTabWidget>

namespace gui
{

class frmFindNew final : public Form
{
public:
    frmFindNew();

    // The search type codes, passed to the engine as the designator.
    static constexpr int kDeposit = 0;
    static constexpr int kShape = 2;
    static constexpr int kAlgorithm = 3;
    // The window's height in twips once a search has run.
    static constexpr int kResultsHeight = 5490;

    QTabWidget* SSTab1;
    QLabel* Label5;
    QWidget* Picture2;
    QLabel* ImgSearchTypeStandard;
    QLabel* lblSearchTypeStandard;
    QPushButton* cmdmenusearchtypeStandard;
    QLabel* Label4;
    ComboBox* cbSearchStringStandard;
    QLabel* lblSearchTypeAdvanced;    // on the hidden second tab
    ComboBox* cbSearchStringAdvanced; // on the hidden second tab
    QPushButton* cmdSearch;
    QPushButton* cmdClose;
    QWidget* pnlSearchResultsHolder;
    Panel3D* SSPanel1;
    Panel3D* SSPanel2;
    TreeControl* TheSearchTree;
    ToolBarControl* ToolbarSearchType;
    // The result menus; the second belongs to the hidden tab and is never
    // opened.
    ToolBarControl* StandardSearchResults;
    ToolBarControl* AdvancedSearchResults;
    // The button of the last press on the tree (2: the right one).
    int searchTreeMouseButton = 0;

    // The search type code kept in the Tag of both search-type labels.
    int SearchTypeCode() const;

    void cmdSearch_Click();
    void cmdClose_Click();
    void ToolbarSearchType_ToolClick(const Tool& tool);
    void cbSearchStringStandard_Click();
    // The four click handlers of the search-type box, all alike.
    void Picture2_Click();

    void GetResultsForStandardSearch();

    // The result commands.
    void TheSearchTree_MouseDown(int button);
    void TheSearchTree_Click();
    void StandardSearchResults_ToolClick(const Tool& tool);
    // Opens the window on the deposits whose names contain the location's.
    void ListSimilarComponents(const QString& location);

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    void SetSearchTypeTag(int code);
    // Grows the window so that the results panel comes into view.
    void ShowResultsPanel();
    void AddShapeResult(const QString& shape);
    void AddAlgorithmResult(const QString& type);
    void AddDepositResult(const QString& location);
    void ManageSearchTreeRightClick(const QString& name, QString& typeName, const QString& status);
    QString GetFirstLocationForSelection(const QString& name);
    void RunResultCommand(const QString& toolId, const QString& resultName,
                          const QString& commandName);

    MRU recentStandard_;
    MRU recentAdvanced_;
};

} // namespace gui
