// The tile-board page, as the engineering window's tile command shows it:
// Tile clears and refreshes the display, asks for JPEG or PGM tiles with the
// lighting flags off, and closes the preference window with tilingActive
// left set.

#include "PreferencesFixture.h"

#include "gui/preferences/tileboard/frmPrefTileBoard.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/links/LaterWindows.h"

#include <QPointer>

using namespace gui;

namespace
{

// Fixture for the tile-board page. It opens the page through the link the engineering window uses
// instead of the tree, and reads the flags of the tiling request the page sends.
class TileBoardPage : public guitest::PreferencesFixture
{
protected:
    // Shows the window through the link, which must open it with the tile page as its only page.
    // The page is then found by its type among the loaded ones, and nullptr tells the caller that
    // it was not there.
    frmPrefTileBoard* OpenOnTilePage()
    {
        engineOffline = false;
        TileBoardPageLink* link = SeamOf<TileBoardPageLink>().Find();
        EXPECT_NE(link, nullptr);
        link->ShowModeless(nullptr);
        window = LoadedInstance<frmPreferences>();
        EXPECT_NE(window, nullptr);
        EXPECT_EQ(window->CurrentPageKey(), QStringLiteral("TileBoard"));
        EXPECT_EQ(PageNames(), QStringList{QStringLiteral("frmPrefTileBoard")});
        for (PreferencePage* page : window->LoadedPages())
            if (auto* tile = dynamic_cast<frmPrefTileBoard*>(page))
                return tile;
        return nullptr;
    }

    // The three flags of the one tiling request.
    std::vector<bool> TileFlags() const
    {
        const auto calls = engine.CallsOf("IView::StartSaveTiledImagesOfPcb");
        // A wrong number of requests is reported here, and the early return keeps calls[0] from
        // being read when there is none.
        EXPECT_EQ(calls.size(), 1u);
        if (calls.size() != 1)
            return {};
        std::vector<bool> flags;
        for (const char* name : {"bLedsOn", "bTertiaryLedsOn", "bWantJpeg"})
            flags.push_back(calls[0].Input(name)->GetBool() != VARIANT_FALSE);
        return flags;
    }
};

TEST_F(TileBoardPage, TileAsksForJpegOrPgmAndClosesTheWindowWithTilingActive)
{
    for (const bool jpeg : {true, false})
    {
        SCOPED_TRACE(jpeg ? "jpeg" : "pgm");
        engine.ClearCalls();
        // The flag stays set after a tiling request, so the second pass has to clear it for its
        // own check to mean something.
        tilingActive = false;
        frmPrefTileBoard* shown = OpenOnTilePage();
        ASSERT_NE(shown, nullptr);
        frmPrefTileBoard& page = *shown;
        EXPECT_FALSE(page.chkLedsOn->isEnabled());
        EXPECT_FALSE(page.chkTertiaryLedsOn->isEnabled());
        EXPECT_FALSE(page.chkJpeg->isChecked());
        page.chkJpeg->SetValue(jpeg ? CheckBox::Checked : CheckBox::Unchecked);
        // The click closes the window and may delete it. The QPointer turns null in that case,
        // where a plain pointer would dangle.
        QPointer<frmPreferences> preferences(window);
        page.cmdTile->click();
        guitest::ProcessEvents();

        EXPECT_EQ(TileFlags(), (std::vector<bool>{false, false, jpeg}));
        const std::vector<std::string> calls = engine.CallNames();
        const auto clear = std::find(calls.begin(), calls.end(), "IDisplay::Clear");
        const auto snap = std::find(calls.begin(), calls.end(), "IDisplay::Snap");
        const auto tile = std::find(calls.begin(), calls.end(), "IView::StartSaveTiledImagesOfPcb");
        // A missing Clear or Snap is found at the end of the list and fails one of these
        // comparisons. A missing tiling request would pass here, but TileFlags has already
        // reported it.
        EXPECT_TRUE(clear < snap && snap < tile);
        EXPECT_TRUE(preferences.isNull() || LoadedInstance<frmPreferences>() == nullptr);
        EXPECT_TRUE(tilingActive);
    }
}

} // namespace
