/*
 * Finds a board's width in its placement file and has the controller move the conveyor there.
 * SetConveyorWidthFromBoard reads the file, fetches the limits and, for a width within them, calls
 * VerifyAWAPLXCtrlAndMove, which queues timed steps and returns while the later ones are still
 * waiting. The two share state through globals: plxBoardWidth, where 0 means no width,
 * awaTargetWidth, and awaBoardWidthMovePending, which marks a move under way.
 */
#include "gui/startup/machine/ConveyorWidth.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/dialogs/wait/frmWait.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/files/TextReader.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/machine/TimedSteps.h"
#include "platform/paths/Paths.h"

#include <cmath>

namespace gui::General
{

namespace
{

constexpr const char* kVerifyName = "General::VerifyAWAPLXCtrlAndMove";

bool IsWidthBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Strips only spaces and tabs, where QString::trimmed would take other white space too. For a tab,
// a space, "W 5" and a space, first stops at 2 and last at 5, leaving "W 5". A text of blanks
// alone becomes empty.
QString TrimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsWidthBlank(text[first]))
        ++first;
    while (last > first && IsWidthBlank(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

// The leading decimal number of a text (sign, digits, one point); 0 when it
// has none or it is not finite.
double LeadingDecimal(const QString& text)
{
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'+' || text[end] == u'-'))
        ++end;
    bool digits = false;
    bool point = false;
    // Only ASCII digits count, as isDigit also accepts those of other scripts. In "12.5.3" the
    // second point ends the scan, so 12.5 is returned.
    for (; end < text.size(); ++end)
    {
        const QChar c = text[end];
        if (c.isDigit() && c.unicode() < 128)
            digits = true;
        else if (c == u'.' && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        return 0;
    bool ok = false;
    const double value = text.left(end).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

// Static, so the steps outlive the call that queued them, and shared by all callers, so Running()
// can turn a second move away.
TimedSteps& WidthSequence()
{
    static TimedSteps steps("General", "VerifyAWAPLXCtrlAndMove");
    return steps;
}

// A page that is not there is only logged, so the sequence goes on without it.
void SetAwaTimer(AwaPageLink::Timer timer, bool enabled)
{
    if (AwaPageLink* page = SeamOf<AwaPageLink>().Find())
        page->SetTimerEnabled(timer, enabled);
    else
        TraceLog(kVerifyName, 0, QStringLiteral("The conveyor width page is not available"));
}

// A board name is a plain file name: no folder, no drive, no "..".
bool SafeBoardName(const QString& board)
{
    if (kyv::paths::IsSafeName(board.toStdString()))
        return true;
    TraceLog("General::SetConveyorWidthFromBoard", 0,
             QStringLiteral("Refused board name: ") + board);
    return false;
}

} // namespace

std::optional<double> PlxWidthOfLine(const QString& line)
{
    const QString trimmed = TrimBlanks(line);
    if (trimmed.isEmpty() || (trimmed[0] != u'W' && trimmed[0] != u'w'))
        return std::nullopt;
    // The rest is trimmed again because LeadingDecimal stops at a blank: " 254000" would otherwise
    // give 0.
    return LeadingDecimal(TrimBlanks(trimmed.mid(1))) / 1000.0;
}

double ReadPlxBoardWidth(const QString& board)
{
    if (!SafeBoardName(board))
        return 0;
    try
    {
        TextReader reader =
            TextReader::Open(installRoot + QStringLiteral("cad/") + board + QStringLiteral(".plx"));
        // The first line that yields a value ends the search, even when that value is 0.
        while (!reader.AtEnd())
            if (const std::optional<double> width = PlxWidthOfLine(reader.ReadLine()))
                return *width;
    }
    catch (const RuntimeError& error)
    {
        // A RuntimeError while opening or reading gives 0, the same answer as a file with no width
        // line.
        TraceLog("General::SetConveyorWidthFromBoard", 0,
                 QStringLiteral("No width read: ") + error.Description());
    }
    return 0;
}

void SetConveyorWidthFromBoard(const QString& board)
{
    // Cleared first, so that a refused name does not leave the previous board's width behind.
    plxBoardWidth = 0;
    if (!SafeBoardName(board))
        return;
    plxBoardWidth = ReadPlxBoardWidth(board);
    StartupClient::WidthLimits limits;
    // The page refreshes its limits from the registry before they are read; without a page the
    // engine supplies them.
    if (AwaPageLink* page = SeamOf<AwaPageLink>().Find())
    {
        page->GetMinMaxWidthsFromRegistry();
        limits = {page->MinimumWidth(), page->MaximumWidth()};
    }
    else
        limits = StartupClient().AWAMinMaxWidth();
    if (plxBoardWidth == 0)
        return;
    // Both limits are inclusive. The target and the flag are set before the call, since the first
    // step already runs inside it.
    if (limits.minimum <= plxBoardWidth && plxBoardWidth <= limits.maximum)
    {
        awaTargetWidth = plxBoardWidth;
        awaBoardWidthMovePending = true;
        VerifyAWAPLXCtrlAndMove(plxBoardWidth);
        return;
    }
    QString key;
    const QString prompt = TextOrEmpty(1866) + QStringLiteral(" ") + board + TextOrEmpty(1867) +
                           QStringLiteral("\r\n") + TextOrEmpty(1809);
    sharedMessageBox().MsgBoxEx(prompt, 0x30 | 0x1000000 /* no buttons */, TextOrEmpty(1621),
                                QString(), 0, key, 4000, nullptr, QString());
}

bool VerifyAWAPLXCtrlAndMove(double width)
{
    if (!awaPlxControlEnabled)
        return false;
    if (WidthSequence().Running())
    {
        TraceLog(kVerifyName, 0, QStringLiteral("A move to a board's width is still running"));
        return false;
    }
    using Step = TimedSteps::Step;
    // Each delay counts from the step before, so the steps begin at about 0, 6, 6.5, 7 and 7.5
    // seconds. The first has no delay and runs before this function returns. Later ones outlive
    // the call, which is why width is captured by value.
    std::vector<Step> steps;
    steps.push_back(
        {0, []
         {
             awaMovingSeen = false;
             awaTimeoutTicks = 4;
             awaTimeoutCount = 0;
             SetAwaTimer(AwaPageLink::Timer::ProcessTimeout, true);
             SetAwaTimer(AwaPageLink::Timer::MoveToSetPosition, true);
             TraceLog(kVerifyName, 1, QStringLiteral("Toggling Enable AWA output"));
             StartupClient().SetMachineIOOutput(QStringLiteral("Enable AWA"), true);
             FormInstance<frmWait>().Wait(
                 nullptr,
                 QStringLiteral(
                     "Moving to width of board that has just been loaded. Please wait ... "),
                 false);
         }});
    steps.push_back(
        {6000, [width]
         {
             TraceLog(kVerifyName, 1,
                      QStringLiteral("Have just waited four seconds for awa to initialize"));
             TraceLog(kVerifyName, 1, QStringLiteral("Have set the new width in the PLC dm area"));
             StartupClient().SetAWAWidth(width);
         }});
    steps.push_back({500, [width] { StartupClient().SetAWAWidth(width); }});
    steps.push_back({500, []
                     {
                         // The lambdas sent their own copy of the width, so clearing the global
                         // does not affect this move.
                         plxBoardWidth = 0;
                         TraceLog(kVerifyName, -1,
                                  QStringLiteral("Have just waited another half a second"));
                         TraceLog(kVerifyName, -1,
                                  QStringLiteral("Pulsing the Move AWA output for one second"));
                         StartupClient().PulseMachineIOOutput(QStringLiteral("Move AWA"), 1000);
                     }});
    steps.push_back({500, []
                     {
                         TraceLog(kVerifyName, -1,
                                  QStringLiteral("Have just waited another half a second before "
                                                 "moving to new board width"));
                         // With a page, its timer takes over, and the pending flag and the wait
                         // window are left as they are.
                         if (SeamOf<AwaPageLink>().Find())
                         {
                             SetAwaTimer(AwaPageLink::Timer::MoveToBoardWidth, true);
                             return;
                         }
                         // Nothing watches the move's end: the wait ends here.
                         SetAwaTimer(AwaPageLink::Timer::MoveToBoardWidth, true);
                         awaBoardWidthMovePending = false;
                         if (frmWait* wait = LoadedInstance<frmWait>())
                             wait->CancelWait();
                     }});
    // True means that the sequence was started, not that the width was reached; a step that raises
    // does not change this result.
    return WidthSequence().Start(std::move(steps));
}

} // namespace gui::General
