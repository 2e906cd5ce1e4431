// The search results' clicks, menus and commands on the fake engine: which
// menu a right click opens with which entries enabled, what the commands
// act on, result texts of any shape, and listing similar components.

#include "SearchWindowTest.h"

#include "gui/deviceeditor/links/DeviceEditorFeature.h"
#include "gui/deviceeditor/window/frmDeviceEditor.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/training/search/SearchResultMenus.h"
#include "gui/training/search/frmFindNew.h"

using namespace gui;
using guitest::EngineText;
using guitest::InputText;
using guitest::TextList;
using kyv::bus::recording::RecordedCall;

namespace
{

// Searches in the real window against an engine scripted to echo the searched text as its single
// result, then right clicks that result and looks at the menu or at what the chosen command did.
// Result runs the search and selects the node, and RightClick works on whatever node is selected,
// so they are called in that order. A menu choice is queued with the popup fake before the click
// that opens the menu. The types and the fiducial flag are members which the scripted answers read
// at each call, so a test can change them after SetUp.
class SearchResultCommands : public guitest::SearchWindowTest
{
protected:
    // The base fixture comes first, then the engine's answers, and the window last, so that calls
    // made while it opens already meet these answers.
    void SetUp() override
    {
        SearchWindowTest::SetUp();
        autoAssignToPartNumAlg = false;
        // A search for "R2" therefore yields the one result "R2", and a test decides the result by
        // the text it types.
        engine.AnswersBy("IDatabase::Find",
                         [](RecordedCall& call)
                         {
                             const QString target = InputText(call, "target");
                             call.SetOutput("results", TextList({target}));
                         });
        // A location that is not in the table gets an empty type, the default that QHash gives for
        // a missing key.
        engine.AnswersBy(
            "IDatabase::GetTypeAssociatedWithLocation", [this](RecordedCall& call)
            { call.SetOutput("type", EngineText(types_.value(InputText(call, "location")))); });
        engine.AnswersBy("IAlgorithm::GetKeyLettersForAlgorithm",
                         [](RecordedCall& call) { call.SetOutput("keyLetters", EngineText("r")); });
        engine.AnswersBy("IDatabase::GetAssociatedLocations",
                         [](RecordedCall& call) { call.SetOutput("locations", TextList({})); });
        engine.AnswersBy("IInspect::HasInspectedFids",
                         [this](RecordedCall& call)
                         {
                             call.SetOutput("FidsInspected",
                                            kyv::com::Variant::Bool(fiducialsInspected_
                                                                        ? VARIANT_TRUE
                                                                        : VARIANT_FALSE));
                         });
        OpenWindow();
    }

    // A search of one result of this type; its node selected.
    TreeNode& Result(const char* typeTool, const QString& name)
    {
        // The choice is queued first because Picture2_Click opens the search-type menu and takes
        // its answer from there.
        services.popups.Choose(QString::fromLatin1(typeTool));
        window->Picture2_Click();
        window->cbSearchStringStandard->setEditText(name);
        window->cmdSearch->click();
        // The nodes count from 1, so this is the first result.
        TreeNode& node = *window->TheSearchTree->Nodes().At(1);
        window->TheSearchTree->SetSelectedItem(&node);
        return node;
    }

    // A right click on the selected node; the menu's entries by id.
    std::map<QString, bool> RightClick()
    {
        // The list of shown menus grows over the whole test. Comparing its size before and after
        // tells a click that opened nothing from one that did; otherwise an earlier menu would be
        // read as this click's.
        const std::size_t before = services.popups.ShownMenus().size();
        window->TheSearchTree_MouseDown(2);
        window->TheSearchTree_Click();
        std::map<QString, bool> enabled;
        if (services.popups.ShownMenus().size() == before)
            return enabled;
        const auto& shown = services.popups.ShownMenus().back();
        // The menu's own id goes into the same map under a prefix no entry id has here, so one
        // comparison covers which menu opened, its entries and their states. An extra or missing
        // entry fails it as well.
        enabled[QStringLiteral("menu:") + shown.menuId] = true;
        for (const MenuEntry& entry : shown.entries)
            enabled[entry.id] = entry.enabled;
        return enabled;
    }

    // R1 serves as the untrained location and R2 as the trained one in the cases below.
    QHash<QString, QString> types_ = {{"R1", "n0000"}, {"R2", "r0805"}};
    bool fiducialsInspected_ = false;
};

TEST_F(SearchResultCommands, ARightClickOpensTheMenuOfItsKindWithTheEntriesItAllows)
{
    struct Case
    {
        const char* what;
        const char* typeTool;
        const char* name;
        bool byPartNumber;
        bool fiducials;
        std::map<QString, bool> expected;
    };
    // The three shape rows separate the two conditions. Assigning by part number turns both
    // entries off even with the fiducials inspected; without it editing is on, and inspecting
    // follows the fiducials. For locations, the trained state swaps Train against Edit and
    // Retrain, while Save Image stays enabled in both rows.
    const Case cases[] = {
        {"untrained location",
         "ID_FindReferenceDesignator",
         "R1",
         false,
         true,
         {{"menu:ID_LocationStandard", true},
          {"ID_InspectLocation", true},
          {"ID_EditRefDesDevice", false},
          {"ID_ReTrainComponent", false},
          {"ID_TrainComponent", true},
          {"ID_SaveImage", true}}},
        {"trained location",
         "ID_FindReferenceDesignator",
         "R2",
         false,
         false,
         {{"menu:ID_LocationStandard", true},
          {"ID_InspectLocation", false},
          {"ID_EditRefDesDevice", true},
          {"ID_ReTrainComponent", true},
          {"ID_TrainComponent", false},
          {"ID_SaveImage", true}}},
        {"shape by part number",
         "ID_FindShape",
         "0805",
         true,
         true,
         {{"menu:ID_ShapeStandard", true}, {"ID_InspectShape", false}, {"ID_EditDevice", false}}},
        {"shape, fiducials not inspected",
         "ID_FindShape",
         "0805",
         false,
         false,
         {{"menu:ID_ShapeStandard", true}, {"ID_InspectShape", false}, {"ID_EditDevice", true}}},
        {"shape, fiducials inspected",
         "ID_FindShape",
         "0805",
         false,
         true,
         {{"menu:ID_ShapeStandard", true}, {"ID_InspectShape", true}, {"ID_EditDevice", true}}},
        {"used untrained type",
         "ID_FindDeviceType",
         "pa_9999_0805",
         false,
         true,
         {{"menu:ID_DeviceTypeStandard", true},
          {"ID_InspectDevice", false},
          {"ID_EditDevice", true}}},
        {"unused type",
         "ID_FindDeviceType",
         "r0603",
         false,
         true,
         {{"menu:ID_DeviceTypeStandard", true},
          {"ID_InspectDevice", false},
          {"ID_EditDevice", false}}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        // Both switches are set before the search, so the search and the menu see the same state.
        autoAssignToPartNumAlg = test.byPartNumber;
        fiducialsInspected_ = test.fiducials;
        Result(test.typeTool, QString::fromLatin1(test.name));
        EXPECT_EQ(RightClick(), test.expected);
    }
    // With no node selected the click opens no menu, and RightClick reports that as an empty map.
    window->TheSearchTree->SetSelectedItem(nullptr);
    EXPECT_TRUE(RightClick().empty());
}

TEST_F(SearchResultCommands, EditOfAShapeOpensItsUntrainedTypeByPackage)
{
    // Held in a named local so that the installations last until the end of the test; a discarded
    // return value would be destroyed at once.
    const std::vector<SeamInstallation> editorFeature = InstallDeviceEditorFeature();
    Result("ID_FindShape", QStringLiteral("SOT23"));
    // RightClick opens the menu, which takes this queued choice and runs the command, so its
    // returned map is not needed here.
    services.popups.Choose(QStringLiteral("ID_EditDevice"));
    RightClick();
    // The type is built from the shape: "SOT23" is put in lower case behind "pa_9999_", the form
    // the menu cases call an untrained type.
    EXPECT_EQ(currentDeviceType, "pa_9999_sot23");
    EXPECT_EQ(programmingMode, 2);
    EXPECT_FALSE(editingGlobalType);
    // The device editor opened on that type.
    frmDeviceEditor* editor = LoadedInstance<frmDeviceEditor>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->windowTitle().startsWith(QLatin1String("pa_9999_sot23 - ")));
    // Closed here while the feature is still installed, since locals are destroyed only after this
    // statement.
    editor->Unload(UnloadMode::Code);
}

TEST_F(SearchResultCommands, InspectFirstOfWithoutALocationMakesNoEngineCall)
{
    // Needed to have the inspect entry enabled, as in the last shape case above. With it disabled,
    // the absence of engine calls would prove nothing.
    fiducialsInspected_ = true;
    Result("ID_FindShape", QStringLiteral("0805"));
    // The type switched away from "Shape": no location is looked up.
    services.popups.Choose(QStringLiteral("ID_FindDeviceType"));
    // Changes the search type without searching again, so the selected node is still the shape's
    // while the window's type is the device type.
    window->Picture2_Click();
    services.popups.Choose(QStringLiteral("ID_InspectShape"));
    RightClick();
    EXPECT_EQ(engine.CountOf("IDatabase::SetCurrentComponent"), 0);
    EXPECT_EQ(engine.CountOf("IDatabase::InspectCurDevType"), 0);
}

TEST_F(SearchResultCommands, ResultTextsOfAnyShapeSplitAtTheFirstTab)
{
    struct Case
    {
        QString text;
        QString name;
        QString status;
    };
    // Only the first tab separates: "a\tb\tc\td" gives the name "a" and the status "b\tc\td",
    // later tabs included. A text without a tab gives two empty parts and is not taken as a name.
    const Case cases[] = {
        {"R1\tr0805\t", "R1", "r0805\t"},
        {"R1\tr0805", "R1", "r0805"},
        {"a\tb\tc\td", "a", "b\tc\td"},
        {"no tab", "", ""},
        {"", "", ""},
        {"\t", "", ""},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.text.toStdString());
        const SearchResult result = SplitSearchResult(test.text);
        EXPECT_EQ(result.name, test.name);
        EXPECT_EQ(result.status, test.status);
    }
}

TEST_F(SearchResultCommands, ListingSimilarComponentsSearchesDepositsAndShowsTheWindow)
{
    // No search type is queued here, so the method itself has to switch to deposits. The node's
    // text then joins the location and its scripted type, each followed by a tab.
    window->ListSimilarComponents(QStringLiteral("R2"));
    EXPECT_EQ(window->SearchTypeCode(), frmFindNew::kDeposit);
    EXPECT_EQ(window->TheSearchTree->Nodes().At(1)->Text(), "R2\tr0805\t");
    EXPECT_TRUE(window->isVisible());
}

} // namespace
