// The operator screen's decisions on a held board (pass, fail, eject for
// review), false fails and re-inspection, the history graphs and drawings on
// the engine's display, the 3-D viewer, the board picker and the run
// statistics.

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/operator/client/OperatorClient.h"
#include "gui/operator/windows/frmCompInformation.h"
#include "gui/operator/windows/frmFileSelect.h"
#include "gui/operator/windows/frmOperator.h"
#include "gui/runtime/controls/VbColour.h"
#include "gui/runtime/files/FileQueries.h"
#include "gui/runtime/files/TextFile.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/OutsidePrograms.h"
#include "gui/runtime/services/ProgramService.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/training/RW38General.h"

#include <QDateTime>

#include <cmath>

namespace gui
{

namespace
{

// part / total x 100, rounded to the nearest whole number, halves to even.
QString Percentage(int part, int total)
{
    // The total must not be zero; the one caller checks that first. The division is done in
    // double, so 1 of 8 is 12.5 and gives "12%", while 3 of 8 is 37.5 and gives "38%".
    const double value = static_cast<double>(part) / total * 100.0;
    return NumberText(static_cast<long long>(std::nearbyint(value))) + QStringLiteral("%");
}

void ClearFailList()
{
    if (QListWidget* list = FailList())
        list->clear();
}

} // namespace

QString RunResetTime()
{
    // The clock is read once, so that the date and the time come from the same moment even around
    // midnight.
    const QDateTime now = Timers().LocalNow();
    return QLocale::system().toString(now.date(), QLocale::ShortFormat) + QStringLiteral("  ") +
           QLocale::system().toString(now.time(), QLocale::LongFormat);
}

// The verdict goes to the engine before the board is released. The click counts the board itself:
// the total rises but neither iFailed nor iFTQ does, so DisplayInspectionResults, which works with
// the differences, shows it as passed but not at the first attempt.
void frmOperator::cmdPassBoard_Click()
{
    OperatorClient client;
    client.SetSystemAlarm(0);
    client.ForceBoardPass();
    StartupClient().ReleaseBoard();
    ++operatorRun().iPassed;
    ++operatorRun().iTotalInspection;
    // The board is counted now. If this stayed true, the next GetInspectionResults would count the
    // same board a second time.
    boardToCount_ = false;
    ClearFailList();
}

// Runs the same sequence as cmdPassBoard_Click with the opposite verdict. Here iFailed rises
// together with the total, which keeps total minus failed equal to the boards passed.
void frmOperator::cmdFailBoard_Click()
{
    TraceScope trace("frmOperator::cmdFailBoard_Click", Procedure::Sub);
    OperatorClient client;
    client.SetSystemAlarm(0);
    client.ForceBoardFailure();
    StartupClient().ReleaseBoard();
    ++operatorRun().iFailed;
    ++operatorRun().iTotalInspection;
    boardToCount_ = false;
    ClearFailList();
}

// Ejecting is not a verdict: no run counter changes and boardToCount_ stays as it is, so a board
// still waiting to be counted is left to GetInspectionResults.
void frmOperator::bnDunselEjectBoard_Click()
{
    OperatorClient client;
    client.SetSystemAlarm(0);
    client.EjectBoardForReview();
    // A second click cannot send the request again; this method does not enable the button again.
    bnDunselEjectBoard->setEnabled(false);
}

void frmOperator::FalseFailComponent()
{
    TraceScope trace("frmOperator::FalseFailComponent", Procedure::Sub);
    // The flag is cleared before the check, so that a value left from an earlier component cannot
    // be taken for the outcome of this one. SetComponentFalseFailed is the way for code outside
    // the window to set it.
    fComponentFalseFailed = false;
    RW38General::FalseFailCheck();
}

// Marks the current deposit as a false fail and steps to the next one through cmdNext_Click, so
// the walk goes on in the display mode already chosen.
void frmOperator::cmdFalseFail_Click()
{
    TraceScope trace("frmOperator::cmdFalseFail_Click", Procedure::Sub);
    OperatorClient().SetSystemAlarm(0);
    FalseFailComponent();
    cmdNext_Click();
    // The count is read only after the false fail has been handled. Where the pass button is not
    // normally shown, it appears once no failed component is left, and there is then nothing more
    // to mark as false.
    if (!passBoardButtonVisible && failedComponentCount <= 0)
    {
        cmdPassBoard->setVisible(true);
        cmdFalseFail->setEnabled(false);
    }
}

void frmOperator::ReInspect()
{
    TraceScope trace("frmOperator::ReInspect", Procedure::Sub);
    StartupClient().InspectCurDevType(false, false);
    // The empty location blanks DepositName, so the history button for a deposit does nothing
    // until the walk shows a deposit again.
    UpdateDisplay(QString(), false);
}

void frmOperator::cmdTypeHistory_Click()
{
    OperatorClient client;
    client.SetSystemAlarm(0);
    // The history follows the deposit shown in the panel, not the row selected in the fail list. A
    // location without a part number draws nothing.
    const QString partNumber = client.PartNumberOfLocation(DepositName->Caption());
    if (!partNumber.isEmpty())
        client.DrawPartNumHistory(partNumber);
}

void frmOperator::cmdRefDesHistory_Click()
{
    OperatorClient client;
    client.SetSystemAlarm(0);
    if (!DepositName->Caption().isEmpty())
        client.DrawCompHistory(DepositName->Caption(), QStringLiteral("Volume"));
}

void frmOperator::cmdSkew_Click()
{
    OperatorClient client;
    client.SetSystemAlarm(0);
    client.DrawStencilSkew();
}

void frmOperator::cmdResults_Click()
{
    // displayViewMode is separate from the walk's operatorDisplayMode. DisplaySelectedError reads
    // it, and with 3 it draws nothing itself and only refreshes the deposit panel.
    displayViewMode = 3;
    OperatorClient().DrawInspectionResults(true, QStringLiteral("RefDes"));
}

void frmOperator::cmdViewCAD_Click()
{
    StartupClient().DrawBoardLayout(0);
}

void frmOperator::cmdGlyptor_Click()
{
    OperatorClient().SetSystemAlarm(0);
    const QString program = GlyptorPath();
    // The program is looked for before the image, so a missing installation is reported even when
    // no deposit has been shown yet.
    if (!Programs().ProgramExists(program))
    {
        ShowMessage(QStringLiteral("3D Rendering software is not installed"), 0, QString());
        return;
    }
    // UpdateDisplay stores this path for each deposit it shows. It can be empty, or name a file
    // that does not exist; in both cases the click ends without a message.
    const QString image = FormInstance<frmCompInformation>().sCurrentImagePath;
    if (!image.isEmpty() && FileExists(image))
        Programs().StartDetached(program, {NativePath(image)});
}

void frmOperator::cmdBoardSelect_Click()
{
    TraceScope trace("frmOperator::cmdBoardSelect_Click", Procedure::Sub);
    // The picker is opened modeless, so this window stays usable beside it. Disabling the button
    // first keeps a second click from opening the picker again; it is not enabled again here.
    cmdBoardSelect->setEnabled(false);
    FormInstance<frmFileSelect>().ShowModeless(this);
}

// Reads the engine's tallies into the panels, then counts a board that is still pending.
// DisplayInspectionResults shows the run counters this method changes, so it has to run afterwards
// to include the new board.
void frmOperator::GetInspectionResults()
{
    TraceScope trace("frmOperator::GetInspectionResults", Procedure::Sub);
    // The shared engine object answers for the running engine: a further
    // object would reach the same engine through the same connection.
    const std::array<std::int32_t, 14> results = OperatorClient().InspectionResults();
    InspectionResult[0]->SetCaption(NumberText(static_cast<long long>(results[0]) - 1));
    // Positions 1 to 7 of the result array match the panel indexes directly. From 8 on, each
    // position belongs to a named panel, and the table further down must keep the same order.
    for (std::size_t i = 1; i <= 7; ++i)
        InspectionResult[i]->SetCaption(NumberText(results[i]));
    BridgingResult->SetCaption(NumberText(results[8]));
    XOffsetLow->SetCaption(NumberText(results[9]));
    XOffsetHigh->SetCaption(NumberText(results[10]));
    YOffsetLow->SetCaption(NumberText(results[11]));
    YOffsetHigh->SetCaption(NumberText(results[12]));
    FailureResult->SetCaption(NumberText(results[13]));
    // The engine sends its results summary (which colours these counts) only
    // with a board's failures or a reset: a clean board starts its tallies
    // at 0 and sends none, so a count read back as 0 here drops the colour
    // of the board before.
    const std::array<Panel3D*, 14> panelOfCount = {nullptr,
                                                   nullptr,
                                                   InspectionResult[2],
                                                   InspectionResult[3],
                                                   InspectionResult[4],
                                                   InspectionResult[5],
                                                   InspectionResult[6],
                                                   InspectionResult[7],
                                                   BridgingResult,
                                                   XOffsetLow,
                                                   XOffsetHigh,
                                                   YOffsetLow,
                                                   YOffsetHigh,
                                                   FailureResult};
    // The first two entries are null, so those panels keep their colour whatever their count. A
    // count other than 0 also leaves its panel's colour alone.
    for (std::size_t i = 0; i < results.size(); ++i)
        if (panelOfCount[i] && results[i] == 0)
            panelOfCount[i]->SetBackColour(kButtonFace);
    // Each board the machine judged without the operator counts once: a
    // board without failures passed first time, one with failures (the
    // operators have no action on failure) failed. A waiting state without a
    // board since (after an emergency stop, a mode switch) counts nothing.
    if (boardToCount_ && !isFirstLoad)
    {
        // The last result, the one shown in FailureResult, decides the verdict. With 4 boards
        // counted and 1 failed, a board reporting 2 there makes it 5 and 2; a board reporting 0
        // makes it 5 and 1 and raises iFTQ.
        ++operatorRun().iTotalInspection;
        ++(results[13] == 0 ? operatorRun().iFTQ : operatorRun().iFailed);
    }
    // Cleared whether or not the board was counted, so a repeated waiting state adds nothing. The
    // first call after isFirstLoad was set therefore drops a pending board.
    boardToCount_ = false;
    isFirstLoad = false;
    // Set after the counting above, so that the panel shows the run total with the new board in it
    // instead of the engine's figure written at the start.
    InspectionResult[0]->SetCaption(NumberText(operatorRun().iTotalInspection));
}

void frmOperator::DisplayInspectionResults(int cause)
{
    TraceScope trace("frmOperator::DisplayInspectionResults", Procedure::Sub,
                     "Entering with parameters (%)", cause);
    OperatorRun& run = operatorRun();
    const int total = run.iTotalInspection;
    const int failed = run.iFailed;
    const int ftq = std::max(run.iFTQ, 0);
    // Passed boards are derived, not counted: whatever did not fail has passed, be it at the first
    // attempt or by the operator's decision.
    runBoardsPassed = total - failed;
    if (total == 1 && !run.firstBoardStamped)
    {
        run.firstBoardStamped = true;
        runLastReset = RunResetTime();
        LastResetString->SetCaption(runLastReset);
    }
    NumBoardsInspected->SetCaption(NumberText(total));
    // Percentage divides by the total, so an empty run takes the other branch, which writes only
    // the counts. With total 8, failed 1 and iFTQ 5, runBoardsPassed is 7: NumBoardFTQ shows 7 and
    // 88%, NumBoardsPassed shows 2 and 25%, and NumBoardsFailed shows 1 and 12%.
    if (total != 0)
    {
        NumBoardFTQ->SetCaption(NumberText(runBoardsPassed));
        NumFTQPercentage->SetCaption(Percentage(runBoardsPassed, total));
        NumBoardsPassed->SetCaption(NumberText(runBoardsPassed - ftq));
        NumPassedPercentage->SetCaption(Percentage(runBoardsPassed - ftq, total));
        NumBoardsFailed->SetCaption(NumberText(failed));
        NumFailedPercentage->SetCaption(Percentage(failed, total));
    }
    else
    {
        for (Panel3D* count : {NumBoardsPassed, NumBoardFTQ, NumBoardsFailed})
            count->SetCaption(QStringLiteral("0"));
    }
    // While a board is held for action on failure the count must survive, because
    // cmdFalseFail_Click tests it to decide when the pass button may appear.
    if (updateErrorListDuringInspection && cause != kyvActionOnFailure)
        failedComponentCount = 0;
}

void frmOperator::cmdResetStats_Click()
{
    TraceScope trace("frmOperator::cmdResetStats_Click", Procedure::Sub);
    QString key;
    const int answer = sharedMessageBox().MsgBoxEx(TextOrEmpty(1412), 4, TextOrEmpty(419),
                                                   QString(), 0, key, 0, nullptr, QString());
    // Any other answer leaves the engine's results and the run counters untouched.
    if (answer != 6)
        return trace.Exit();
    OperatorClient().ResetInspectionResults();
    NumBoardsInspected->SetCaption(QStringLiteral("0"));
    NumBoardsFailed->SetCaption(QStringLiteral("0"));
    NumBoardsPassed->SetCaption(QStringLiteral("0"));
    NumFailedPercentage->SetCaption(QStringLiteral("0%"));
    NumPassedPercentage->SetCaption(QStringLiteral("0%"));
    // A fresh OperatorRun also clears firstBoardStamped, so the first board of the new run stamps
    // the time again. boardToCount_ is not part of it: a board still pending counts towards the
    // new run.
    operatorRun() = OperatorRun{};
    NumBoardFTQ->SetCaption(NumberText(operatorRun().iFTQ));
    NumFTQPercentage->SetCaption(QStringLiteral("0%"));
    // This time stands until the new run's total is first shown as 1, when
    // DisplayInspectionResults replaces it.
    runLastReset = RunResetTime();
    LastResetString->SetCaption(runLastReset);
}

} // namespace gui
