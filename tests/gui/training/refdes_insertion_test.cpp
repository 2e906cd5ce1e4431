// The reference-designator insertion on the fake engine, opened from the
// engineering window's Window menu: the insert point from a band dragged
// (or a click) on the main display, the fields checked before anything
// reaches the engine, the multi-board question, and what the next opening
// proposes.

#include "DisplayToolsTest.h"

#include "gui/dialogs/utilities/FormMod.h"
#include "gui/runtime/globals/Globals.h"

using namespace gui;
using guitest::InputNumber;
using guitest::InputText;
using guitest::OutI4;
using guitest::ProcessEvents;
using kyv::bus::recording::RecordedCall;

namespace
{

// Drives the insertion window as an engineer would, with gestures on the main display and a click
// on its button, then reads the outcome from the calls the fake engine recorded, the boxes shown
// and the values remembered for the next opening. The usual path is Open, a Drag that sets the
// insert point, Panels to script the board count, the click, and Inserts to read what reached the
// engine. The count has to be scripted before the click, because the click asks for it. The
// remembered values outlive a window, so a test that opens several times either resets them or
// relies on them.
class RefDesInsertion : public guitest::DisplayToolsTest
{
protected:
    frmInsertRefDes& Open()
    {
        Fire("ID_InsertRefDesBox");
        frmInsertRefDes* tool = LoadedInstance<frmInsertRefDes>();
        EXPECT_NE(tool, nullptr);
        return *tool;
    }

    // The Move between press and release is what makes this a band; the click test sends the same
    // press and release without it.
    void Drag(QPoint from, QPoint to)
    {
        Press(from);
        Move(to);
        Release(to);
    }

    void Panels(int boards) { engine.Returns("ICad::CountPanels", {OutI4("nNumPanels", boards)}); }

    // Reads the record afresh at each call, in the order the engine was called, and goes back no
    // further than the last ClearCalls.
    std::vector<RecordedCall> Inserts() const { return engine.CallsOf("ICad::InsertRefDes"); }
};

TEST_F(RefDesInsertion, ADraggedBoxInsertsTheDefaultDepositAtItsCentre)
{
    frmInsertRefDes& tool = Open();
    EXPECT_TRUE(FormMod::IsTaggedFormLoaded(1, true));
    EXPECT_EQ(tool.txtRefDes->Text(), QStringLiteral("r100"));
    EXPECT_EQ(tool.txtXPosition->Text(), QStringLiteral("0"));
    // The exact centre is (100 + 201) / 2 = 150.5 and (40 + 81) / 2 = 60.5. The odd sums are
    // deliberate input: the fields must show 150 and 60, so rounding the half up would fail here.
    Drag(QPoint(100, 40), QPoint(201, 81));
    EXPECT_TRUE(window->drawBoundingBox->Visible());
    EXPECT_EQ(tool.txtXPosition->Text(), QStringLiteral("150"));
    EXPECT_EQ(tool.txtYPosition->Text(), QStringLiteral("60"));
    Panels(1);
    tool.cmdInsertDevice->click();
    ASSERT_EQ(Inserts().size(), 1u);
    // Copied, because Inserts() returns a temporary vector and a reference to its element would
    // dangle after this statement.
    const RecordedCall insert = Inserts()[0];
    EXPECT_EQ(InputNumber(insert, "nX"), 150);
    EXPECT_EQ(InputNumber(insert, "nY"), 60);
    EXPECT_EQ(InputNumber(insert, "nOri"), 0);
    EXPECT_EQ(InputText(insert, "RefDes"), QStringLiteral("r100"));
    EXPECT_EQ(InputText(insert, "DevType"), QStringLiteral("n0000"));
    EXPECT_EQ(InputText(insert, "partNumber"), QStringLiteral("P_UNKNOWN"));
    // One engine input carries the machine and the feeder together, although the window has a
    // field for each.
    EXPECT_EQ(InputText(insert, "machineFeeder"), QStringLiteral("mc-1"));
    EXPECT_EQ(InputText(insert, "ShapeCode"), QStringLiteral("SH_UNKNOWN"));
    EXPECT_FALSE(insert.Input("DoAllPanels")->GetBool());
    EXPECT_FALSE(insert.Input("CreatePart")->GetBool());
    // One board: nothing asked; the band goes and the window closes.
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
    EXPECT_FALSE(window->drawBoundingBox->Visible());
    EXPECT_EQ(LoadedInstance<frmInsertRefDes>(), nullptr);
}

TEST_F(RefDesInsertion, AClickWithoutADragInsertsAtTheClickedPointWithTheChosenOrientation)
{
    frmInsertRefDes& tool = Open();
    // Both events at the same point give a band without extent, whose centre is the point itself,
    // so 7 and 9 must arrive unchanged.
    Press(QPoint(7, 9));
    Release(QPoint(7, 9));
    // The list counts from 0, so index 2 is the third entry. The engine must get the 180 that its
    // text begins with, not the index.
    tool.cmbOrientation->SetListIndex(2);
    EXPECT_EQ(tool.cmbOrientation->Text(), QStringLiteral("180 - South"));
    tool.cmdInsertDevice->click();
    ASSERT_EQ(Inserts().size(), 1u);
    EXPECT_EQ(InputNumber(Inserts()[0], "nX"), 7);
    EXPECT_EQ(InputNumber(Inserts()[0], "nY"), 9);
    EXPECT_EQ(InputNumber(Inserts()[0], "nOri"), 180);
}

TEST_F(RefDesInsertion, AThreeBoardPanelAsksWhetherToInsertOnEveryBoard)
{
    // The last two members are the outcome: inserted says whether a call reaches the engine, and
    // allPanels is compared only when one did.
    struct Case
    {
        int answer; // 6 Yes, 7 No, 2 Cancel
        bool inserted;
        bool allPanels;
    };
    for (const Case& c : {Case{6, true, true}, Case{7, true, false}, Case{2, false, false}})
    {
        SCOPED_TRACE(c.answer);
        // Each round must start from the counter 100. Without this the 101 left by the Yes round
        // would carry over, and the No round would end on 102 instead of the expected 101.
        frmInsertRefDes::ForgetAll();
        // The checks below expect exactly one box and at most one insertion, so the records of the
        // round before have to go.
        engine.ClearCalls();
        services.dialogs.Clear();
        frmInsertRefDes& tool = Open();
        Drag(QPoint(100, 40), QPoint(201, 81));
        Panels(3);
        // Queued ahead of the click, which asks the question and acts on its answer before it
        // returns.
        services.dialogs.Answer(c.answer);
        tool.cmdInsertDevice->click();
        ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
        const auto& box = services.dialogs.ShownBoxes()[0];
        EXPECT_EQ(box.title, QStringLiteral("Warning"));
        EXPECT_EQ(box.buttons, 3);
        // The board count is part of the text, so the 3 scripted above must show up in it. Only
        // the start and the end of the prompt are compared.
        EXPECT_TRUE(box.prompt.startsWith(
            QStringLiteral("This Panel has 3 PCBs on it. Continue?\r\n\r\n\tYes inserts")))
            << box.prompt.toStdString();
        EXPECT_TRUE(box.prompt.endsWith(
            QStringLiteral("\r\n\r\n\tNo inserts this device on the current PCB only.")));
        // An assertion rather than an expectation, so that element 0 is not read below when the
        // insertion is absent.
        ASSERT_EQ(Inserts().size(), c.inserted ? 1u : 0u);
        if (c.inserted)
        {
            // Reduced to a plain bool before comparing: a true VARIANT_BOOL is -1, which does not
            // equal a C++ true.
            EXPECT_EQ(Inserts()[0].Input("DoAllPanels")->GetBool() != 0, c.allPanels);
        }
        // Inserted or not, the band goes and the window closes; a cancel
        // keeps the designator for the next opening.
        EXPECT_FALSE(window->drawBoundingBox->Visible());
        EXPECT_EQ(LoadedInstance<frmInsertRefDes>(), nullptr);
        // Only an insertion uses up a designator: 100 becomes 101 after Yes and No, and stays 100
        // after Cancel.
        EXPECT_EQ(frmInsertRefDes::Remembered().iRefDesCount, c.inserted ? 101 : 100);
        ProcessEvents();
    }
}

TEST_F(RefDesInsertion, FieldsWithABlankOrAControlCharacterAreRefusedWithTheirMessage)
{
    struct Case
    {
        const char* field;
        QString text;
        const char* message;
    };
    // Each row spoils one field and leaves the others at their defaults, so the message tells
    // which check refused. The rows cover an empty text, a blank, a tab, a line feed, a carriage
    // return and the control character 1.
    for (const Case& c :
         {Case{"txtRefDes", QString(), "A valid reference designator must be entered"},
          Case{"txtRefDes", QStringLiteral("r 1"), "A valid reference designator must be entered"},
          Case{"txtRefDes", QStringLiteral("r\t1"), "A valid reference designator must be entered"},
          Case{"txtDeviceType", QStringLiteral("a\nb"), "A valid device type must be entered"},
          Case{"txtPartNumber", QString(), "A valid part number must be entered"},
          Case{"txtPartNumber", QStringLiteral("p\r"), "A valid part number must be entered"},
          Case{"txtShapeCode", QStringLiteral("s\x01"), "A valid shape code must be entered"}})
    {
        SCOPED_TRACE(c.field + (" '" + c.text.toStdString() + "'"));
        services.dialogs.Clear();
        engine.ClearCalls();
        frmInsertRefDes& tool = Open();
        auto* field = tool.findChild<TextBox*>(QString::fromLatin1(c.field));
        ASSERT_NE(field, nullptr);
        field->SetText(c.text);
        tool.cmdInsertDevice->click();
        ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
        EXPECT_EQ(services.dialogs.ShownBoxes()[0].prompt, QString::fromLatin1(c.message));
        EXPECT_EQ(services.dialogs.ShownBoxes()[0].buttons, 0);
        // The refusal comes before the board count too, so neither engine call is made.
        EXPECT_TRUE(Inserts().empty());
        EXPECT_EQ(engine.CountOf("ICad::CountPanels"), 0);
        // The window stays with the entry as typed.
        EXPECT_EQ(LoadedInstance<frmInsertRefDes>(), &tool);
        EXPECT_EQ(field->Text(), c.text);
        // A refused window stays open, so the round closes it itself; otherwise the next Open
        // could meet it with the spoiled text still in a field.
        tool.Unload(UnloadMode::Code);
        ProcessEvents();
    }
}

TEST_F(RefDesInsertion, AnInvalidMachineOrFeederIsRefilledSilently)
{
    frmInsertRefDes& tool = Open();
    // One field is empty and the other holds a blank, the same faults that are refused with a box
    // elsewhere; here the defaults replace both.
    tool.txtMachine->SetText(QString());
    tool.txtFeeder->SetText(QStringLiteral("1 2"));
    tool.cmdInsertDevice->click();
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
    ASSERT_EQ(Inserts().size(), 1u);
    EXPECT_EQ(InputText(Inserts()[0], "machineFeeder"), QStringLiteral("mc-1"));
}

TEST_F(RefDesInsertion, TheNextOpeningProposesTheNextDesignatorAndTheLastTexts)
{
    frmInsertRefDes& tool = Open();
    // Gives the first window a position other than 0, so that the zeros after reopening show that
    // the position is not carried over like the texts.
    Drag(QPoint(100, 40), QPoint(201, 81));
    tool.txtDeviceType->SetText(QStringLiteral("c0805"));
    tool.txtPartNumber->SetText(QStringLiteral("PN-7"));
    tool.txtMachine->SetText(QStringLiteral("m2"));
    tool.txtFeeder->SetText(QStringLiteral("14"));
    tool.txtShapeCode->SetText(QStringLiteral("SH7"));
    tool.cmdInsertDevice->click();
    ProcessEvents();
    frmInsertRefDes& again = Open();
    EXPECT_EQ(again.txtRefDes->Text(), QStringLiteral("r101"));
    EXPECT_EQ(again.txtDeviceType->Text(), QStringLiteral("c0805"));
    EXPECT_EQ(again.txtPartNumber->Text(), QStringLiteral("PN-7"));
    EXPECT_EQ(again.txtMachine->Text(), QStringLiteral("m2"));
    EXPECT_EQ(again.txtFeeder->Text(), QStringLiteral("14"));
    EXPECT_EQ(again.txtShapeCode->Text(), QStringLiteral("SH7"));
    EXPECT_EQ(again.txtXPosition->Text(), QStringLiteral("0"));
    EXPECT_EQ(again.txtYPosition->Text(), QStringLiteral("0"));
    // The counter goes on past the 16-bit range.
    frmInsertRefDes::Remembered().iRefDesCount = 32767;
    // The field was filled at opening, so raising the counter under the open window leaves r101 to
    // be sent. The insertion then steps 32767 to 32768, one more than a signed 16-bit number
    // holds.
    again.cmdInsertDevice->click();
    ASSERT_EQ(Inserts().size(), 2u);
    EXPECT_EQ(InputText(Inserts()[1], "RefDes"), QStringLiteral("r101"));
    ProcessEvents();
    EXPECT_EQ(Open().txtRefDes->Text(), QStringLiteral("r32768"));
}

TEST_F(RefDesInsertion, CancelAndEscapeLeaveTheBandAndTheBoard)
{
    frmInsertRefDes& tool = Open();
    Drag(QPoint(100, 40), QPoint(201, 81));
    tool.cmdCancel->click();
    EXPECT_EQ(LoadedInstance<frmInsertRefDes>(), nullptr);
    EXPECT_TRUE(window->drawBoundingBox->Visible());
    ProcessEvents();
    frmInsertRefDes& again = Open();
    // Sent to the second window without a new drag, so both ways of closing are covered, and the
    // counter must still be 100 after the two of them.
    QTest::keyClick(&again, Qt::Key_Escape);
    EXPECT_EQ(LoadedInstance<frmInsertRefDes>(), nullptr);
    EXPECT_TRUE(Inserts().empty());
    EXPECT_EQ(frmInsertRefDes::Remembered().iRefDesCount, 100);
}

} // namespace
