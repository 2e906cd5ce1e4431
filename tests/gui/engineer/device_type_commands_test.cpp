// The device-type, fiducial, view and training commands of the side
// panel's trees, on a scripted tree selection: which device type the editor
// opens in each programming mode, and what the training assistant is asked.

#include "EngineerFixture.h"
#include "LaterWindowFakes.h"

#include "gui/engineer/commands/DeviceTypeCommands.h"
#include "gui/runtime/globals/Globals.h"

using namespace gui;
using guitest::EngineerWindowTest;
using guitest::Out;
using guitest::TextList;

namespace
{

// The board tree's answer as the window's selection procedures give it.
class ScriptedSelection final : public TreeSelection
{
public:
    // Without a selection the outputs stay as the caller set them. The members are read through
    // this because the parameters hide them.
    bool SelectedNode(int& category, QString& name, int& designator) const override
    {
        if (!selected)
            return false;
        category = this->category;
        name = this->name;
        designator = this->designator;
        return true;
    }
    // Has a switch of its own and answers with the same name and designator as the node; the index
    // is a fixed 4.
    bool ParentNode(int& designator, QString& name, int& index) const override
    {
        if (!parent)
            return false;
        designator = this->designator;
        name = this->name;
        index = 4;
        return true;
    }

    bool selected = true;
    // Off by default, so a test that needs a parent node has to switch it on.
    bool parent = false;
    int category = 0;
    QString name;
    int designator = kyvLocation;
};

// The commands get their input from two places: the scripted selection, which says what kind of
// node is chosen, and the window's real tree controls, whose parent and grandparent nodes say
// where it stands. A test that edits a device type therefore sets both and keeps them in
// agreement. Results are read from the globals, from the engine's call log, and from the calls
// recorded by the fake later windows.
class DeviceTypeCommandsTest : public EngineerWindowTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first; then the links to the device editor and the training
        // assistant are pointed at the fakes, so opening either is recorded.
        EngineerWindowTest::SetUp();
        windows.Install<DeviceEditorOpenLink>();
        windows.Install<TrainingAssistantOpenLink>();
    }

    // Builds a new object for every command, so what carries over from one command to the next
    // lies in the window, the globals and the selection.
    DeviceTypeCommands Commands() { return DeviceTypeCommands(*window, selection); }

    // Selects a node of the board tree under a parent node (and that under
    // a grandparent), as the board tree holds it.
    void SelectBoardNode(const QString& grandparentKey, const QString& parentText,
                         const QString& text)
    {
        // Clearing first leaves exactly one branch of three nodes, however often a test calls
        // this. The parent's text and the grandparent's key are the parts that vary, since the
        // commands decide by them.
        TreeModel& tree = window->theTreeView->Nodes();
        tree.Clear();
        TreeNode& grandparent = tree.Add(nullptr, grandparentKey, grandparentKey);
        TreeNode& parent = tree.Add(&grandparent, QStringLiteral("p"), parentText);
        TreeNode& node = tree.Add(&parent, QString(), text);
        window->theTreeView->SetSelectedItem(&node);
    }
    void ScriptLocationType(const char* type)
    {
        engine.Returns("IDatabase::GetTypeAssociatedWithLocation", {Out("type", type)});
    }
    // Gives the location of the latest question, or an empty text if there was none, so a
    // comparison with a real name also proves that the engine was asked.
    QString AskedLocation() const
    {
        const auto asked = engine.CallsOf("IDatabase::GetTypeAssociatedWithLocation");
        return asked.empty()
                   ? QString()
                   : QString::fromStdString(asked.back().Input("location")->GetBstr().str());
    }

    ScriptedSelection selection;
    guitest::LaterWindowsFake windows;
};

TEST_F(DeviceTypeCommandsTest, EachProgrammingModeOpensTheEditorOnItsType)
{
    struct Case
    {
        const char* what;
        int mode;
        const char* parentText; // of the selected location node
        const char* locationType;
        const char* opened; // nullptr: the editor stays shut
        bool editingGlobal;
    };
    // The suffix _pad shows which rows reduce the type: by type it falls back to pa_0120x0080f090,
    // which the engine lists, but under Assigned By Deposit and by package it stays. By height,
    // the part after the last x is kept, x150, and the rest becomes nines; without that part it
    // reads x999.
    const Case cases[] = {
        {"by type, reduced to the base type", 0, "r", "pa_0120x0080f090_pad", "pa_0120x0080f090",
         false},
        {"by type, assigned by deposit", 0, "Assigned By Deposit", "pa_0120x0080f090_pad",
         "pa_0120x0080f090_pad", false},
        {"by height", 1, "r", "pa_0120x0080f090x150", "pa_9999x9999f999x150", true},
        {"by height, no height part", 1, "r", "pa_0120x0080f090", "pa_9999x9999f999x999", true},
        {"by package", 2, "r", "pa_0120x0080f090_pad", "pa_0120x0080f090_pad", false},
        {"no type from the engine", 0, "r", "", nullptr, false},
    };
    engine.Returns("IDatabase::GetDeviceTypes",
                   {{"specificDeviceTypes", TextList({QStringLiteral("pa_0120x0080f090")})}});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A marker that no row expects from the editor. It shows that the last row leaves the type
        // alone, and keeps a value from the previous row from passing as this one's.
        currentDeviceType = QStringLiteral("before");
        programmingMode = c.mode;
        // The tree supplies the parent's text, while the scripted selection supplies the name and
        // kind, so both must describe r1.
        SelectBoardNode(QStringLiteral("tlocation"), QString::fromLatin1(c.parentText),
                        QStringLiteral("r1"));
        selection.name = QStringLiteral("r1");
        selection.designator = kyvLocation;
        ScriptLocationType(c.locationType);
        Commands().EditDeviceType();
        // Holds for the last row too: the engine is asked, and its empty answer is what keeps the
        // editor shut.
        EXPECT_EQ(AskedLocation(), QStringLiteral("r1"));
        EXPECT_EQ(currentDeviceType,
                  c.opened ? QString::fromLatin1(c.opened) : QStringLiteral("before"));
        // The rows run in one window with shared globals, so the command must also set this back
        // to false: the package row follows two height rows that leave it true.
        EXPECT_EQ(editingGlobalType, c.editingGlobal);
        EXPECT_EQ(locationTypeSelected, c.mode == 2);
    }
}

TEST_F(DeviceTypeCommandsTest, AShapeThatIsNoPackageNameOpensItsUntrainedTypeByPackage)
{
    programmingMode = 0;
    SelectBoardNode(QStringLiteral("ushape"), QStringLiteral("Untrained"), QStringLiteral("SOT23"));
    // Back to the defaults before the fields are set, so nothing from an earlier selection
    // remains.
    selection = {};
    selection.category = 1;
    selection.name = QStringLiteral("SOT23");
    selection.designator = kyvShape;
    Commands().EditDeviceType();
    // The command itself changes the mode from 0 to 2, as a shape of this kind can be programmed
    // by package only.
    EXPECT_EQ(programmingMode, 2);
    // The type name is built from the shape in lower case behind pa_9999_, without a type from the
    // engine.
    EXPECT_EQ(currentDeviceType, QStringLiteral("pa_9999_sot23"));
    EXPECT_TRUE(globalTypeSelected);
    EXPECT_TRUE(editingGlobalType);
    EXPECT_FALSE(packageNameSelected);
    EXPECT_FALSE(locationTypeSelected);

    // A package-style name asks the engine for its shape's part-number type.
    programmingMode = 2;
    // The parent's text is the shape sent to the engine, and the selected node is the part number.
    SelectBoardNode(QStringLiteral("tshape"), QStringLiteral("SOT23"),
                    QStringLiteral("P0805X050F"));
    selection.name = QStringLiteral("P0805X050F");
    engine.Returns("IDatabase::GetPackagePartNumAlg", {Out("algorithm", "s0805")});
    Commands().EditDeviceType();
    const auto asked = engine.CallsOf("IDatabase::GetPackagePartNumAlg");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Input("shape")->GetBstr().str(), "SOT23");
    EXPECT_EQ(asked[0].Input("PartNum")->GetBstr().str(), "P0805X050F");
    EXPECT_EQ(currentDeviceType, QStringLiteral("s0805"));
    EXPECT_TRUE(packageNameSelected);
    EXPECT_FALSE(locationTypeSelected);
}

TEST_F(DeviceTypeCommandsTest, TheResultsTreeAndTheTrainedPartNumbersFindTheirTypes)
{
    // The results tree: a device type's own key opens it as it is.
    window->sidePanelView = 3;
    TreeModel& results = window->theInspectionTreeView_->Nodes();
    // Key and text differ on purpose: the type has to be read from the key, as the text t would
    // open nothing useful.
    TreeNode& type = results.Add(nullptr, QStringLiteral("pa_0120x0080f090"), QStringLiteral("t"));
    window->theInspectionTreeView_->SetSelectedItem(&type);
    programmingMode = 0;
    Commands().EditDeviceType();
    EXPECT_EQ(currentDeviceType, QStringLiteral("pa_0120x0080f090"));
    EXPECT_TRUE(paTypeSelected);
    EXPECT_EQ(engine.CountOf("IDatabase::GetDeviceTypes"), 0); // not reduced there

    // The board tree: a location two levels under the trained part numbers.
    window->sidePanelView = 8;
    // With no answer from the selection the command has to find the location in the tree itself,
    // below the grandparent tpart.
    selection.selected = false;
    SelectBoardNode(QStringLiteral("tpart"), QStringLiteral("P0805X050F"), QStringLiteral("c1"));
    ScriptLocationType("r0805");
    Commands().EditDeviceType();
    EXPECT_EQ(AskedLocation(), QStringLiteral("c1"));
    EXPECT_EQ(currentDeviceType, QStringLiteral("r0805"));
    // The first half left this true; a type that does not begin with pa_ must clear it again.
    EXPECT_FALSE(paTypeSelected);
}

TEST_F(DeviceTypeCommandsTest, TrainingActsOnlyOnAnUntrainedItemOfItsKind)
{
    struct Case
    {
        int category;
        int designator;
        int trainAs;
        bool jog;
        const char* call; // nullptr: the assistant is not opened
    };
    // Category 1 is needed, and the kind of the node must equal the kind asked for: the second row
    // fails on the category, the last on a shape that is to be trained as a location. The last
    // number in the call is the jog flag.
    const Case cases[] = {
        {1, kyvLocation, kyvLocation, true, "UpdateTrainingAssistant(0,x1,,1)"},
        {0, kyvLocation, kyvLocation, true, nullptr},
        {1, kyvShape, kyvShape, false, "UpdateTrainingAssistant(2,x1,,0)"},
        {1, kyvPartNumber, kyvPartNumber, true, "UpdateTrainingAssistant(1,x1,,1)"},
        {1, kyvShape, kyvLocation, true, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.designator * 10 + c.category);
        windows.calls.clear();
        selection.category = c.category;
        selection.designator = c.designator;
        selection.name = QStringLiteral("x1");
        Commands().Train(c.trainAs, c.jog);
        // Where nothing is expected the whole log must be empty, so that opening the assistant
        // without the update call fails as well.
        if (c.call)
            EXPECT_TRUE(windows.calls.contains(QString::fromLatin1(c.call)))
                << windows.calls.join(u' ').toStdString();
        else
            EXPECT_TRUE(windows.calls.isEmpty());
    }
}

TEST_F(DeviceTypeCommandsTest, RetrainingJogsExceptToAShape)
{
    // Lets ParentNode answer, with the same name and designator as the node.
    selection.parent = true;
    // The second value is the jog flag expected in the call, so for a part number the log must
    // hold the name x1, the designator and 1.
    for (const auto& [designator, jog] :
         {std::pair{kyvShape, 0}, std::pair{kyvPartNumber, 1}, std::pair{kyvLocation, 1}})
    {
        windows.calls.clear();
        selection.designator = designator;
        selection.name = QStringLiteral("x1");
        Commands().Retrain();
        EXPECT_TRUE(windows.calls.contains(
            QStringLiteral("UpdateReTrain(x1,%1,%2)").arg(designator).arg(jog)))
            << windows.calls.join(u' ').toStdString();
    }
}

TEST_F(DeviceTypeCommandsTest, ViewsAndFiducialsGoOnlyToANodeOfTheirKind)
{
    selection.name = QStringLiteral("3");
    selection.designator = kyvLocation;
    Commands().GotoView();
    Commands().InspectView();
    Commands().GotoFiducial();
    // One check for the three commands: on a location node none of them may reach the engine.
    EXPECT_TRUE(EngineCalls().empty());

    selection.designator = kyvView;
    Commands().InspectView();
    // The order counts: the stage must go to the view before the current view is inspected.
    EXPECT_EQ(EngineCalls(),
              (std::vector<std::string>{"IView::GotoView", "IView::InspectCurrentView"}));
    // The node's name is the text 3, which the command turns into the number the engine takes.
    EXPECT_EQ(engine.CallsOf("IView::GotoView")[0].Input("viewId")->GetI4(), 3);

    engine.ClearCalls();
    selection.designator = kyvFiducial;
    selection.name = QStringLiteral("2");
    Commands().GotoFiducial();
    ASSERT_EQ(engine.CountOf("IFiducial::GotoFiducial"), 1);
    EXPECT_EQ(engine.CallsOf("IFiducial::GotoFiducial")[0].Input("fiducialNumber")->GetI4(), 2);

    // A name that is no number goes nowhere.
    engine.ClearCalls();
    selection.name = QStringLiteral("F2");
    Commands().GotoFiducial();
    EXPECT_EQ(engine.CountOf("IFiducial::GotoFiducial"), 0);
}

TEST_F(DeviceTypeCommandsTest, AFailingEngineStepIsSkippedAndTheNextRuns)
{
    selection.designator = kyvView;
    selection.name = QStringLiteral("1");
    // The first of the two steps of InspectView fails; the second must run all the same.
    engine.Fails("IView::GotoView", E_NOTIMPL);
    Commands().InspectView();
    EXPECT_EQ(engine.CountOf("IView::InspectCurrentView"), 1);
}

TEST(GlobalTypeOfHeight, TakesTheHeightAfterTheFirstXPastTheF)
{
    // The search for x starts after the f, so the x between 0120 and 0080 is passed over and x150
    // is found. Digits end at the underscore, which drops _pad. No f, no x after it, or no digits
    // behind that x all give 999.
    const std::pair<const char*, const char*> cases[] = {
        {"pa_0120x0080f090x150", "pa_9999x9999f999x150"},
        {"pa_0120x0080f090x150_pad", "pa_9999x9999f999x150"},
        {"pa_0120x0080f090", "pa_9999x9999f999x999"},
        {"pa_0120x0080f090x_pad", "pa_9999x9999f999x999"},
        {"r0805", "pa_9999x9999f999x999"},
        {"", "pa_9999x9999f999x999"},
    };
    for (const auto& [type, global] : cases)
        EXPECT_EQ(GlobalTypeOfHeight(QString::fromLatin1(type)), QString::fromLatin1(global))
            << type;
}

} // namespace
