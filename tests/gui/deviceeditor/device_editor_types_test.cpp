// The device editor's type combo in its programming modes and the shared
// types' values written down to their groups.

#include "../engineer/EngineerFixture.h"
#include "EditorFixture.h"

#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/globals/Globals.h"

#include <QTest>

using namespace gui;
using guitest::EditorTest;
using guitest::kOrdinaryType;
using guitest::kPasteGlobal;
using guitest::TextList;

namespace
{

// The tests open the device editor on scripted engine answers and check which entries its type
// combo offers in the different programming modes, which type is then current, and what a stencil
// global writes down to the types of its height. The programming mode and the engine's answers are
// set before Open, because the combo is already compared right after it. Picking an entry makes
// the window switch the shared current type, which the tests read back through the globals.
QStringList Entries(const ComboBox& combo)
{
    QStringList entries;
    for (int i = 0; i < combo.count(); ++i)
        entries << combo.itemText(i);
    return entries;
}

// Picks a combo entry as the engineer does.
void Pick(ComboBox& combo, const QString& entry)
{
    // An entry that is not in the combo gives -1, which clears the selection instead of stopping
    // the test here.
    const int index = combo.findText(entry);
    combo.setCurrentIndex(index);
    // QComboBox emits activated only for a user's choice, so setCurrentIndex alone would not look
    // like a pick.
    emit combo.activated(index);
}

} // namespace

TEST_F(EditorTest, ByTypeTheBoardsPasteTypesThenTheGlobal)
{
    frmDeviceEditor& window = Open(kOrdinaryType);
    // The lists are compared in order, so a changed sequence fails just as a missing entry does.
    EXPECT_EQ(Entries(*window.cboDeviceType),
              (QStringList{kOrdinaryType, "pa_0300x0300f100", "Global-Paste"}));
    EXPECT_EQ(window.cboDeviceType->currentText(), QString::fromLatin1(kOrdinaryType));
    EXPECT_FALSE(editingGlobalType);

    // The global entry opens the paste global.
    Pick(*window.cboDeviceType, "Global-Paste");
    EXPECT_EQ(currentDeviceType, QString::fromLatin1(kPasteGlobal));
    EXPECT_TRUE(editingGlobalType);
    EXPECT_EQ(window.cboDeviceType->currentText(), QStringLiteral("Global-Paste"));
    EXPECT_FALSE(window.suiButtonsPanel->Item("cmdInspect").enabled);
}

TEST_F(EditorTest, AByTypeCurrentTypeNoEntryStandsForFallsBackToTheFirst)
{
    // The name is not among the combo's entries, so both the shared current type and the combo's
    // index must move to the first one.
    Open("pa_gone");
    EXPECT_EQ(currentDeviceType, QString::fromLatin1(kOrdinaryType));
    EXPECT_EQ(editor->cboDeviceType->currentIndex(), 0);
}

TEST_F(EditorTest, ByStencilHeightTheHeightsTheNominalAndTheGlobal)
{
    programmingMode = 1;
    // The captions come from the field after the last x: x100 gives "Stencil Height 100", x0150
    // loses its leading zero and gives 150, and x999 becomes "Nominal Height".
    engine.Returns(
        "IDatabase::GetStencilThicknessGlobals",
        {{"globalStencilTypes",
          TextList({"pa_9999x9999f999x100", "pa_9999x9999f999x0150", "pa_9999x9999f999x999"})}});
    TypeValues("pa_9999x9999f999x0150");
    frmDeviceEditor& window = Open("pa_9999x9999f999x0150");
    EXPECT_EQ(Entries(*window.cboDeviceType),
              (QStringList{"Stencil Height 100", "Stencil Height 150", "Nominal Height",
                           "Global-Paste"}));
    EXPECT_EQ(window.cboDeviceType->currentText(), QStringLiteral("Stencil Height 150"));
    EXPECT_TRUE(editingGlobalType);

    // Set before the pick, since the pick opens this type at once.
    TypeValues("pa_9999x9999f999x999");
    Pick(*window.cboDeviceType, "Nominal Height");
    EXPECT_EQ(currentDeviceType, QStringLiteral("pa_9999x9999f999x999"));
    EXPECT_TRUE(window.fNoStencilGlobal);
}

TEST_F(EditorTest, ByPackageThePackagesAndPickingOneOpensItsGlobal)
{
    programmingMode = 2;
    packageTypeSelected = true;
    engine.Returns("IDatabase::GetPackageAlgorithms",
                   {{"raPackageAlgorithms", TextList({"pa_9999_soic8", "pa_9999_qfp44"})}});
    // Both packages get their values up front: the first is opened by Open, the second by the pick
    // further down.
    TypeValues("pa_9999_soic8");
    TypeValues("pa_9999_qfp44");
    frmDeviceEditor& window = Open("pa_9999_soic8");
    EXPECT_EQ(Entries(*window.cboDeviceType),
              (QStringList{"Package soic8", "Package qfp44", "Global-Paste"}));
    EXPECT_EQ(window.cboDeviceType->currentText(), QStringLiteral("Package soic8"));
    EXPECT_TRUE(editingGlobalType);
    Pick(*window.cboDeviceType, "Package qfp44");
    EXPECT_EQ(currentDeviceType, QStringLiteral("pa_9999_qfp44"));
    EXPECT_TRUE(untrainedTypeSelected);
}

TEST_F(EditorTest, AStencilGlobalWritesItsSearchAreaPercentageDownAsMicrons)
{
    programmingMode = 1;
    engine.Returns(
        "IDatabase::GetStencilThicknessGlobals",
        {{"globalStencilTypes", TextList({"pa_9999x9999f999x150", "pa_9999x9999f999x999"})}});
    // The one type that receives the global's values; its paste size of 201 is what the percentage
    // is taken of.
    engine.Returns("IDatabase::GetTypesWithStencilThickness",
                   {{"raStencilThicknessTypes", TextList({"pa_0201x0100f100x150"})}});
    TypeValues("pa_9999x9999f999x150");
    TypeValues("pa_0201x0100f100x150", {{"Paste Size X (um)", 201}});
    frmDeviceEditor& window = Open("pa_9999x9999f999x150");
    ASSERT_TRUE(editingGlobalType);
    const int percentX = window.SearchAreaPercentXIndex;
    const int areaX = window.SearchAreaXIndex;
    // These names guard the two indices: if either pointed to another row, the checks on the
    // written values would prove nothing.
    ASSERT_EQ(window.AlgorithmProperties[static_cast<std::size_t>(percentX)].name,
              QStringLiteral("Search Area % X"));
    ASSERT_EQ(window.AlgorithmProperties[static_cast<std::size_t>(areaX)].name,
              QStringLiteral("Search Area X (um)"));

    // 150 % of 201 is 301.5: to the even 302.
    window.AlgorithmValues.assign(window.AlgorithmValues.size(), std::nullopt);
    window.AlgorithmValues[static_cast<std::size_t>(percentX)] = QVariant(150);
    window.fResetImageCoordinates = false;
    window.PropagateStencilGlobal(currentDeviceType);
    // The last call is taken because opening the window may have asked for the same types; the
    // height sent is the 150 that ends the global's name.
    const auto call = engine.CallsOf("IDatabase::GetTypesWithStencilThickness").back();
    EXPECT_EQ(guitest::InputText(call, "stencilheight"), QStringLiteral("150"));
    std::map<int, QVariant> written = LastWrite("pa_0201x0100f100x150");
    EXPECT_EQ(written[areaX], QVariant(302));
    EXPECT_EQ(written[percentX], QVariant(150));
    EXPECT_TRUE(window.fResetImageCoordinates);

    // Without a percentage no search area is computed: the edited type's
    // own value (here unchanged) goes down as it is.
    window.AlgorithmValues.assign(window.AlgorithmValues.size(), std::nullopt);
    // Cleared again because the first pass set it; otherwise the check below would see the old
    // value.
    window.fResetImageCoordinates = false;
    window.PropagateStencilGlobal(currentDeviceType);
    EXPECT_TRUE(LastWrite("pa_0201x0100f100x150").empty());
    EXPECT_FALSE(window.fResetImageCoordinates);
}
