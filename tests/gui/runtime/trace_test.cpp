// The trace into the engine's log and the error boxes.

#include "GuiTest.h"

#include "gui/runtime/engine/EngineSession.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/trace/ErrorHandlers.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"

using namespace gui;
using guitest::GuiTest;

namespace
{

// One row of the table below: the message with its placeholders, the values offered to it, and the
// exact text that must come out.
struct FormatCase
{
    const char* message;
    General::TraceValues values;
    const char* text;
};

// Turns the trace on over the recording engine, so that a test can compare what reached the log,
// line by line and in order.
class Trace : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        // TraceLog and TraceScope send nothing while this flag is off, so without it the
        // comparisons with Logged() would meet an empty list.
        traceEnabled = true;
    }
    // Each GeneralLog call as "name|indent|text".
    std::vector<std::string> Logged() const
    {
        std::vector<std::string> lines;
        // The three inputs are read without a check, so each recorded call must carry all of them.
        // The indent keeps its sign: an entry reads "M::Sub|1|Entering", its exit
        // "M::Sub|-1|Exiting via End Sub".
        for (const auto& call : engine.CallsOf("IOptions::GeneralLog"))
            lines.push_back(call.Input("FunctionName")->GetBstr().str() + "|" +
                            std::to_string(call.Input("iIndentIncrement")->GetI4()) + "|" +
                            call.Input("UserString")->GetBstr().str());
        return lines;
    }
};

TEST(TraceFormat, FillsPlaceholdersInOrder)
{
    // Values fill the placeholders from left to right. With too few, the rest stay as "%" (7 alone
    // gives "(7, %)"); with too many, the surplus is dropped. A pattern between two "!" shapes the
    // number, so 2.5 under "0.00" reads 2.50, while an empty pair is no pattern and stays as text
    // after the value. NoText uses up its placeholder but writes nothing, which leaves two blanks
    // side by side.
    const FormatCase cases[] = {
        {"Entering with parameters (%, %)", {3, true}, "Entering with parameters (3, True)"},
        {"Entering with parameters (%, %)", {7}, "Entering with parameters (7, %)"},
        {"Entering with parameters (%, %)", {1, 2, 3}, "Entering with parameters (1, 2)"},
        {"Entering with parameters (<%>%)",
         {"SSPanel", "DepositName"},
         "Entering with parameters (<SSPanel>DepositName)"},
        {"Value %!0.00! units", {2.5}, "Value 2.50 units"},
        {"Value %!!x", {4}, "Value 4!!x"},
        {"Entering", {}, "Entering"},
        {"Count %", {}, "Count %"},
        {"No text form % here", {TraceValue::NoText()}, "No text form  here"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(General::FormatTraceText(QString::fromUtf8(c.message), c.values),
                  QString::fromUtf8(c.text))
            << c.message;
}

TEST(TraceFormat, PlaceholderPatterns)
{
    // The position counts from 1 and names the character after the "%", so 2 is the first "!"
    // here. In "%x!0!" that place holds an "x", and there is no pattern although one follows
    // later.
    EXPECT_EQ(General::GetPlaceholderFormat(QStringLiteral("%!0.0!"), 2), QStringLiteral("0.0"));
    EXPECT_EQ(General::GetPlaceholderFormat(QStringLiteral("%x!0!"), 2), QString());
    // Without the closing "!", with another "%" before it, or with nothing between the marks, the
    // result is empty. QString() equals both a null and an empty string, so these checks do not
    // tell the two apart.
    EXPECT_EQ(General::GetPlaceholderFormat(QStringLiteral("%!0.0"), 2), QString());
    EXPECT_EQ(General::GetPlaceholderFormat(QStringLiteral("%!a%b!"), 2), QString());
    EXPECT_EQ(General::GetPlaceholderFormat(QStringLiteral("%!!"), 2), QString());
}

TEST(TraceFormat, SecretsNeverReachTheText)
{
    // The second secret is a number in text form under a number pattern, so that the formatting
    // path is tried as well as the plain one. The message holds no "12" of its own, which makes
    // the search below meaningful.
    const QString text =
        General::FormatTraceText(QStringLiteral("Entering with parameters (%, %, %!0!)"),
                                 {QStringLiteral("operator"), Secret{QStringLiteral("hunter2")},
                                  Secret{QStringLiteral("12")}});
    EXPECT_FALSE(text.contains(QStringLiteral("hunter2")));
    EXPECT_FALSE(text.contains(QStringLiteral("12")));
    // The value before the secrets still has to appear, so a formatter that dropped the whole text
    // would not pass.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Entering with parameters (operator, ")));
}

TEST_F(Trace, SendsNameIndentAndTextAndNothingWhileOff)
{
    General::TraceLog("General::ClearDisplay", 1, QStringLiteral("Entering with parameters (%)"),
                      {42});
    traceEnabled = false;
    General::TraceLog("General::ClearDisplay", -1, QStringLiteral("Exiting via End Sub"));
    {
        // The block ends the scope while the trace is still off, so both its entry and its exit
        // are covered. Only the first TraceLog call may show up in the log.
        TraceScope off("X::Y", Procedure::Sub, "Entering with parameters (%)", 1);
    }
    EXPECT_EQ(Logged(),
              (std::vector<std::string>{"General::ClearDisplay|1|Entering with parameters (42)"}));
}

TEST_F(Trace, NeverFailsTowardsItsCaller)
{
    // Two different failures: first a session whose log call returns an error, then no session at
    // all. The order matters, since the scripted error needs a session to be reached through.
    engine.Fails("IOptions::GeneralLog", RPC_E_SERVER_UNAVAILABLE);
    EXPECT_NO_THROW(General::TraceLog("A::B", 1, QStringLiteral("Entering")));
    EngineSession::Drop();
    EXPECT_NO_THROW(General::TraceLog("A::B", 1, QStringLiteral("Entering")));
}

TEST_F(Trace, ScopeWritesTheExitOfEachKindAndWayOut)
{
    // Each lambda plays one kind of procedure; the scope writes the entry when it is built and the
    // closing line when it ends.
    auto sub = [](bool early)
    {
        TraceScope trace("M::Sub", Procedure::Sub);
        if (early)
            return trace.Exit();
    };
    auto function = [](bool early)
    {
        // The value of early fills the placeholder, so the log shows which of the two calls wrote
        // a line: "(False)" for the normal end, "(True)" for the early one.
        TraceScope trace("M::Function", Procedure::Function, "Entering with parameters (%)", early);
        // Exit hands its argument back as the result. Both returns of the lambda must have the
        // same type, so this one has to give an int like the plain return below.
        if (early)
            return trace.Exit(1);
        return 2;
    };
    auto property = []
    {
        TraceScope trace("M::Property", Procedure::Property);
        // Leaving a loop does not leave the procedure: ExitFor writes its own line and the scope
        // still writes "End Property" afterwards. One entry is thus followed by two lines with
        // indent -1.
        trace.ExitFor();
    };
    auto failing = []
    {
        TraceScope trace("M::Failing", Procedure::Sub);
        // Nothing calls Exit here. The scope ends because the error unwinds the stack, and it must
        // then report "Exit Sub" rather than "End Sub".
        Raise(kErrOverflow);
    };
    sub(false);
    sub(true);
    function(false);
    function(true);
    property();
    EXPECT_THROW(failing(), RuntimeError);
    EXPECT_EQ(Logged(), (std::vector<std::string>{
                            "M::Sub|1|Entering",
                            "M::Sub|-1|Exiting via End Sub",
                            "M::Sub|1|Entering",
                            "M::Sub|-1|Exiting via Exit Sub",
                            "M::Function|1|Entering with parameters (False)",
                            "M::Function|-1|Exiting via End Function",
                            "M::Function|1|Entering with parameters (True)",
                            "M::Function|-1|Exiting via Exit Function",
                            "M::Property|1|Entering",
                            "M::Property|-1|Exiting via Exit For",
                            "M::Property|-1|Exiting via End Property",
                            "M::Failing|1|Entering",
                            "M::Failing|-1|Exiting via Exit Sub",
                        }));
}

TEST_F(Trace, ErrorHandlerBoxReadsNumberOriginAndDescription)
{
    // The help file and context are given only for this first error, to see them passed on to the
    // box.
    General::KyvErrorHandler(
        RuntimeError(5, QStringLiteral("Invalid procedure call"), QStringLiteral("qm.chm"), 77),
        QStringLiteral("frmReload"), QStringLiteral("dlgBrowsePackage_SelectionChanged"));
    General::KyvErrorHandler(RuntimeError(-2147467263, QStringLiteral("Not implemented")),
                             QStringLiteral("MainMod"), QStringLiteral("Main"));
    const auto& boxes = services.dialogs.ShownBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    // A positive number has an extra blank where a minus sign would stand, hence two blanks before
    // the 5 and only one before the negative number in the second box. The description comes out
    // in capitals, and the lines are parted by a bare "\r".
    EXPECT_EQ(
        boxes[0].prompt,
        QStringLiteral("Error Number:  5\rGenerated By formfrmReload in Subroutine "
                       "dlgBrowsePackage_SelectionChanged\rDescription: INVALID PROCEDURE CALL"));
    EXPECT_EQ(boxes[0].title, QStringLiteral("Application Error"));
    EXPECT_EQ(boxes[0].buttons, 48);
    EXPECT_EQ(boxes[0].helpFile, QStringLiteral("qm.chm"));
    EXPECT_EQ(boxes[0].helpContext, 77);
    EXPECT_TRUE(boxes[1].prompt.startsWith(QStringLiteral("Error Number: -2147467263\r")));
    // The handler traces itself too. The error appears in its parameters only as the word
    // ErrObject, not with its number or description.
    EXPECT_EQ(Logged().front(),
              "General::KyvErrorHandler|1|Entering with parameters (ErrObject, frmReload, "
              "dlgBrowsePackage_SelectionChanged)");
}

TEST_F(Trace, NothingEscapesTheBoundary)
{
    // An error thrown in the guarded body must end here as a box; if it escaped, the test would
    // fail before reaching the next call.
    RunGuarded("frmX", "tmrPoll_Timer", [] { Raise(kErrObjectNotSet); });
    General::KyvErrHandler(QStringLiteral("Nothing selected"), QStringLiteral("ProcessPrevNext"));
    const auto& boxes = services.dialogs.ShownBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].prompt.contains(QStringLiteral("formfrmX in Subroutine tmrPoll_Timer")));
    // The two handlers place the origin differently: KyvErrHandler puts it in the title and leaves
    // the message alone as the prompt, while the guard's box names it inside the prompt.
    EXPECT_EQ(boxes[1].title, QStringLiteral("Error In ProcessPrevNext"));
    EXPECT_EQ(boxes[1].prompt, QStringLiteral("Nothing selected"));
}

} // namespace
