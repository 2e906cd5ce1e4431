// General events from the engine (the XML description, the handler lookup,
// the AWA handler's notices, wait window and errors) and the PLC's error and
// event texts with what the PLC event shows and logs.

#include "EngineEventsFixture.h"

#include "gui/dialogs/wait/frmWait.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/startup/events/GeneralEvent.h"
#include "gui/startup/inspection/PlcTexts.h"
#include "gui/startup/main/frmTheKT4.h"

#include <QFile>
#include <QStringList>

using namespace gui;
using guitest::EngineEvents;

namespace
{

// The three-argument form of arg replaces all the markers in one pass, so a percent sign in a
// message is not expanded again. Nothing is escaped: the texts must not contain quotes, ampersands
// or angle brackets.
QString AwaEvent(const char* name, const char* subType, const char* message)
{
    return QStringLiteral("<Events><Event name=\"%1\"><Param name=\"SubType\" value=\"%2\"/>"
                          "<Param name=\"Message\" value=\"%3\"/></Event></Events>")
        .arg(QLatin1String(name), QLatin1String(subType), QLatin1String(message));
}

class PlcWindowFake final : public PLCErrorWindowLink
{
public:
    bool IsLoaded() const override { return shown; }
    void ShowModeless(Form*) override { shown = true; }
    void Close() override { shown = false; }
    void SetErrorCode(int value) override { code = value; }
    void SetTexts(const QString& errorText, const QString& fixText) override
    {
        error = errorText;
        fix = fixText;
    }
    bool shown = false;
    // Starts at -1, so a code that was never set cannot be mistaken for error 0.
    int code = -1;
    QString error;
    QString fix;
};

} // namespace

// Needs no engine, as the parser works on a string alone. The first Event element supplies the
// name and the parameters, and the second one is ignored.
TEST(GeneralEventParse, NameAndParameters)
{
    GeneralEvent ev;
    EXPECT_TRUE(ev.Create(
        QStringLiteral("<Root><Param name=\"Outside\" value=\"no\"/><Event name=\"AWAEvent\">"
                       "<Param name=\"A\" value=\"first\"/><Param name=\"A\" value=\"second\"/>"
                       "<Param name=\"NoValue\"/><Param value=\"no name\"/></Event>"
                       "<Event name=\"Second\"/></Root>")));
    EXPECT_EQ(ev.Name(), QStringLiteral("AWAEvent"));
    // Parameter names match without regard to case, and the first of two equal names wins.
    EXPECT_EQ(ev.GetParameter(QStringLiteral("a")), QStringLiteral("first"));
    // "Outside" belongs to the root and not to the event, "NoValue" has no value attribute, and
    // the empty name must not find the parameter that lacks one. Each throws where an empty result
    // would hide the mistake.
    for (const char* missing : {"Outside", "NoValue", ""})
        EXPECT_THROW(ev.GetParameter(QString::fromLatin1(missing)), RuntimeError) << missing;

    GeneralEvent broken;
    EXPECT_FALSE(broken.Create(QStringLiteral("<Event name=\"AWAEvent\">")));
    EXPECT_TRUE(broken.Name().isEmpty());
    // This text is well-formed XML, but a description that declares its own entities is refused,
    // and the name stays empty as after a parse error.
    EXPECT_FALSE(broken.Create(
        QStringLiteral("<!DOCTYPE x [<!ENTITY e \"AWAEvent\">]><Event name=\"&e;\"/>")));
    EXPECT_TRUE(broken.Name().isEmpty());
}

// The rows run on the same window one after the other, so a row that expects no wait window may
// also have to remove the one shown by the row before.
TEST_F(EngineEvents, GeneralEventsReachTheAwaHandler)
{
    MainWindow(2);
    struct Case
    {
        QString details;
        bool waitShown;
        int boxes; // message boxes shown
    };
    // The event name ignores case but the sub type does not: "awastart" shows nothing, and the
    // wait window of the row above it is gone. AWAEnd brings a box only when it has a message. A
    // start without a Message parameter, text that is no XML and an empty string all end without a
    // window or a box.
    const Case cases[] = {
        {AwaEvent("AWAEvent", "AWAStart", "Adjusting width"), true, 0},
        {AwaEvent("awaevent", "AWAEnd", ""), false, 0},
        {AwaEvent("awaevent", "AWAStart", "again"), true, 0},
        {AwaEvent("AWAEvent", "awastart", "lower case"), false, 0},
        {AwaEvent("AWAEvent", "Information", "Width set"), false, 1},
        {AwaEvent("AWAEvent", "AWAEnd", "Done"), false, 1},
        {AwaEvent("AWAEvent", "AWAError", "Failed"), false, 1},
        {AwaEvent("Other", "AWAStart", "no handler"), false, 0},
        {QStringLiteral("<Event name=\"AWAEvent\"><Param name=\"SubType\" value=\"AWAStart\"/>"
                        "</Event>"),
         false, 0},
        {QStringLiteral("not xml <"), false, 0},
        {QString(), false, 0}};
    for (const Case& c : cases)
    {
        // Boxes are cleared for each row, so the count and front() below concern this row only.
        services.dialogs.Clear();
        // Called directly, without the engine's queue. The returned text is empty for every row,
        // the malformed ones included.
        EXPECT_TRUE(kt4->theKt4_EvGeneralEvent(c.details).isEmpty());
        frmWait* wait = LoadedInstance<frmWait>();
        // A window that is loaded but hidden counts as not shown.
        EXPECT_EQ(wait != nullptr && wait->isVisible(), c.waitShown) << c.details.toStdString();
        EXPECT_EQ(static_cast<int>(services.dialogs.ShownBoxes().size()), c.boxes)
            << c.details.toStdString();
        if (c.boxes == 1)
        {
            EXPECT_EQ(services.dialogs.ShownBoxes().front().title,
                      QStringLiteral("Barcode Auto Width Adjust"));
        }
        guitest::ProcessEvents();
    }
    // Also as the engine sends them.
    engine.Events().EvGeneralEvent(
        kyv::com::Bstr(AwaEvent("AWAEvent", "AWAStart", "x").toStdString()), nullptr);
    Deliver();
    ASSERT_NE(LoadedInstance<frmWait>(), nullptr);
    EXPECT_EQ(LoadedInstance<frmWait>()->parentWidget(), engineerWindow.window.data());
}

// Attributes are read by position, which is why their names differ from element to element in
// these files.
TEST_F(EngineEvents, PlcCodeFilesMatchErrorsAsTextAndEventsAsNumbers)
{
    WritePlcCodeFiles(
        "<Codes><Error a=\"012\" b=\"not twelve\" c=\"-\"/>"
        "<Group><Error code=\"12\" text=\"Air pressure low\" fix=\"Open the valve\"/></Group>"
        "<Error code=\"12\" text=\"second\" fix=\"second fix\"/>"
        "<Error x=\"7\" y=\"short\"/></Codes>",
        "<Codes><Event n=\"012\" t=\"Door open\"/><Event n=\" 5\" t=\"Board arrived\"/>"
        "<Event n=\"12\" t=\"second\"/><Event n=\"x\" t=\"not a number\"/></Codes>");
    QString fix = QStringLiteral("stale");
    // "012" is not the text "12", so the first element is passed over. The search goes on in
    // document order and below Group, and so reaches "Air pressure low" before "second".
    EXPECT_EQ(General::GetError(12, fix), QStringLiteral("Air pressure low"));
    EXPECT_EQ(fix, QStringLiteral("Open the valve"));
    // A code that is not found also empties the fix text, so the advice of an earlier error cannot
    // remain.
    EXPECT_EQ(General::GetError(13, fix), QString());
    EXPECT_EQ(fix, QString());
    EXPECT_THROW(General::GetError(7, fix), RuntimeError); // too few attributes
    // Compared as numbers, "012" is 12 and " 5" is 5. Both are found before the search gets to
    // "x", which would throw.
    EXPECT_EQ(General::GetEvent(12), QStringLiteral("Door open"));
    EXPECT_EQ(General::GetEvent(5), QStringLiteral("Board arrived"));
    EXPECT_THROW(General::GetEvent(99), RuntimeError); // reaches a code that is no number

    // The files were read a moment ago, yet removing one changes the answer: they are read at each
    // call, and a missing file gives empty texts and no exception.
    std::filesystem::remove(OnDriveC("zqx/data/ErrorCodes.xml"));
    fix = QStringLiteral("stale");
    EXPECT_EQ(General::GetError(12, fix), QString());
    EXPECT_EQ(fix, QString());
}

// The first argument is the event and the second the error. The error goes to the PLC window and
// the log, the event text to the main window.
TEST_F(EngineEvents, PlcEventShowsTheErrorAndLogsOneLine)
{
    WritePlcCodeFiles(
        "<Codes><Error a=\"12\" b=\"Air pressure low\" c=\"Open the valve\"/></Codes>",
        "<Codes><Event n=\"5\" t=\"Board arrived\"/></Codes>");
    PlcWindowFake window;
    const auto installed = SeamOf<PLCErrorWindowLink>().Install(window);
    MainWindow(1);

    // Machine I/O off: nothing at all.
    engine.Events().EvPlcEvent(5, 12);
    Deliver();
    EXPECT_FALSE(window.shown);
    EXPECT_TRUE(operatorWindow.calls.isEmpty());

    SetMachineIO(QStringLiteral("1"));
    // 13 h 5 min 9 s is 47109 seconds, passed in milliseconds; it yields the 13:05:09 in the log
    // line.
    services.timers.Advance(((13 * 60 + 5) * 60 + 9) * 1000);
    engine.Events().EvPlcEvent(5, 12);
    Deliver();
    EXPECT_TRUE(window.shown);
    EXPECT_EQ(window.code, 12);
    EXPECT_EQ(window.error, QStringLiteral("Air pressure low"));
    EXPECT_EQ(window.fix, QStringLiteral("Open the valve"));
    EXPECT_EQ(operatorWindow.calls, QStringList{QStringLiteral("ShowPLCEvent(Board arrived)")});

    // Error 0 takes the window down again.
    engine.Events().EvPlcEvent(0, 0);
    Deliver();
    EXPECT_FALSE(window.shown);

    // Closed first so that everything written is in the file before it is read.
    kt4->PLCDiagnosticsLog().Close();
    QFile log(QString::fromStdString(OnDriveC("zqx/log/PLCDiagnostics.log").string()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The whole file is compared, so neither the event sent with machine I/O off nor the one with
    // error 0 may have added a line.
    EXPECT_EQ(QString::fromLatin1(log.readAll()),
              QStringLiteral("01/03/2026    13:05:09      PLC Error ---> Air pressure low\r\n"));
}
