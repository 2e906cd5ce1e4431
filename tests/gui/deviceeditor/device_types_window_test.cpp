// The shared device-type operations and the device types window on the
// fake engine: the root folders, deleting a type, trying a type.

#include "TypeLibraryScript.h"

#include "../engineer/EngineerFixture.h"

#include "gui/deviceeditor/devicetypes/DeviceMod.h"
#include "gui/deviceeditor/devicetypes/frmDeviceTypes.h"
#include "gui/runtime/controls/StatusBarControl.h"
#include "gui/runtime/controls/listview/ListViewControl.h"
#include "gui/runtime/controls/tree/TreeControl.h"
#include "gui/runtime/controls/tree/TreeModel.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/text/GuiText.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace gui;
using guitest::InputText;

namespace
{

// The fixture runs the device types window on an engine scripted from a small type library, and
// the tests drive it through its tree, list and toolbar handlers. A test selects a folder, has the
// window list its types, then acts on an item and checks the engine calls, message boxes and
// status text that follow. The library must be scripted before the window is created, because the
// root folders are expected to be there as soon as SetUp ends.
class DeviceTypes : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        guitest::ScriptTypeLibrary(engine, library);
        window = &FormInstance<frmDeviceTypes>();
    }
    void TearDown() override
    {
        // The window is unloaded while the fixture's engine and services are still set up, so this
        // comes before the base class's TearDown.
        window->Unload(UnloadMode::Code);
        GuiTest::TearDown();
    }
    void ListFolder(const char* keyLetters)
    {
        window->ConfigTree->SetSelectedItem(
            &window->ConfigTree->Nodes().Item(QString::fromLatin1(keyLetters)));
        window->GetAlgorithmAssociatedWithDeviceType();
    }
    QStringList Listed() const
    {
        QStringList names;
        const ListModel& items = window->ListViewDeviceTypes->ListItems();
        // List positions count from 1, so the last item is at Count() itself.
        for (int i = 1; i <= items.Count(); ++i)
            names << items.At(i)->Text();
        return names;
    }
    guitest::TypeLibrary library;
    frmDeviceTypes* window = nullptr;
};

TEST_F(DeviceTypes, RootFoldersLeaveOutTheHiddenOneAndDefaultTheirImages)
{
    const TreeModel& nodes = window->ConfigTree->Nodes();
    ASSERT_EQ(nodes.Count(), 2);
    EXPECT_EQ(nodes.At(1)->Key(), QStringLiteral("pa"));
    EXPECT_EQ(nodes.At(1)->Text(), QStringLiteral("Paste"));
    EXPECT_EQ(nodes.At(2)->Key(), QStringLiteral("e"));
    EXPECT_EQ(nodes.At(1)->Image(), 1);
    EXPECT_EQ(nodes.At(1)->SelectedImage(), 2);

    // Called directly on an empty tree, the prefix goes before each key, so "pa" becomes "xpa".
    // The image passed in is kept, and the selected image of -1 is replaced by the next number: 5
    // gives 6, as 1 gives 2 in the window.
    TreeModel other;
    int image = 5;
    int selectedImage = -1;
    DeviceMod::ShowAlgorithmFolders(other, true, QStringLiteral("x"), image, selectedImage);
    EXPECT_EQ(image, 5);
    EXPECT_EQ(selectedImage, 6);
    EXPECT_NE(other.Find(QStringLiteral("xpa")), nullptr);

    // Filled a second time: the first key already there ends it.
    DeviceMod::ShowAlgorithmFolders(other, true, QStringLiteral("x"), image, selectedImage);
    // The count stays at two and the error arrives as a message box, not as an exception to the
    // caller.
    EXPECT_EQ(other.Count(), 2);
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    EXPECT_TRUE(services.dialogs.ShownBoxes()[0].prompt.startsWith("ShowAlgorithmFolders: "));
}

TEST_F(DeviceTypes, AFolderOfThreeOrMoreHasNoPreselectedType)
{
    ListFolder("pa");
    EXPECT_EQ(Listed(), library.folders["pa"]);
    EXPECT_EQ(window->ListViewDeviceTypes->SelectedItem(), nullptr);
}

TEST_F(DeviceTypes, DeleteAsksAndRefreshesWhateverTheAnswer)
{
    ListFolder("pa");
    ListModel& items = window->ListViewDeviceTypes->ListItems();
    // 7 is No and 6 is Yes. No has to come first: it leaves the type in the list, so the second
    // pass still finds it at position 2 and can delete it.
    for (const int answer : {7, 6})
    {
        SCOPED_TRACE(answer);
        // Selected anew in each pass, because the first pass lists the folder again.
        window->ListViewDeviceTypes->SetSelectedItem(items.At(2));
        // Calls and boxes are cleared per pass, after the folder was listed, so the counts below
        // belong to this click alone.
        engine.ClearCalls();
        services.dialogs.Clear();
        services.dialogs.Answer(answer);
        window->TrainingAssisToolBars_ToolClick(QStringLiteral("ID_Delete"));
        ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
        EXPECT_EQ(services.dialogs.ShownBoxes()[0].prompt, TextOrEmpty(676) + "pa_0300x0300f100?");
        EXPECT_EQ(services.dialogs.ShownBoxes()[0].title, TextOrEmpty(636));
        const bool yes = answer == 6;
        EXPECT_EQ(engine.CountOf("IDatabase::DeleteDeviceType"), yes ? 1 : 0);
        EXPECT_EQ(engine.CountOf("IDatabase::CommitChangesToDatabase"), yes ? 1 : 0);
        // The folder listed again in either case.
        EXPECT_EQ(engine.CountOf("IAlgorithm::GetAlgorithms"), 1);
        EXPECT_EQ(Listed().contains("pa_0300x0300f100"), !yes);
    }
}

TEST_F(DeviceTypes, ClickingATypeShowsItsPresence)
{
    ListFolder("pa");
    // The click tries the type and then shows the result, so the answer of 87 must be in place
    // beforehand.
    engine.Returns("IDatabase::GetResultsFromInspection",
                   {{"ranParams", guitest::ValueList({kyv::com::Variant::I4(87)})}});
    window->ListViewDeviceTypes_ItemClick(QStringLiteral("pa_0400x0200f100"));
    const auto trials = engine.CallsOf("IDatabase::TestAssignment");
    // Exactly one trial is required before the first call is read, which also keeps trials[0]
    // within range.
    ASSERT_EQ(trials.size(), 1u);
    EXPECT_EQ(InputText(trials[0], "pbstrType"), QStringLiteral("pa_0400x0200f100"));
    EXPECT_EQ(window->mainStatusBar->Panel(1)->text(), TextOrEmpty(1004) + "87");

    // An empty result list counts as no presence.
    engine.Returns("IDatabase::GetResultsFromInspection", {{"ranParams", guitest::ValueList({})}});
    window->ListViewDeviceTypes_ItemClick(QStringLiteral("pa_0400x0200f100"));
    // The panel showed 87 after the first click, so the 0 proves that the second click rewrote it.
    EXPECT_EQ(window->mainStatusBar->Panel(1)->text(), TextOrEmpty(1004) + "0");
}

} // namespace
