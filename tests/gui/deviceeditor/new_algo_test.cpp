// The new-device-type window on the fake engine: the naming rules in their
// order, the copy committed and shown selected in the device types window.

#include "TypeLibraryScript.h"

#include "../engineer/EngineerFixture.h"

#include "gui/deviceeditor/devicetypes/DeviceMod.h"
#include "gui/deviceeditor/devicetypes/DeviceTypeGlobals.h"
#include "gui/deviceeditor/devicetypes/frmDeviceTypes.h"
#include "gui/deviceeditor/newalgo/frmNewAlgo.h"
#include "gui/dialogs/utilities/FormMod.h"
#include "gui/runtime/controls/listview/ListViewControl.h"
#include "gui/runtime/controls/tree/TreeControl.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace gui;
using guitest::InputText;

namespace
{

// Opens the new-device-type window from the device types window, enters a name, presses Create and
// checks the message or the engine calls that follow. SetUp leaves the types window on the folder
// "pa" with a type selected, because the new window takes its reference type from that selection.
// Create clears the recorded calls and boxes after the window has opened, so tests see only what
// the button caused. A refused name ends in one message and no copy, while an accepted one is
// copied, committed and looked up again in the types window.
class NewAlgo : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        guitest::ScriptTypeLibrary(engine, library);
        // A global that outlives a test, and one test below sets it to "pa", so each test starts
        // by emptying it.
        selectedAlgorithmFolder.clear();
        types = &FormInstance<frmDeviceTypes>();
        // The window opened from the types window on its selected type.
        types->ConfigTree->SetSelectedItem(&types->ConfigTree->Nodes().Item("pa"));
        // Fills the list for the folder selected in the tree, so it stands between choosing the
        // folder and choosing an item of its list.
        types->GetAlgorithmAssociatedWithDeviceType();
        types->ListViewDeviceTypes->SetSelectedItem(types->ListViewDeviceTypes->ListItems().At(1));
    }
    void TearDown() override
    {
        // A refused name can leave this window open, while an accepted one has already closed it,
        // hence the test for a loaded instance.
        if (auto* open = LoadedInstance<frmNewAlgo>())
            open->Unload(UnloadMode::Code);
        types->Unload(UnloadMode::Code);
        GuiTest::TearDown();
    }
    frmNewAlgo& Create(const QString& name)
    {
        DeviceMod::NewDeviceType(*types->ListViewDeviceTypes, *types);
        frmNewAlgo& window = *LoadedInstance<frmNewAlgo>();
        window.txtNewDeviceType->setText(name);
        engine.ClearCalls();
        services.dialogs.Clear();
        window.cmdCreate->click();
        return window;
    }
    guitest::TypeLibrary library;
    frmDeviceTypes* types = nullptr;
};

struct Refusal
{
    const char* name;
    int textId;
    // Whether the window is gone after the message; otherwise it stays open for another try.
    bool closes;
    // False for a name turned down before any engine call is made.
    bool asksEngine = true;
};

TEST_F(NewAlgo, OpensOnTheSelectedTypeWithItsFirstLetter)
{
    DeviceMod::NewDeviceType(*types->ListViewDeviceTypes, *types);
    frmNewAlgo& window = *LoadedInstance<frmNewAlgo>();
    EXPECT_EQ(window.lblRefdeviceType->text(), QStringLiteral("pa_0400x0200f100"));
    // The entry starts with the first letter of the reference type: "p" from pa_0400x0200f100.
    EXPECT_EQ(window.txtNewDeviceType->text(), QStringLiteral("p"));
    EXPECT_EQ(window.txtNewDeviceType->maxLength(), 22);
}

TEST_F(NewAlgo, RefusedNamesGetTheirMessageAndCreateNothing)
{
    const Refusal refusals[] = {
        {"Pa1", 1016, true},
        {"1pa", 1016, true},
        {"pa 1", 1372, false},
        {"pa_0300x0300f100", 1017, false},
        // A control character never reaches the engine.
        {"pa\tx", 1372, false, false},
    };
    for (const Refusal& refusal : refusals)
    {
        SCOPED_TRACE(refusal.name);
        Create(QString::fromLatin1(refusal.name));
        // Stops the test if no box was shown, since the next line reads the first one.
        ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
        EXPECT_EQ(services.dialogs.ShownBoxes()[0].prompt, TextOrEmpty(refusal.textId));
        EXPECT_EQ(FormMod::IsFormLoaded(QStringLiteral("frmNewAlgo")), !refusal.closes);
        EXPECT_EQ(engine.CountOf("IDatabase::AddSimilarDeviceType"), 0);
        EXPECT_EQ(engine.CountOf("IDatabase::CommitChangesToDatabase"), 0);
        // Compares two negatives: the call list must be empty exactly when the name should not
        // have reached the engine.
        EXPECT_EQ(engine.CallNames().empty(), !refusal.asksEngine);
    }
}

TEST_F(NewAlgo, AValidNameIsCopiedCommittedAndShownSelected)
{
    Create(QStringLiteral("pa_x"));
    // The order matters: the name is checked and searched for before the copy, and the commit
    // follows the copy directly. The second GetAlgorithms comes after the commit, when the types
    // window lists the folder again and can find pa_x.
    EXPECT_EQ(
        engine.CallNames(),
        (std::vector<std::string>{
            "IAlgorithm::IsValidAlgorithmName", "IDatabase::Find", "IAlgorithm::GetAlgorithms",
            "IDatabase::AddSimilarDeviceType", "IDatabase::CommitChangesToDatabase",
            "IAlgorithm::GetKeyLettersForAlgorithm", "IAlgorithm::GetAlgorithms"}));
    const auto copy = engine.CallsOf("IDatabase::AddSimilarDeviceType");
    EXPECT_EQ(InputText(copy[0], "SimilarType"), QStringLiteral("pa_0400x0200f100"));
    EXPECT_EQ(InputText(copy[0], "NewType"), QStringLiteral("pa_x"));
    EXPECT_FALSE(FormMod::IsFormLoaded(QStringLiteral("frmNewAlgo")));
    EXPECT_EQ(currentDeviceType, QStringLiteral("pa_x"));
    ASSERT_NE(types->ListViewDeviceTypes->SelectedItem(), nullptr);
    EXPECT_EQ(types->ListViewDeviceTypes->SelectedItem()->Text(), QStringLiteral("pa_x"));
}

TEST_F(NewAlgo, ANameDifferingOnlyInCaseIsCreated)
{
    // The lower-case spelling of this name is refused above with text 1017, so the search for an
    // existing type respects case.
    Create(QStringLiteral("pa_0300X0300F100"));
    EXPECT_EQ(engine.CountOf("IDatabase::AddSimilarDeviceType"), 1);
}

TEST_F(NewAlgo, ACapitalEllipseNameSelectsItsFolderButNoItem)
{
    Create(QStringLiteral("E0603"));
    EXPECT_EQ(engine.CountOf("IDatabase::AddSimilarDeviceType"), 1);
    ASSERT_NE(types->ConfigTree->SelectedItem(), nullptr);
    EXPECT_EQ(types->ConfigTree->SelectedItem()->Key(), QStringLiteral("e"));
    // The type is created and its folder is found under the lower-case key "e", yet no list item
    // ends up selected, so callers must expect a null selection.
    EXPECT_EQ(types->ListViewDeviceTypes->SelectedItem(), nullptr);
}

TEST_F(NewAlgo, ANameTheAssistantsFolderHoldsIsRefused)
{
    // Find misses it (the library's index lags), the folder's list holds it.
    engine.Returns("IDatabase::Find", {});
    // With Find answering nothing, the refusal can only come from the list of this folder. Its
    // text, 673, differs from the 1017 shown when Find itself reports the name.
    selectedAlgorithmFolder = QStringLiteral("pa");
    Create(QStringLiteral("pa_0300x0300f100"));
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].prompt, TextOrEmpty(673));
    EXPECT_TRUE(FormMod::IsFormLoaded(QStringLiteral("frmNewAlgo")));
}

} // namespace
