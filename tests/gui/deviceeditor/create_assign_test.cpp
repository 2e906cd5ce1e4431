// The editor's Create (a copy under the next free name) and Assign (the
// edited type given to the current location) on the fake engine.

#include "EditorFixture.h"
#include "TypeLibraryScript.h"

#include "../engineer/EngineerFixture.h"
#include "BoxButtons.h"

#include "gui/deviceeditor/create/CopyNames.h"
#include "gui/runtime/controls/buttonstrip/ButtonStrip.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace gui;
using guitest::InputText;
using guitest::Out;
using guitest::OutI4;

namespace
{

// Checks how a copy's name is found and what the Create and Assign buttons send to the engine. The
// plain tests call CopyNames directly, while the fixture opens an editor on a fake engine, clicks
// a button by its key and reads the recorded calls and message boxes. Engine answers must be
// scripted before the editor opens or the button is clicked. Recorded calls are cleared after
// opening wherever a test counts them, so that the counts belong to the click alone.
struct BaseCase
{
    const char* type;
    const char* base;
    int first;
};

class CreateAndAssign : public guitest::EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The scripted answers follow the library member: names a test adds to its folders later
        // count as taken when Create searches.
        guitest::ScriptTypeLibrary(engine, library);
        // The current location is c12, the name Assign must show in its question and send to the
        // engine.
        engine.Returns("IDatabase::GetCurrentData", {Out("name", "c12")});
        // The board's types, so that the editor shows each it is opened on.
        const QStringList types = {guitest::kOrdinaryType, "pa_0400x0200f100a1",
                                   "pa_0400x0200f100a2",   "pa_0400x0200f100a3",
                                   "pa_0400x0200",         "pa_0400x0200a2"};
        // Every type the editor may move to needs values, including copies that a test has yet to
        // create, such as "a3".
        for (const QString& type : types)
            TypeValues(type);
        engine.Returns("IDatabase::GetDeviceTypes",
                       {{"specificDeviceTypes", guitest::TextList(types)}});
    }
    void Click(const char* key) { editor->suiButtonsPanel->Click(QString::fromLatin1(key)); }
    guitest::TypeLibrary library;
};

TEST(CopyNames, BaseAndFirstNumber)
{
    // The base is the name without its copy suffix. A name that already is a copy starts at 2
    // whatever its own number, so "a12" does not lead on to 13. A name taken whole starts at 1.
    const BaseCase cases[] = {
        {"pa_0400x0200f100", "pa_0400x0200f100", 1},
        {"pa_0400x0200f100a1", "pa_0400x0200f100", 2},
        {"pa_0400x0200f100a12", "pa_0400x0200f100", 2},
        // No "a" after the first "f", and no "f" at all: the whole name.
        {"pa_0400x0200f100x150", "pa_0400x0200f100x150", 1},
        {"e0805", "e0805", 1},
        {"", "", 1},
    };
    for (const BaseCase& test : cases)
    {
        SCOPED_TRACE(test.type);
        const CopyNames::Base base = CopyNames::BaseOf(QString::fromLatin1(test.type));
        EXPECT_EQ(base.name, QString::fromLatin1(test.base));
        EXPECT_EQ(base.firstNumber, test.first);
    }
}

TEST(CopyNames, TheSearchEndsWhenEveryNumberIsTaken)
{
    int asked = 0;
    // The callback says whether a name is taken, and ++asked > 0 is true at every call, so no name
    // is ever free. The name has no copy suffix, so counting begins at 1 and the number of
    // questions equals kLastCopyNumber.
    EXPECT_FALSE(CopyNames::FirstFreeCopy(QStringLiteral("pa_1f1"),
                                          [&asked](const QString&) { return ++asked > 0; }));
    EXPECT_EQ(asked, CopyNames::kLastCopyNumber);
}

TEST_F(CreateAndAssign, CreateTakesTheNextFreeCopyFromTheOriginalAndFromACopy)
{
    // With a1 and a2 taken, both rounds must end at a3. The original tries 1, 2 and 3; the copy a1
    // falls back to the same base and tries 2 and 3. Neither may produce a copy of a copy such as
    // "a1a1".
    library.folders["pa"] << "pa_0400x0200f100a1"
                          << "pa_0400x0200f100a2";
    for (const char* edited : {"pa_0400x0200f100", "pa_0400x0200f100a1"})
    {
        SCOPED_TRACE(edited);
        Open(QString::fromLatin1(edited));
        // Opening the editor calls the engine as well, so the record is emptied before the click.
        engine.ClearCalls();
        services.dialogs.Clear();
        Click("cmdCreateNewAl");
        const auto copies = engine.CallsOf("IDatabase::AddSimilarDeviceType");
        ASSERT_EQ(copies.size(), 1u);
        // The values are copied from the type being edited, even when that is itself a copy, and
        // not from the base name.
        EXPECT_EQ(InputText(copies[0], "SimilarType"), QString::fromLatin1(edited));
        EXPECT_EQ(InputText(copies[0], "NewType"), QStringLiteral("pa_0400x0200f100a3"));
        // Committed right after the copy, before the editor moves to it.
        const std::vector<std::string> names = engine.CallNames();
        const auto copied =
            std::find(names.begin(), names.end(), "IDatabase::AddSimilarDeviceType");
        // Stops the test before the iterator is read if the copy was not recorded.
        ASSERT_NE(copied, names.end());
        EXPECT_EQ(*std::next(copied), "IDatabase::CommitChangesToDatabase");
        // The message is checked as the first box, and the list must hold one before it is
        // indexed.
        ASSERT_FALSE(services.dialogs.ShownBoxes().empty());
        EXPECT_EQ(services.dialogs.ShownBoxes()[0].prompt,
                  TextOrEmpty(1615) + " pa_0400x0200f100a3.\n" + TextOrEmpty(1616) + ' ' + edited +
                      '.');
        // The editor now shows the copy.
        EXPECT_EQ(currentDeviceType, QStringLiteral("pa_0400x0200f100a3"));
        // Takes the new copy out of the library again, so that the second round also finds a3
        // free.
        library.folders["pa"].removeAll("pa_0400x0200f100a3");
    }
}

TEST_F(CreateAndAssign, ANameWithoutFGetsACopyOfTheWholeName)
{
    // Without an "f" the whole name is the base, so numbering starts at 1. As a1 is taken, the
    // copy becomes a2.
    library.folders["pa"] << "pa_0400x0200a1";
    Open(QStringLiteral("pa_0400x0200"));
    Click("cmdCreateNewAl");
    const auto copies = engine.CallsOf("IDatabase::AddSimilarDeviceType");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(InputText(copies[0], "NewType"), QStringLiteral("pa_0400x0200a2"));
}

TEST_F(CreateAndAssign, NoFreeNameLeftEndsWithAMessageAndCreatesNothing)
{
    // Answers each search with the very name that was asked for, which makes every candidate look
    // taken and drives the search to its limit.
    engine.AnswersBy("IDatabase::Find",
                     [](kyv::bus::recording::RecordedCall& call) {
                         call.SetOutput("results", guitest::TextList({InputText(call, "target")}));
                     });
    Open(guitest::kOrdinaryType);
    services.dialogs.Clear();
    engine.ClearCalls();
    Click("cmdCreateNewAl");
    // The edited type has no copy suffix, so the search runs from 1 and asks once for each number
    // up to the last.
    EXPECT_EQ(engine.CountOf("IDatabase::Find"), CopyNames::kLastCopyNumber);
    EXPECT_EQ(engine.CountOf("IDatabase::AddSimilarDeviceType"), 0);
    EXPECT_EQ(engine.CountOf("IDatabase::CommitChangesToDatabase"), 0);
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].prompt, TextOrEmpty(1016));
    // The editor stays on the type it was showing, since there is no copy to move to.
    EXPECT_EQ(currentDeviceType, QString::fromLatin1(guitest::kOrdinaryType));
}

TEST_F(CreateAndAssign, AssignAsksThenAssignsAndASecondAssignIsRefused)
{
    // Shared by the two answers below: the engine reports this type for the location, and Assign
    // overwrites it. The first click therefore sees "n0000" and the second sees the edited type
    // already in place.
    QString assigned = QStringLiteral("n0000");
    engine.AnswersBy("IDatabase::GetTypeAssociatedWithLocation",
                     [&assigned](kyv::bus::recording::RecordedCall& call)
                     { call.SetOutput("type", guitest::EngineText(assigned)); });
    engine.AnswersBy("IDatabase::Assign", [&assigned](kyv::bus::recording::RecordedCall& call)
                     { assigned = InputText(call, "type"); });
    // More than one panel adds the warning text 1977 to the question.
    engine.Returns("ICad::CountPanels", {OutI4("nNumPanels", 2)});
    Open(guitest::kOrdinaryType);
    // The answer is set before the click, because the box opens while the click is being handled.
    services.dialogs.Act([](Form& box) { guitest::PressBoxButton(box, "Yes"); });
    engine.ClearCalls();
    Click("cmdAssign");
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].prompt,
              TextOrEmpty(1612) + " c12 " + TextOrEmpty(1613) + ' ' + guitest::kOrdinaryType +
                  TextOrEmpty(1617) + "\n" + TextOrEmpty(1977));
    // A Yes sends the assignment once, passes the same location and type on to the CAD data and
    // commits once.
    const auto assigns = engine.CallsOf("IDatabase::Assign");
    ASSERT_EQ(assigns.size(), 1u);
    EXPECT_EQ(InputText(assigns[0], "AssignTo"), QStringLiteral("c12"));
    EXPECT_EQ(guitest::InputNumber(assigns[0], "nDesignator"), 0);
    const auto cad = engine.CallsOf("ICad::UpdateCAD");
    ASSERT_EQ(cad.size(), 1u);
    EXPECT_EQ(InputText(cad[0], "RefDes"), QStringLiteral("c12"));
    EXPECT_EQ(InputText(cad[0], "NewAlgorithm"), QString::fromLatin1(guitest::kOrdinaryType));
    EXPECT_EQ(engine.CountOf("IDatabase::CommitChangesToDatabase"), 1);

    services.dialogs.Clear();
    engine.ClearCalls();
    // The location now has the edited type, so the click shows text 1614 and sends no second
    // assignment.
    Click("cmdAssign");
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].prompt, TextOrEmpty(1614));
    EXPECT_EQ(engine.CountOf("IDatabase::Assign"), 0);
}

TEST_F(CreateAndAssign, AssignAnsweredNoChangesNothing)
{
    Open(guitest::kOrdinaryType);
    // With No the question is still shown once, but neither an assignment nor a commit may follow.
    services.dialogs.Act([](Form& box) { guitest::PressBoxButton(box, "No"); });
    engine.ClearCalls();
    Click("cmdAssign");
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    // One panel (or none reported): no panel warning.
    EXPECT_FALSE(services.dialogs.ShownBoxes()[0].prompt.contains(TextOrEmpty(1977)));
    EXPECT_EQ(engine.CountOf("IDatabase::Assign"), 0);
    EXPECT_EQ(engine.CountOf("IDatabase::CommitChangesToDatabase"), 0);
}

} // namespace
