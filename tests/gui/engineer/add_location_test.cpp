// The add-location window on the fake engine: the part-number code and the
// name rules as tables, then the window opened at a display point, its key
// filter, Get Part and Make Part, and the insert with its refusals and
// questions.

#include "EngineerFixture.h"

#include "gui/engineer/addlocation/frmAddLocation.h"
#include "gui/runtime/controls/values/NumericBox.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"

#include <QTest>

using namespace gui;
using namespace gui::LocationNames;
using guitest::EngineerWindowTest;
using guitest::InputNumber;
using guitest::InputText;
using guitest::OutBool;
using guitest::OutI4;
using guitest::TextList;

namespace
{

// The expected sizes fit a reading by position: characters 2 to 5 for X, 7 to 10 for Y and the
// last three for the fill. "R0603" thus gives 603, nothing for Y, and 603 again from its last
// three. With a "1:" in front the X and Y places shift and read as 0, while the last three still
// give 90. Fractions round with halves to even: 7.5 becomes 8 and 6.5 becomes 6.
TEST(PartNumberCode, DecodesByPositionAndAnyOtherFormToLeadingNumbersOrZero)
{
    const struct
    {
        const char* text;
        PadSize size;
    } cases[] = {
        {"P0120X0080F090", {120, 80, 90}},
        {"P0005X0007F100", {5, 7, 100}},
        {"", {0, 0, 0}},
        {"ABC", {0, 0, 0}},
        {"R0603", {603, 0, 603}},
        {"P12", {12, 0, 0}},
        {"P-005X 7.5F1e9", {-5, 8, 1}},
        {"P6.5\x01X\xff\xff\xff\xff", {6, 0, 0}},
        {"1:P0120X0080F090", {0, 0, 90}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DecodePartNumber(QString::fromLatin1(c.text)), c.size);
    }
}

// The widths 4, 4 and 3 are minimums: 5, 7 and 100 become 0005, 0007 and 100, while 30000 keeps
// its five digits instead of being cut. The device type uses the same digits in lower case with
// another prefix.
TEST(PartNumberCode, MakesPaddedUncutCodesThatDecodeBack)
{
    const struct
    {
        PadSize size;
        const char* partNumber;
        const char* deviceType;
    } cases[] = {
        {{5, 7, 100}, "P0005X0007F100", "pa_0005x0007f100"},
        {{120, 80, 90}, "P0120X0080F090", "pa_0120x0080f090"},
        {{0, 0, 0}, "P0000X0000F000", "pa_0000x0000f000"},
        {{30000, 12, 5}, "P30000X0012F005", "pa_30000x0012f005"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.partNumber);
        EXPECT_EQ(MakePartNumber(c.size), QLatin1String(c.partNumber));
        EXPECT_EQ(MakeDeviceType(c.size), QLatin1String(c.deviceType));
    }
    // The round trip uses a size that fits the 4, 4 and 3 digit places. A longer number would
    // shift the places that decoding reads.
    EXPECT_EQ(DecodePartNumber(MakePartNumber({120, 80, 90})), (PadSize{120, 80, 90}));
}

TEST(LocationNameRules, NamesStartWithALetterWithoutDoubleDashesBlanksOrControls)
{
    // "\xdf" is a letter in Latin-1 but is refused as a first character, so the rule is narrower
    // than Unicode's idea of a letter. The literal is split because the digit 1 would otherwise
    // become part of the hex escape. "3:r7" is refused while "x:r7" below passes, so a colon alone
    // does not make a name bad here.
    for (const char* bad : {"", "   ", "1a", "a--b", "a b", "a\tb", "r\x01", "3:r7", " r5",
                            "\xdf"
                            "1"})
    {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(IsValidLocationName(QString::fromLatin1(bad)));
    }
    for (const char* good : {"a-b", "R12", "r900", "x:r7"})
    {
        SCOPED_TRACE(good);
        EXPECT_TRUE(IsValidLocationName(QString::fromLatin1(good)));
    }
}

TEST(LocationNameRules, PrefixesNamesAndListsAsTheBoardProgramHoldsThem)
{
    // These two rows show that prefixes go when the first entry has one; a list that starts with a
    // plain "r5" keeps its "1:c3" unchanged.
    EXPECT_EQ(StripPanelPrefixes({"1:r5", "2:r5", "c3"}), QStringList({"r5", "r5", "c3"}));
    EXPECT_EQ(StripPanelPrefixes({"r5", "1:c3"}), QStringList({"r5", "1:c3"}));
    EXPECT_EQ(StripPanelPrefixes({}), QStringList());
    // A typed prefix is dropped, and one is added only to match the list: with "r1" the result is
    // plain r7, with "2:r1" and the number 1 it becomes 1:r7. A name already in the list, such as
    // r5, still comes back, so finding duplicates is left to IsInList.
    EXPECT_EQ(MakeLocationName(QStringLiteral("x:r7"), 1, {"r1"}), QStringLiteral("r7"));
    EXPECT_EQ(MakeLocationName(QStringLiteral("r7 "), 0, {"r1"}), QStringLiteral("r7"));
    EXPECT_EQ(MakeLocationName(QStringLiteral("r7"), 1, {"2:r1"}), QStringLiteral("1:r7"));
    EXPECT_EQ(MakeLocationName(QStringLiteral("x:r5"), 2, {"r5"}), QStringLiteral("r5"));
    // The comparison ignores case and outer blanks on both sides but needs the whole name, so r50
    // does not match r5.
    EXPECT_TRUE(IsInList(QStringLiteral(" R5 "), {"c1", "r5 "}));
    EXPECT_FALSE(IsInList(QStringLiteral("r50"), {"r5"}));
}

class AddLocation : public EngineerWindowTest
{
protected:
    void SetUp() override
    {
        EngineerWindowTest::SetUp();
        window->show();
    }
    // Sets the lists the form reads from the engine. The replies stay until replaced, so a test
    // can open the form several times on one board.
    void Board(const QStringList& partNumbers, const QStringList& locations,
               const QStringList& shapes = {"SH1", "SH2"})
    {
        engine.Returns("IDatabase::GetPartNumbers", {{"partNumbers", TextList(partNumbers)}});
        engine.Returns("IDatabase::GetLocations", {{"locations", TextList(locations)}});
        engine.Returns("IDatabase::GetShapes", {{"shapes", TextList(shapes)}});
    }
    // The panel count and the O-line flag together decide whether the insert asks about all
    // panels, inserts on all of them or on one.
    void Panels(int count, bool oLine)
    {
        engine.Returns("ICad::CountPanels", {OutI4("nNumPanels", count)});
        engine.Returns("ICad::IsOLineCad", {OutBool("IsOLine", oLine)});
    }
    // FormInstance returns the registered form, so a second call while it is loaded reuses it. The
    // default point has two halves, 10.5 and 11.5, to show the rounding to 10 and 12.
    frmAddLocation& Open(float x = 10.5f, float y = 11.5f)
    {
        frmAddLocation& form = FormInstance<frmAddLocation>();
        form.InsertLocation(window.get(), x, y);
        return form;
    }
    QStringList Prompts() const
    {
        QStringList prompts;
        for (const auto& box : services.dialogs.ShownBoxes())
            prompts.push_back(box.prompt);
        return prompts;
    }
    static QStringList Items(const QComboBox& combo)
    {
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items.push_back(combo.itemText(i));
        return items;
    }
    // Asks through LoadedInstance, which can return null, so the check does not depend on a form
    // being brought up for it.
    static bool IsLoaded() { return LoadedInstance<frmAddLocation>() != nullptr; }
};

// The first part number supplies the opening sizes, 120, 80 and 90, both in the boxes and in the
// engine's mark. The second one, P0300X0100F050, must not influence them.
TEST_F(AddLocation, OpensWithTheFirstPartNumbersSizesMarkedAtTheWholePoint)
{
    Board({"P0120X0080F090", "P0300X0100F050"}, {"1:r1", "1:c2"});
    engine.Returns("IDatabase::GetAssignedDeviceType", {guitest::Out("type", "pa_0120x0080f090")});
    frmAddLocation& form = Open();
    const auto marks = engine.CallsOf("ICad::MarkInsertLocation");
    ASSERT_EQ(marks.size(), 1u);
    // Halves go to the even neighbour.
    EXPECT_EQ(InputNumber(marks[0], "x"), 10);
    EXPECT_EQ(InputNumber(marks[0], "y"), 12);
    EXPECT_EQ(InputNumber(marks[0], "sizeX"), 120);
    EXPECT_EQ(InputNumber(marks[0], "sizeY"), 80);
    EXPECT_EQ(InputNumber(marks[0], "angle"), 0);
    EXPECT_EQ(form.ctlX->Value(), 120);
    EXPECT_EQ(form.ctlY->Value(), 80);
    EXPECT_EQ(form.ctlFill->Value(), 90);
    // The pad's size shows with its unit.
    EXPECT_EQ(form.ctlX->text(), QStringLiteral("120 um"));
    EXPECT_EQ(form.ctlY->text(), QStringLiteral("80 um"));
    EXPECT_EQ(form.ctlFill->text(), QStringLiteral("90 %"));
    EXPECT_EQ(form.cboPart->currentText(), QStringLiteral("P0120X0080F090"));
    // The first entry of the default shape list.
    EXPECT_EQ(form.cboShape->currentText(), QStringLiteral("SH1"));
    EXPECT_EQ(form.txtDeviceType->text(), QStringLiteral("pa_0120x0080f090"));
    EXPECT_EQ(form.txtFeeder->text(), QStringLiteral("qm-6"));
    // No name has been typed yet, so there is nothing to insert.
    EXPECT_FALSE(form.cmdInsert->isEnabled());
    EXPECT_EQ(form.windowTitle(), TextOrEmpty(1929));
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
}

TEST_F(AddLocation, ABoardWithoutPartNumbersOrWithOddOnesOpensWithZeroSizes)
{
    // In the second list the first entry, "R0", holds no size other than zero. Both boards must
    // open without a message box and still draw one mark.
    for (const QStringList& partNumbers : {QStringList{}, QStringList{"R0", "", "1:X"}})
    {
        SCOPED_TRACE(partNumbers.join(u',').toStdString());
        Board(partNumbers, {}, {});
        engine.ClearCalls();
        frmAddLocation& form = Open();
        EXPECT_EQ(form.ctlX->Value(), 0);
        EXPECT_EQ(form.ctlY->Value(), 0);
        EXPECT_EQ(form.ctlFill->Value(), 0);
        // at(0) throws if no mark was made, so this line also checks that the mark is drawn at
        // size zero.
        EXPECT_EQ(InputNumber(engine.CallsOf("ICad::MarkInsertLocation").at(0), "sizeX"), 0);
        EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
        // Unloads the form so that the next pass opens a new one and reads its own lists.
        form.Unload();
    }
}

TEST_F(AddLocation, TheKeyFilterChangesCaseAndRefusesBlanksAndColons)
{
    Board({"P0120X0080F090"}, {"r1"});
    frmAddLocation& form = Open();
    // Typed keys are filtered one by one: capitals become small, and the blank and the colon are
    // dropped, so "R1 2:" leaves r12. The shape box does the opposite with case and keeps the
    // underscore, so "p_ :1" leaves P_1.
    QTest::keyClicks(form.txtRefDes, QStringLiteral("R1 2:"));
    EXPECT_EQ(form.txtRefDes->text(), QStringLiteral("r12"));
    form.cboShape->lineEdit()->clear();
    QTest::keyClicks(form.cboShape->lineEdit(), QStringLiteral("p_ :1"));
    EXPECT_EQ(form.cboShape->currentText(), QStringLiteral("P_1"));
    // The name and the shape are both filled now; clearing the name alone disables the button
    // again.
    EXPECT_TRUE(form.cmdInsert->isEnabled());
    form.txtRefDes->clear();
    EXPECT_FALSE(form.cmdInsert->isEnabled());
}

TEST_F(AddLocation, BadNamesAreRefusedWith868AndNothingIsInserted)
{
    Board({"P0120X0080F090"}, {"r1"});
    for (const char* name : {"", "1a", "a--b", "a b", "3:r7"})
    {
        SCOPED_TRACE(name);
        services.dialogs.Clear();
        frmAddLocation& form = Open();
        // setText goes past the key filter, so bad characters reach the check made at insert time.
        // The handler is then called directly, since a click on a disabled button does nothing and
        // the empty name disables it.
        form.txtRefDes->setText(QString::fromLatin1(name)); // as pasted
        form.cmdInsert_Click();
        EXPECT_EQ(Prompts(), QStringList{TextOrEmpty(868)});
        // A refusal leaves the form open for a correction, so the next pass works on the same
        // form.
        EXPECT_TRUE(IsLoaded());
    }
    EXPECT_EQ(engine.CountOf("ICad::InsertRefDes"), 0);
    EXPECT_FALSE(remakePending);
}

// "R5" matches the stored "1:r5" and "2:r5" once prefixes and case are set aside. The refusal
// comes before the confirmation questions, so 1927 is the only box shown.
TEST_F(AddLocation, ANameOfAnotherPanelIsRefusedWith1927)
{
    Board({"P0120X0080F090"}, {"1:r5", "2:r5"});
    Panels(2, false);
    frmAddLocation& form = Open();
    form.txtRefDes->setText(QStringLiteral("R5"));
    form.cmdInsert_Click();
    EXPECT_EQ(Prompts(), QStringList{TextOrEmpty(1927)});
    EXPECT_EQ(engine.CountOf("ICad::InsertRefDes"), 0);
}

// X and Y must each lie within 200 of the entered size, limit included. From 100 by 100,
// P0300X0100F050 is 200 away in X and stays, while P0301X0100F050 is 201 away and goes. The same
// holds for Y with 0300 and 0301. The fill does not count, since F050 and F070 both stay.
TEST_F(AddLocation, GetPartListsPartsWithin200AndSays1936WhenNoneIs)
{
    Board({"P0300X0100F050", "P0301X0100F050", "P0100X0300F070", "P0100X0301F070"}, {"r1"});
    frmAddLocation& form = Open();
    form.ctlX->SetValue(100);
    form.ctlY->SetValue(100);
    form.cmdGetPartNo->click();
    EXPECT_EQ(Items(*form.cboPart), QStringList({"P0300X0100F050", "P0100X0300F070"}));
    EXPECT_EQ(form.cboPart->currentIndex(), 0);
    // No part comes near 5000, so the list is emptied and the message appears. The first search
    // showed none, which the single prompt below proves.
    form.ctlX->SetValue(5000);
    form.cmdGetPartNo->click();
    EXPECT_TRUE(Items(*form.cboPart).isEmpty());
    EXPECT_EQ(Prompts(), QStringList{TextOrEmpty(1936)});
}

TEST_F(AddLocation, MakePartRefusesAStoredSizeWith1937AndInsertsANewPartWithCreatePart)
{
    Board({"P0120X0080F090"}, {"r1", "c2"});
    Panels(1, false);
    frmAddLocation& form = Open(40, 50);
    // The form opens with the size of the stored part, 120 by 80 with fill 90, so making that part
    // again is refused.
    form.cmdCreatePart->click();
    EXPECT_EQ(Prompts(), QStringList{TextOrEmpty(1937)});
    services.dialogs.Clear();

    // A size that is not stored: 5, 7 and 100 make the code P0005X0007F100, which replaces the
    // whole part list.
    form.ctlX->SetValue(5);
    form.ctlY->SetValue(7);
    form.ctlFill->SetValue(100);
    form.cmdCreatePart->click();
    EXPECT_EQ(Items(*form.cboPart), QStringList{"P0005X0007F100"});
    EXPECT_EQ(form.txtDeviceType->text(), QStringLiteral("pa_0005x0007f100"));
    form.ctlAngle->SetValue(90);
    form.txtRefDes->setText(QStringLiteral("a-b"));
    // Both answers are queued before the click, in the order in which the boxes come: 1928 for the
    // new part number, then 1795. With one panel there is no question about the other panels.
    AnswerBox("Yes"); // the new part number
    AnswerBox("Yes"); // the confirmation
    form.cmdInsert->click();
    EXPECT_EQ(Prompts(), QStringList({TextOrEmpty(1928), TextOrEmpty(1795)}));
    const auto inserts = engine.CallsOf("ICad::InsertRefDes");
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_EQ(InputNumber(inserts[0], "nX"), 40);
    EXPECT_EQ(InputNumber(inserts[0], "nY"), 50);
    EXPECT_EQ(InputNumber(inserts[0], "nOri"), 90);
    EXPECT_EQ(InputText(inserts[0], "RefDes"), QStringLiteral("a-b"));
    EXPECT_EQ(InputText(inserts[0], "DevType"), QStringLiteral("pa_0005x0007f100"));
    EXPECT_EQ(InputText(inserts[0], "partNumber"), QStringLiteral("P0005X0007F100"));
    EXPECT_EQ(InputText(inserts[0], "machineFeeder"), QStringLiteral("qm-6"));
    EXPECT_EQ(InputText(inserts[0], "ShapeCode"), QStringLiteral("SH1"));
    // Flags are compared with VARIANT_FALSE and not with true, because a variant boolean counts as
    // true for any value other than zero.
    EXPECT_EQ(inserts[0].Input("DoAllPanels")->GetBool(), VARIANT_FALSE);
    EXPECT_NE(inserts[0].Input("CreatePart")->GetBool(), VARIANT_FALSE);
    // A successful insert leaves this flag set and closes the form; the refusal tests check that
    // both stay as they were.
    EXPECT_TRUE(remakePending);
    EXPECT_FALSE(IsLoaded());
}

// For an O-line board the confirmation carries text 1796 as a second line and stands for all
// panels, so one Yes is enough although there are two panels.
TEST_F(AddLocation, AnOLineBoardAsksOnceWithTheSecondLineAndInsertsOnAllPanels)
{
    Board({"P0120X0080F090"}, {"1:r1", "2:r1"});
    Panels(2, true);
    frmAddLocation& form = Open();
    form.txtRefDes->setText(QStringLiteral("r2"));
    AnswerBox("Yes");
    form.cmdInsert->click();
    EXPECT_EQ(Prompts(), QStringList{TextOrEmpty(1795) + QStringLiteral("\n") + TextOrEmpty(1796)});
    const auto inserts = engine.CallsOf("ICad::InsertRefDes");
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_NE(inserts[0].Input("DoAllPanels")->GetBool(), VARIANT_FALSE);
    // A part number of the stored list: no new part.
    EXPECT_EQ(inserts[0].Input("CreatePart")->GetBool(), VARIANT_FALSE);
}

TEST_F(AddLocation, OnAPanelOfBoardsTheThirdQuestionChoosesAndCancelStops)
{
    Board({"P0120X0080F090"}, {"1:r1", "2:r1"});
    Panels(2, false);
    // Cancel has to run first: it checks that remakePending is still false, and nothing in this
    // loop resets the flag after an insert has set it.
    for (const char* answer : {"Cancel", "No", "Yes"})
    {
        SCOPED_TRACE(answer);
        services.dialogs.Clear();
        engine.ClearCalls();
        frmAddLocation& form = Open();
        form.txtRefDes->setText(QStringLiteral("r2"));
        // This answers the confirmation and the next call answers the panel question. The part
        // number is stored, so the question about a new part is skipped and two boxes remain.
        AnswerBox("Yes");
        AnswerBox(answer);
        form.cmdInsert->click();
        EXPECT_EQ(Prompts().size(), 2);
        EXPECT_EQ(Prompts().back(), TextOrEmpty(1751) + QStringLiteral("\n") + TextOrEmpty(1753) +
                                        QStringLiteral("\n") +
                                        QStringLiteral("If you choose \"No\" the deposit will "
                                                       "be added to this board only"));
        const auto inserts = engine.CallsOf("ICad::InsertRefDes");
        if (std::string(answer) == "Cancel")
        {
            EXPECT_TRUE(inserts.empty());
            EXPECT_FALSE(remakePending);
            // Cancel stops before the insert, so the form is unloaded here to give the next pass a
            // new one.
            FormInstance<frmAddLocation>().Unload();
            continue;
        }
        ASSERT_EQ(inserts.size(), 1u);
        // Yes inserts on all panels and No on this board only; both make exactly one insert call.
        EXPECT_EQ(inserts[0].Input("DoAllPanels")->GetBool() != VARIANT_FALSE,
                  std::string(answer) == "Yes");
    }
}

TEST_F(AddLocation, CancelTakesAFreshImageAndResizeMarksTheEnteredBox)
{
    Board({"P0120X0080F090"}, {"r1"});
    frmAddLocation& form = Open(20, 30);
    engine.ClearCalls();
    form.ctlX->SetValue(200);
    form.ctlY->SetValue(300);
    form.ctlAngle->SetValue(45);
    form.cmdResize->click();
    // The exact list also shows that changing the boxes above made no engine call. The old mark is
    // cleared and the view is set again before the new one is drawn.
    EXPECT_EQ(EngineCalls(), (std::vector<std::string>{"IDisplay::Clear", "IView::GotoView",
                                                       "ICad::MarkInsertLocation"}));
    const auto mark = engine.CallsOf("ICad::MarkInsertLocation").at(0);
    // The mark stays at the point the form was opened with; only the size and angle come from the
    // boxes.
    EXPECT_EQ(InputNumber(mark, "x"), 20);
    EXPECT_EQ(InputNumber(mark, "sizeX"), 200);
    EXPECT_EQ(InputNumber(mark, "sizeY"), 300);
    EXPECT_EQ(InputNumber(mark, "angle"), 45);
    engine.ClearCalls();
    form.CmdCancel->click();
    // Cancel makes this one call and no insert, and the form is gone afterwards.
    EXPECT_EQ(EngineCalls(), std::vector<std::string>{"IDisplay::Snap"});
    EXPECT_FALSE(IsLoaded());
}

} // namespace
