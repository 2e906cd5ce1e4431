// The report and visualisation pages over the test's registry: absolute
// measurements and their unit as read and as stored on leaving; the error
// colours as read, edited with the selector and stored on leaving (the
// program's colours read again), the stencil unit and the report count.

#include "PreferencesFixture.h"

#include "gui/preferences/reports/frmPrefReports.h"
#include "gui/preferences/visualisation/frmPrefVisualisation.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/general/CRegistry.h"

#include <QTest>

using namespace gui;

namespace
{

// Both are appended to registryRoot as they stand, with no separator added.
const QString kReports = QStringLiteral("KT-4\\InspectionReports");
const QString kGuiSettings = QStringLiteral("KT-4\\GUISettings");

// Tests put texts into the registry, show a page, change its controls and read the registry again.
// Some settings are stored only on leaving the page and others at once, so a test calls Leave()
// where the storing depends on it.
class SettingsPages : public guitest::PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        engineOffline = false;
    }
    // Also used while the window is still open, to come back to a page after Leave() and see the
    // stored values read again.
    template <class Page> Page& Show(const char* node)
    {
        Open();
        ClickNode(QLatin1String(node));
        return ShownPage<Page>();
    }
    // Choosing another node makes the current page store its settings.
    void Leave() { ClickNode(QStringLiteral("Interface")); }
    // "<missing>" tells a value that does not exist from one stored as an empty text.
    QString Stored(const QString& key, const char* name) const
    {
        return sharedRegistry().QueryValue(HKEY_LOCAL_MACHINE, registryRoot + key,
                                           QLatin1String(name), QStringLiteral("<missing>"));
    }
    void Store(const QString& key, const char* name, const QString& text) const
    {
        SetRegistryText(key, QLatin1String(name), text);
    }
};

// Only the text "1" switches absolute measurements on; "True" and "yes" do not. The unit is stored
// as "0" when the box is clear or no unit is chosen, so "True" with unit "1" ends up as "0" and
// "0".
TEST_F(SettingsPages, ReportsReadOnlyOneAsOnAndStoreTheUnitShown)
{
    struct Case
    {
        const char* on;   // nullptr: missing
        const char* unit; // nullptr: missing
        bool checked;
        int chosen;  // 0 none, 1 microns, 2 mils
        bool untick; // the box is cleared before leaving
        const char* storedOn;
        const char* storedUnit;
    };
    for (const Case c :
         {Case{nullptr, nullptr, false, 0, false, "0", "0"},
          Case{"True", "1", false, 0, false, "0", "0"}, Case{"yes", "2", false, 0, false, "0", "0"},
          Case{"1", nullptr, true, 0, false, "1", "0"}, Case{"1", "1", true, 1, false, "1", "1"},
          Case{"1", "2", true, 2, false, "1", "2"}, Case{"1", "abc", true, 0, false, "1", "0"},
          Case{"1", "2", true, 2, true, "0", "0"}})
    {
        // An earlier round may have deleted the key, so it is created again before the values are
        // written.
        sharedRegistry().CreateNewKey(HKEY_LOCAL_MACHINE, registryRoot + kReports);
        Store(kReports, "AbsoluteMeasurements", QString::fromLatin1(c.on ? c.on : ""));
        // A null unit is written as "16", which chooses neither microns nor mils.
        Store(kReports, "AbsoluteType", QString::fromLatin1(c.unit ? c.unit : "16"));
        // Deleting the key removes both values, so the page must cope with neither being there.
        if (!c.on)
            sharedRegistry().DeleteKey(HKEY_LOCAL_MACHINE, registryRoot + kReports);
        frmPrefReports& page = Show<frmPrefReports>("Reports");
        SCOPED_TRACE(std::string(c.on ? c.on : "-") + "/" + (c.unit ? c.unit : "-"));
        EXPECT_EQ(page.chkEnableAbsolute->isChecked(), c.checked);
        // The unit buttons can be used only while the box is ticked.
        EXPECT_EQ(page.optMicrons->isEnabled(), c.checked);
        EXPECT_EQ(page.optMicrons->isChecked(), c.chosen == 1);
        EXPECT_EQ(page.optMilliInches->isChecked(), c.chosen == 2);
        if (c.untick)
        {
            page.chkEnableAbsolute->click();
            EXPECT_FALSE(page.optMilliInches->isEnabled());
            EXPECT_TRUE(page.optMilliInches->isChecked()); // the unit stays chosen
        }
        Leave();
        // In the last row the mils button is still checked on leaving, yet "0" is stored, because
        // the cleared box overrides the unit.
        EXPECT_EQ(Stored(kReports, "AbsoluteMeasurements"), QLatin1String(c.storedOn));
        EXPECT_EQ(Stored(kReports, "AbsoluteType"), QLatin1String(c.storedUnit));
        // Closing the window makes the next round build the page again from the new registry
        // values.
        window->Unload();
        guitest::ProcessEvents();
    }
}

// Red is in the lowest byte, so 255 and &HFF are both red and 16711680, which is 0xFF0000, is
// blue. Text that is not a number, a number of 2^32 and a missing value all give red.
TEST_F(SettingsPages, ColoursReadAsNumbersOrHexAndOtherTextsAsRed)
{
    sharedRegistry().CreateNewKey(HKEY_LOCAL_MACHINE, registryRoot + kGuiSettings);
    Store(kGuiSettings, "HeightErrorColour", QStringLiteral("255"));
    Store(kGuiSettings, "AreaErrorColour", QStringLiteral("&HFF"));
    Store(kGuiSettings, "VolumeErrorColour", QStringLiteral("16711680"));
    Store(kGuiSettings, "XErrorColour", QStringLiteral("abc"));
    Store(kGuiSettings, "YErrorColour", QStringLiteral("4294967296")); // above 32 bits
    frmPrefVisualisation& page = Show<frmPrefVisualisation>("Visualisation");
    // Panel names differ from the registry names, as in "VolColour" for VolumeErrorColour and
    // "Ycolour" with a small c.
    const auto colour = [&](const char* name)
    { return page.ErrorPanelNamed(QLatin1String(name))->BackColour(); };
    EXPECT_EQ(colour("HeightColour"), 0xFFu);
    EXPECT_EQ(colour("AreaColour"), 0xFFu);
    EXPECT_EQ(colour("VolColour"), 0xFF0000u);
    EXPECT_EQ(colour("XColour"), 0xFFu);
    EXPECT_EQ(colour("Ycolour"), 0xFFu);
    EXPECT_EQ(colour("BridgeColour"), 0xFFu); // missing
    // A missing unit is shown and stored as microns; the count as 5.
    EXPECT_TRUE(page.DisplayUnits[1]->isChecked());
    // Stored while the page is being shown, without leaving it.
    EXPECT_EQ(Stored(kGuiSettings, "SkewSettings"), QStringLiteral("microns"));
    EXPECT_EQ(page.NumBoxNumOfRepFiles->Value(), 5);
    EXPECT_FALSE(page.ErrorColourSelector->isVisible());
}

// A swatch colours whichever panel was clicked last, so the second panel click below takes the
// selector away from the first.
TEST_F(SettingsPages, TheSelectorEditsTheLastPanelClickedAndLeavingStoresAndRereads)
{
    frmPrefVisualisation& page = Show<frmPrefVisualisation>("Visualisation");
    Panel3D* height = page.ErrorPanelNamed(QStringLiteral("HeightColour"));
    Panel3D* bridge = page.ErrorPanelNamed(QStringLiteral("BridgeColour"));
    // A swatch before any panel only hides the selector.
    page.Swatch_Click(1);
    EXPECT_EQ(height->BackColour(), 0xFFu);
    QTest::mouseClick(height, Qt::LeftButton);
    EXPECT_TRUE(page.ErrorColourSelector->isVisible());
    EXPECT_EQ(page.selectorCode, QStringLiteral("HColour"));
    QTest::mouseClick(bridge, Qt::LeftButton);
    // The selector moves with the panel: for the bridge colour it sits at 4616 by 2880 twips.
    EXPECT_EQ(page.ErrorColourSelector->pos(), QPoint(TwipsToPixels(4616), TwipsToPixels(2880)));
    QTest::mouseClick(page.swatches[1].panel, Qt::LeftButton); // blue
    EXPECT_FALSE(page.ErrorColourSelector->isVisible());
    // The height panel was clicked earlier but keeps its red, since the bridge panel was the last
    // one clicked.
    EXPECT_EQ(height->BackColour(), 0xFFu);
    EXPECT_EQ(bridge->BackColour(), 0xFF0000u);
    QTest::mouseClick(height, Qt::LeftButton);
    QTest::mouseClick(page.swatches[0].panel, Qt::LeftButton); // "red" is grey
    EXPECT_EQ(height->BackColour(), 0x808080u);
    Leave();
    // Colours are stored as decimal text: 0xFF0000 becomes 16711680 and 0x808080 becomes 8421504.
    EXPECT_EQ(Stored(kGuiSettings, "BridgeErrorColour"), QStringLiteral("16711680"));
    EXPECT_EQ(Stored(kGuiSettings, "HeightErrorColour"), QStringLiteral("8421504"));
    // Leaving also refreshes the program's array. Height is its first entry and bridge its fourth,
    // so grey stands at index 0 and blue at index 3.
    EXPECT_EQ(errorColours,
              (std::array<std::uint32_t, 6>{0x808080, 0xFF, 0xFF, 0xFF0000, 0xFF, 0xFF}));

    // Reset gives red back to all six; the windows' colours follow on leaving.
    frmPrefVisualisation& again = Show<frmPrefVisualisation>("Visualisation");
    // The blue survives leaving and returning, so the reset below has a changed colour to undo.
    EXPECT_EQ(again.ErrorPanelNamed(QStringLiteral("BridgeColour"))->BackColour(), 0xFF0000u);
    again.CmdResetColours->click();
    Leave();
    for (const char* name : {"HeightErrorColour", "AreaErrorColour", "VolumeErrorColour",
                             "XErrorColour", "YErrorColour", "BridgeErrorColour"})
        EXPECT_EQ(Stored(kGuiSettings, name), QStringLiteral("255")) << name;
    EXPECT_EQ(errorColours, (std::array<std::uint32_t, 6>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// The unit and the count are stored as soon as they change, so this test never calls Leave().
TEST_F(SettingsPages, UnitIsMicronsOnlyInSmallLettersAndTheCountOnlyFromTwoToTen)
{
    sharedRegistry().CreateNewKey(HKEY_LOCAL_MACHINE, registryRoot + kGuiSettings);
    Store(kGuiSettings, "SkewSettings", QStringLiteral("Microns"));
    Store(kGuiSettings, "NumRepFilesForVisualiser", QStringLiteral("7"));
    frmPrefVisualisation& page = Show<frmPrefVisualisation>("Visualisation");
    // The capital M keeps "Microns" from matching, so the other unit is shown, while the stored
    // text stays untouched until a button is clicked.
    EXPECT_TRUE(page.DisplayUnits[0]->isChecked());
    EXPECT_EQ(Stored(kGuiSettings, "SkewSettings"), QStringLiteral("Microns")); // not rewritten
    EXPECT_EQ(page.NumBoxNumOfRepFiles->Value(), 7);
    page.DisplayUnits[1]->click();
    EXPECT_EQ(Stored(kGuiSettings, "SkewSettings"), QStringLiteral("microns"));
    page.DisplayUnits[0]->click();
    EXPECT_EQ(Stored(kGuiSettings, "SkewSettings"), QStringLiteral("mils"));
    // 11 lies above the range, so the registry keeps the 7 read earlier; 10, the upper limit, is
    // stored.
    page.NumBoxNumOfRepFiles->SetValue(11);
    EXPECT_EQ(Stored(kGuiSettings, "NumRepFilesForVisualiser"), QStringLiteral("7"));
    page.NumBoxNumOfRepFiles->SetValue(10);
    EXPECT_EQ(Stored(kGuiSettings, "NumRepFilesForVisualiser"), QStringLiteral("10"));
}

} // namespace
