// The component search window on the fake engine: the search-type menu, the
// three kinds of search with the tree they fill, the recent-text list with
// its file, and the window's growth after a search.

#include "SearchWindowTest.h"

#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/resources/BitmapPictures.h"
#include "gui/training/search/frmFindNew.h"

#include <fstream>
#include <sstream>

using namespace gui;
using guitest::EngineText;
using guitest::InputNumber;
using guitest::InputText;
using guitest::TextList;
using kyv::bus::recording::RecordedCall;

namespace
{

// Opens the real frmFindNew window over an engine whose answers come from three small tables, and
// checks the result tree, labels, height and saved texts. SetUp registers the answers before the
// window opens. Most tests then pick a type with Choose, run a text with Search, and read the tree
// back through Tops and Texts. The answering lambdas read the fixture's tables when a call
// arrives, so expected results follow the order of entries there. The flag autoAssignToPartNumAlg
// changes the wording of shape and algorithm results; SetUp puts it to true and the tests switch
// it between searches.
std::vector<const TreeNode*> Tops(const TreeModel& tree)
{
    std::vector<const TreeNode*> tops;
    // Nodes are numbered from 1 and the count takes in the children too, so those with a parent
    // are passed over.
    for (int i = 1; i <= tree.Count(); ++i)
        if (!tree.At(i)->Parent())
            tops.push_back(tree.At(i));
    return tops;
}

QStringList Texts(const TreeModel& tree)
{
    QStringList texts;
    for (const TreeNode* node : Tops(tree))
        texts << node->Text();
    return texts;
}

// Reads one level below a node. Children are numbered from 0, unlike the nodes of the whole tree.
QStringList Texts(const TreeNode* parent)
{
    QStringList texts;
    for (int i = 0; i < parent->Children(); ++i)
        texts << parent->Child(i)->Text();
    return texts;
}

class ComponentSearch : public guitest::SearchWindowTest
{
protected:
    // The base SetUp runs first and OpenWindow last, so every answer below is in place before the
    // window can make a call.
    void SetUp() override
    {
        SearchWindowTest::SetUp();
        autoAssignToPartNumAlg = true;
        // Names of each kind; Find answers those containing the target.
        engine.AnswersBy("IDatabase::Find",
                         [this](RecordedCall& call)
                         {
                             // An unlisted type number gets an empty list here, so such a search
                             // finds nothing instead of failing.
                             const QStringList& names = names_[InputNumber(call, "Designator")];
                             QStringList found;
                             for (const QString& name : names)
                                 if (name.contains(InputText(call, "target"), Qt::CaseInsensitive))
                                     found << name;
                             call.SetOutput("results", TextList(found));
                         });
        engine.AnswersBy(
            "IDatabase::GetTypeAssociatedWithLocation", [this](RecordedCall& call)
            { call.SetOutput("type", EngineText(types_.value(InputText(call, "location")))); });
        engine.AnswersBy("IAlgorithm::GetKeyLettersForAlgorithm",
                         [](RecordedCall& call)
                         {
                             // Only a type starting with a small "c" gets the key letters "c". All
                             // others get "r", including "n0000" and the "pa_" names.
                             const QString type = InputText(call, "algorithm");
                             call.SetOutput("keyLetters",
                                            EngineText(type.startsWith(u'c') ? "c" : "r"));
                         });
        // A descriptor without an entry gets an empty list, which is how 0603 becomes a shape with
        // no location.
        engine.AnswersBy("IDatabase::GetAssociatedLocations",
                         [this](RecordedCall& call) {
                             call.SetOutput("locations", TextList(locations_.value(
                                                             InputText(call, "descriptor"))));
                         });
        OpenWindow();
    }

    // The menu's answer is set before the click, because the click handler is what shows the menu.
    void Choose(const char* toolId)
    {
        services.popups.Choose(QString::fromLatin1(toolId));
        window->Picture2_Click();
    }

    void Search(const QString& text)
    {
        window->cbSearchStringStandard->setEditText(text);
        window->cmdSearch->click();
    }

    int HeightTwips() const { return PixelsToTwips(window->height()); }

    // Read as binary so that the \r\n line ends reach the comparison unchanged. A file that cannot
    // be opened gives an empty string.
    std::string ListFile() const
    {
        std::ostringstream bytes;
        bytes << std::ifstream(OnDriveC("Temp/~frmFindNewcbSearchStringStandard"), std::ios::binary)
                     .rdbuf();
        return bytes.str();
    }

    // Keyed by the same numbers the window sends as "Designator". CR1 is there to be found by name
    // and then dropped for its key letters.
    QHash<int, QStringList> names_ = {
        {frmFindNew::kDeposit, {"R1", "C1", "R10", "XR12", "R2", "CR1"}},
        {frmFindNew::kShape, {"CALIBRATION", "CALIBRATION_2", "0805", "0603"}},
        {frmFindNew::kAlgorithm, {"pa_9999_0805", "r0805", "pa_0603"}},
    };
    QHash<QString, QString> types_ = {
        {"R1", "r0805"}, {"R10", "n0000"}, {"XR12", "r0805"}, {"CR1", "c0603"}};
    // Serves shapes and algorithms alike: 0805 is a shape and r0805 an algorithm, both placed at
    // R1 and XR12.
    QHash<QString, QStringList> locations_ = {
        {"0805", {"R1", "XR12"}}, {"r0805", {"R1", "XR12"}}, {"CALIBRATION_2", {"R10"}}};
};

TEST_F(ComponentSearch, AFreshWindowSearchesAlgorithmsAndTheMenuSwitchesTypeAndHeadings)
{
    EXPECT_EQ(window->SearchTypeCode(), frmFindNew::kAlgorithm);
    EXPECT_EQ(window->lblSearchTypeStandard->text(), "Algorithm");
    EXPECT_EQ(window->SSPanel1->Caption(), "Component ID");
    EXPECT_EQ(window->SSPanel2->Caption(), "Device Type");
    EXPECT_EQ(HeightTwips(), 2400);
    EXPECT_FALSE(window->SSTab1->isTabVisible(1));

    struct Case
    {
        const char* tool;
        int code;
        const char* label;
        int bitmap;
        const char* left;
        const char* right;
    };
    // Algorithm comes last because a fresh window already has that type; in this order each choice
    // is a real switch.
    const Case cases[] = {
        {"ID_FindShape", frmFindNew::kShape, "Shape", 100, "Shape", "Algorithm"},
        {"ID_FindReferenceDesignator", frmFindNew::kDeposit, "Deposit", 101, "Component ID",
         "Algorithm"},
        {"ID_FindDeviceType", frmFindNew::kAlgorithm, "Algorithm", 166, "Algorithm", ""},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.tool);
        Choose(test.tool);
        EXPECT_EQ(window->SearchTypeCode(), test.code);
        // The type code is also kept as text in the Tag of the advanced label, so both places must
        // agree after a switch.
        EXPECT_EQ(window->lblSearchTypeAdvanced->property("Tag").toString().toInt(), test.code);
        EXPECT_EQ(window->lblSearchTypeStandard->text(), test.label);
        EXPECT_EQ(window->ImgSearchTypeStandard->pixmap().toImage(),
                  ProgramBitmap(test.bitmap)->toImage());
        EXPECT_EQ(window->SSPanel1->Caption(), test.left);
        EXPECT_EQ(window->SSPanel2->Caption(), test.right);
    }
    const auto& shown = services.popups.ShownMenus();
    // One menu per Choose. The size is asserted first because the first entry is read next.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].menuId, "ID_searchtype");
    ASSERT_TRUE(shown[0].screenTwips);
    // Just below the box: its left edge plus 75, its bottom plus 315.
    const QPoint box = window->Picture2->mapTo(window, QPoint());
    EXPECT_EQ(shown[0].screenTwips->y(), PixelsToTwips(box.y() + window->y()) +
                                             PixelsToTwips(window->Picture2->height()) + 315);
}

TEST_F(ComponentSearch, ADepositSearchListsContainingLocationsInOrderWithTheirTypes)
{
    Choose("ID_FindReferenceDesignator");
    Search("r1");
    const auto finds = engine.CallsOf("IDatabase::Find");
    ASSERT_EQ(finds.size(), 1u);
    // Deposit goes to the engine as 0, the same number that selects its row in names_.
    EXPECT_EQ(InputNumber(finds[0], "Designator"), 0);
    EXPECT_EQ(InputNumber(finds[0], "flags"), 0);
    // CR1's type has the key letters "c": left out.
    EXPECT_EQ(Texts(window->TheSearchTree->Nodes()),
              QStringList({"R1\tr0805\t", "R10\tn0000\t", "XR12\tr0805\t"}));
    // A location is a plain top node with picture 3 and no tag, whereas shapes and algorithms
    // carry a tag naming their kind.
    EXPECT_EQ(Tops(window->TheSearchTree->Nodes())[0]->Image(), 3);
    EXPECT_TRUE(Tops(window->TheSearchTree->Nodes())[0]->Tag().isEmpty());
    EXPECT_EQ(HeightTwips(), frmFindNew::kResultsHeight);
}

TEST_F(ComponentSearch, ShapeResultsCarryTheirStatusAndLocations)
{
    Choose("ID_FindShape");
    // The flag changes only the status after the tab. With it off, 0603 shows pa_9999_0603, a name
    // that stands in none of the tables; the children stay the same in both rounds.
    for (bool byPartNumber : {true, false})
    {
        SCOPED_TRACE(byPartNumber);
        autoAssignToPartNumAlg = byPartNumber;
        Search("0");
        const TreeModel& tree = window->TheSearchTree->Nodes();
        EXPECT_EQ(Texts(tree),
                  QStringList({byPartNumber ? "0805\tUnTrained" : "0805\tpa_9999_0805",
                               byPartNumber ? "0603\tUnTrained" : "0603\tpa_9999_0603"}));
        const TreeNode* shape = Tops(tree)[0];
        EXPECT_EQ(shape->Tag(), "Shape");
        EXPECT_EQ(shape->Image(), 1);
        EXPECT_EQ(Texts(shape), QStringList({"R1\tr0805", "XR12\tr0805"}));
        // No location: one empty child.
        const TreeNode* noLocation = Tops(tree)[1];
        EXPECT_EQ(Texts(noLocation), QStringList({""}));
        EXPECT_EQ(noLocation->Child(0)->Image(), 3);
    }
    autoAssignToPartNumAlg = true;
    // "CAL" matches both CALIBRATION and CALIBRATION_2, yet only the second is listed: the plain
    // name is left out of the results.
    Search("CAL");
    EXPECT_EQ(Texts(window->TheSearchTree->Nodes()), QStringList({"CALIBRATION_2\tUnTrained"}));
}

TEST_F(ComponentSearch, AlgorithmResultsReadUsedOrNotUsed)
{
    struct Case
    {
        bool byPartNumber;
        QStringList tops;
    };
    // r0805 has locations of its own and reads Used either way, while pa_0603 has none.
    // pa_9999_0805 reads Used only with the flag off, the setting under which shape 0805 shows
    // that very name.
    const Case cases[] = {
        {false, {"pa_9999_0805\tUsed", "r0805\tUsed", "pa_0603\tNot Used"}},
        {true, {"pa_9999_0805\tNot Used", "r0805\tUsed", "pa_0603\tNot Used"}},
    };
    for (const Case& test : cases)
    {
        autoAssignToPartNumAlg = test.byPartNumber;
        Search("0");
        const TreeModel& tree = window->TheSearchTree->Nodes();
        EXPECT_EQ(Texts(tree), test.tops);
        EXPECT_EQ(Tops(tree)[0]->Tag(), "DeviceType");
        EXPECT_EQ(Tops(tree)[0]->Image(), 4);
    }
}

TEST_F(ComponentSearch, RecentTextsKeepOneEntryPerTextNewestFirstAndRestoreTheirType)
{
    // An empty text makes no engine call and fills no node, but the window still grows to its
    // results height.
    Search("");
    EXPECT_EQ(engine.CountOf("IDatabase::Find"), 0);
    EXPECT_EQ(HeightTwips(), frmFindNew::kResultsHeight);
    EXPECT_EQ(window->TheSearchTree->Nodes().Count(), 0);

    Choose("ID_FindShape");
    // Five entries are kept. After "d" the list is a, b, 0603, c, d; the second "a" moves to the
    // newest end, and "e" then pushes out "b", now the oldest.
    for (const char* text : {"a", "b", "0603", "c", "d", "a", "e"})
        Search(QString::fromLatin1(text));
    window->cmdClose->click();
    // Lets the close finish before the file is read and a new window is asked for.
    guitest::ProcessEvents();
    // Oldest first in the file; "b" pushed out, "a" moved up.
    EXPECT_EQ(ListFile(), "0603\t2\r\nc\t2\r\nd\t2\r\na\t2\r\ne\t2\r\n");

    window = &FormInstance<frmFindNew>();
    // The new window starts on Algorithm again, so the switch to Shape below can only come from
    // the chosen entry.
    EXPECT_EQ(window->SearchTypeCode(), frmFindNew::kAlgorithm);
    const int finds = engine.CountOf("IDatabase::Find");
    const int entry = window->cbSearchStringStandard->findText("0603");
    ASSERT_GE(entry, 0);
    window->cbSearchStringStandard->setCurrentIndex(entry);
    // Qt sends activated only for a user's choice, not for setCurrentIndex, so the test sends it
    // itself.
    emit window->cbSearchStringStandard->activated(entry);
    EXPECT_EQ(window->SearchTypeCode(), frmFindNew::kShape);
    EXPECT_EQ(window->lblSearchTypeStandard->text(), "Shape");
    // Picking a recent text restores its type but runs no search.
    EXPECT_EQ(engine.CountOf("IDatabase::Find"), finds);
}

} // namespace
