/*
 * Builds the board-counter dialog: a column of captions on the left and, beside each, a pair of
 * value labels. RowTop gives the height of both, so a caption and its values stay level as long as
 * they use the same row number. Loading the form fills in only the title and the captions. The
 * value labels are public members, left for the code that receives the counters to fill.
 */
#include "gui/setup/plc/frmBoardInformation.h"

#include "gui/operator/general/CaptionSteps.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/trace/TraceScope.h"

#include <string>

namespace gui
{

namespace
{

// Rows count from 0 and the result is in twips: row 0 lies at 240, row 4 at 240 + 4 * 420 = 1920.
// With labels 255 high, 165 twips stay free between rows.
constexpr int RowTop(int row)
{
    return 240 + row * 420;
}

// Index 0 is the left label, index 1 the right. The left one ends at 2760 + 735 = 3495, 45 twips
// before the right one starts.
std::array<QLabel*, 2> ValuePair(QWidget* parent, const char* name, int row)
{
    const std::string base(name);
    return {DialogLabel(parent, (base + "_0").c_str(), 2760, RowTop(row), 735, 255),
            DialogLabel(parent, (base + "_1").c_str(), 3540, RowTop(row), 735, 255)};
}

} // namespace

frmBoardInformation::frmBoardInformation()
    : Form("frmBoardInformation"), lblBoardsThroughMachine(DialogLabel(
                                       this, "lblBoardsThroughMachine", 120, RowTop(0), 2535, 255)),
      lblFailedBoards(DialogLabel(this, "lblFailedBoards", 120, RowTop(1), 2535, 255)),
      lblGoodBoards(DialogLabel(this, "lblGoodBoards", 120, RowTop(2), 2535, 255)),
      lblBoardsInspected(DialogLabel(this, "lblBoardsInspected", 120, RowTop(3), 2535, 255)),
      lblBoardsThroughInPassthru(
          DialogLabel(this, "lblBoardsThroughInPassthru", 120, RowTop(4), 2535, 255)),
      lblNumberBoards(ValuePair(this, "lblNumberBoards", 0)),
      lblNumberFailedBoards(ValuePair(this, "lblNumberFailedBoards", 1)),
      lblNumberGoodBoards(ValuePair(this, "lblNumberGoodBoards", 2)),
      lblNumberBoardsInspected(ValuePair(this, "lblNumberBoardsInspected", 3)),
      lblBoardsinPassthru(ValuePair(this, "lblBoardsinPassthru", 4))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SizeTwips(*this, 4590, 2910);
    // Has to follow SizeTwips, because it freezes whatever size the form has at this moment.
    setFixedSize(size());
}

void frmBoardInformation::Form_Load()
{
    TraceScope trace("resBoardInformation::Resources_frmBoardInformation", Procedure::Sub,
                     "Entering with parameters (%)", languageOffset);
    TextStep(1640, [this](const QString& t) { setWindowTitle(t); });
    TextStep(1641, [this](const QString& t) { lblBoardsThroughMachine->setText(t); });
    TextStep(1642, [this](const QString& t) { lblFailedBoards->setText(t); });
    TextStep(1643, [this](const QString& t) { lblGoodBoards->setText(t); });
    TextStep(1644, [this](const QString& t) { lblBoardsInspected->setText(t); });
    TextStep(1645, [this](const QString& t) { lblBoardsThroughInPassthru->setText(t); });
}

} // namespace gui
