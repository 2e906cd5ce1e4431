// The component search window's captions at its load: the texts of the
// language (French from id + 10000), the tools' texts in their menus (a tool
// that is not there skipped), the search-type pictures, and a second run
// that adds nothing.

#include "SearchWindowTest.h"

#include "gui/runtime/globals/Globals.h"
#include "gui/strings/StringTable.h"
#include "gui/training/search/frmFindNew.h"
#include "gui/training/search/resFindNew.h"

using namespace gui;

namespace
{

class SearchCaptions : public guitest::SearchWindowTest
{
protected:
    QString Standard(const char* menu, const char* tool) const
    {
        return window->StandardSearchResults
            ->Text({QStringLiteral("Search Results Standard"), QString::fromLatin1(menu),
                    QString::fromLatin1(tool)})
            .value_or(QStringLiteral("<no place>"));
    }
    QString SearchType(const char* tool) const
    {
        return window->ToolbarSearchType
            ->Text({QStringLiteral("Search Type"), QStringLiteral("ID_SearchType"),
                    QString::fromLatin1(tool)})
            .value_or(QStringLiteral("<no place>"));
    }
    QStringList Shown() const
    {
        QStringList texts{window->windowTitle(),
                          window->SSTab1->tabText(0),
                          window->SSTab1->tabText(1),
                          window->Label4->text(),
                          window->SSPanel1->Caption(),
                          SearchType("ID_FindShape"),
                          Standard("ID_LocationStandard", "ID_SaveImage")};
        for (const MenuEntry& entry :
             window->StandardSearchResults->MenuEntries(QStringLiteral("ID_LocationStandard")))
            texts << entry.text;
        return texts;
    }
};

TEST_F(SearchCaptions, FrenchTextsFromTheIdsPlusTenThousand)
{
    languageOffset = strings::kFrench;
    OpenWindow();
    EXPECT_EQ(window->SSTab1->tabText(0), *strings::TextAt(10563));
    EXPECT_EQ(window->SSTab1->tabText(1), *strings::TextAt(10564));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Rechercher"));
    EXPECT_EQ(window->cmdSearch->text(), QStringLiteral("Rechercher"));
    EXPECT_EQ(window->cmdClose->text(), QStringLiteral("Annuler"));
    EXPECT_EQ(window->Label5->text(), QStringLiteral("Du type"));
    EXPECT_EQ(window->SSPanel1->Caption(), QStringLiteral("Identifiant du composant"));
    EXPECT_EQ(window->SSPanel2->Caption(), QStringLiteral("Type de composant"));
    EXPECT_EQ(SearchType("ID_FindShape"), QStringLiteral("Forme"));
    EXPECT_EQ(SearchType("ID_FindDeviceType"), QStringLiteral("Algorithme"));
    // The same tool in two menus gets the text of each row.
    EXPECT_EQ(Standard("ID_ShapeStandard", "ID_EditDevice"),
              QStringLiteral("Modifier (algorithme)"));
    EXPECT_EQ(Standard("ID_DeviceTypeStandard", "ID_InspectDevice"),
              QStringLiteral("Inspecter le premier de"));
    EXPECT_EQ(Standard("ID_LocationStandard", "ID_InspectLocation"),
              QStringLiteral("Inspecter (aller \u00e0)"));
    // Entries no row names keep their laid-out texts.
    EXPECT_EQ(Standard("ID_LocationStandard", "ID_TrainComponent"), QStringLiteral("Train"));
}

TEST_F(SearchCaptions, EnglishTextsPicturesAndAMissingToolSkipped)
{
    OpenWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Search"));
    EXPECT_EQ(window->cmdSearch->text(), QStringLiteral("Search"));
    EXPECT_EQ(window->Label4->text(), QStringLiteral("ContainingText:"));
    EXPECT_EQ(window->SSTab1->tabText(0), QStringLiteral("Standard Search"));
    // "ID_FindPartNumber" is not in this window's menu: its row alone is
    // skipped, the rows after it ran.
    EXPECT_FALSE(window->ToolbarSearchType->Contains(QStringLiteral("ID_FindPartNumber")));
    EXPECT_EQ(SearchType("ID_FindReferenceDesignator"), QStringLiteral("Deposit"));
    EXPECT_EQ(Standard("ID_LocationStandard", "ID_SaveImage"), QStringLiteral("Save Image"));
    EXPECT_FALSE(window->ImgSearchTypeStandard->pixmap().isNull());
    // The load overwrites the search-type labels after the captions.
    EXPECT_EQ(window->lblSearchTypeStandard->text(), *strings::TextAt(56));
}

TEST_F(SearchCaptions, ASecondRunAddsNothing)
{
    languageOffset = strings::kFrench;
    OpenWindow();
    const QStringList first = Shown();
    const int tabs = window->SSTab1->count();
    resFindNew::Resources_frmFindNew(*window, languageOffset);
    EXPECT_EQ(Shown(), first);
    EXPECT_EQ(window->SSTab1->count(), tabs);
}

} // namespace
