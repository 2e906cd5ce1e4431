// Windows of the runtime: load and unload with their reasons, the list of
// loaded windows, twips, window state, mouse pointer, and the string table.

#include "GuiTest.h"

#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/PictureButton.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/strings/StringTable.h"

#include <QCloseEvent>
#include <QTest>

#include <set>

using namespace gui;
using guitest::GuiTest;

namespace
{

// Loads, shows, resizes and unloads windows through a probe that writes each of its hook calls to
// a log, which the tests then read for order and reason. FormInstance hands out one shared window
// per type, while a window made with new joins the same registry once Load is called. The log
// grows over the life of a window, so a test that looks for the effect of one step clears it
// first. The string table cases need no window: they look texts up by id and language, and the
// last lookups go through the global language offset.
class frmProbe final : public Form
{
public:
    // At 15 twips to the pixel this is 5265 / 15 = 351 by 2625 / 15 = 175 pixels, the size that
    // TwipsStateAndPointer expects.
    frmProbe() : Form("frmProbe") { SizeTwips(*this, 5265, 2625); }
    std::vector<std::string> log;
    bool refuse = false;

protected:
    void Form_Load() override { log.push_back("load"); }
    // Returning true keeps the window loaded, so refuse works as a veto. The reason is logged
    // before the answer, which leaves a trace of refused requests too; a mode other than
    // ControlMenu is logged as "query code".
    bool Form_QueryUnload(UnloadMode mode) override
    {
        log.push_back(mode == UnloadMode::ControlMenu ? "query user" : "query code");
        return refuse;
    }
    void Form_Unload() override { log.push_back("unload"); }
    void Form_Resize() override { log.push_back("resize"); }
};

class Forms : public GuiTest
{
};

// Keeps the registry's order and its duplicates, so two windows of one type give the same name
// twice.
std::vector<QString> LoadedNames()
{
    std::vector<QString> names;
    for (const Form* form : FormRegistry::Loaded())
        names.push_back(form->objectName());
    return names;
}

TEST_F(Forms, LoadOnFirstUseInLoadOrderOneEntryPerInstance)
{
    // LoadedInstance only looks and must not load anything; the window comes into being with the
    // FormInstance call that follows.
    EXPECT_EQ(LoadedInstance<frmProbe>(), nullptr);
    frmProbe& first = FormInstance<frmProbe>();
    EXPECT_EQ(&FormInstance<frmProbe>(), &first);
    auto* second = new frmProbe();
    second->Load();
    EXPECT_EQ(LoadedNames(), (std::vector<QString>{"frmProbe", "frmProbe"}));
    // Exactly one "load": asking for the instance again must not run Form_Load a second time, and
    // loading the second window must not reach the first one's log.
    EXPECT_EQ(first.log, (std::vector<std::string>{"load"}));
    EXPECT_NE(first.Handle(), second->Handle());
    EXPECT_TRUE(second->Unload());
    EXPECT_EQ(LoadedNames().size(), 1u);
    // Both windows carry the same name, so this holds only if unloading takes out the instance
    // itself and not whatever entry matches the name.
    EXPECT_EQ(FormRegistry::Find(QStringLiteral("frmProbe")), &first);
}

TEST_F(Forms, UnloadAsksTheWindowWithItsReason)
{
    frmProbe& window = FormInstance<frmProbe>();
    window.ShowModeless();
    window.refuse = true;
    window.close(); // the close box
    EXPECT_TRUE(window.IsLoaded());
    // The veto binds code as well as the user: Unload reports false and the window stays loaded.
    EXPECT_FALSE(window.Unload(UnloadMode::Code));
    window.refuse = false;
    // The key event goes straight to the widget, with no window manager between, so the program
    // itself has to turn Alt+F4 into an unload.
    QTest::keyClick(&window, Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(window.IsLoaded());
    EXPECT_FALSE(window.isVisible());
    // The window object is still read after its unload, so unloading must not delete it on the
    // spot.
    EXPECT_EQ(window.log.back(), "unload");
    EXPECT_NE(std::find(window.log.begin(), window.log.end(), "query user"), window.log.end());
    EXPECT_EQ(LoadedInstance<frmProbe>(), nullptr);
}

TEST_F(Forms, WithoutItsCloseItemTheUserCannotClose)
{
    frmProbe& window = FormInstance<frmProbe>();
    window.ShowModeless();
    // Positions in the system menu count from 0 and the close item stands last, so its position is
    // taken from the current size and not from a fixed number.
    const int items = static_cast<int>(window.SystemMenu().size());
    EXPECT_TRUE(window.RemoveSystemMenuItem(items - 1));
    window.close();
    EXPECT_TRUE(window.IsLoaded());
    // Removing the menu item blocks only the user's way out; code can still unload the window.
    EXPECT_TRUE(window.Unload(UnloadMode::Code));
}

TEST_F(Forms, TwipsStateAndPointer)
{
    frmProbe& window = FormInstance<frmProbe>();
    EXPECT_EQ(window.size(), QSize(351, 175));
    // Drops the entries from loading, so that a "resize" found below can only come from the change
    // of state.
    window.log.clear();
    window.SetState(WindowState::Minimised);
    EXPECT_EQ(window.State(), WindowState::Minimised);
    EXPECT_NE(std::find(window.log.begin(), window.log.end(), "resize"), window.log.end());
    // The number is kept as given and reads back as 11, while Qt gets the matching cursor shape; 0
    // takes the setting back.
    window.SetMousePointer(11);
    EXPECT_EQ(window.MousePointer(), 11);
    EXPECT_EQ(window.cursor().shape(), Qt::WaitCursor);
    window.SetMousePointer(0);
    EXPECT_EQ(window.MousePointer(), 0);
}

TEST_F(Forms, OnEmptyIsToldWhenTheLastWindowGoes)
{
    int emptied = 0;
    std::vector<QString> unloaded;
    FormRegistry::OnEmpty([&] { ++emptied; });
    FormRegistry::OnUnloaded([&](const QString& name) { unloaded.push_back(name); });
    // Loads and unloads in one statement. As no other window is loaded, this one unload must
    // report the name once and the empty registry once.
    FormInstance<frmProbe>().Unload();
    EXPECT_EQ(emptied, 1);
    EXPECT_EQ(unloaded, (std::vector<QString>{"frmProbe"}));
}

TEST(StringTable, EveryIdHasItsEnglishAndFrenchText)
{
    const std::vector<int> ids = strings::AllIds();
    const std::set<int> all(ids.begin(), ids.end());
    // Stops here if the table is nearly empty, since the loop below would then pass without
    // checking much. The set also drops duplicates, so distinct ids are counted.
    ASSERT_GT(all.size(), 1000u);
    for (int id : ids)
    {
        // A French text has its English id plus kFrench, so each side is checked for its partner:
        // 1746 needs 11746, and 11746 needs 1746.
        if (id < strings::kFrench)
        {
            EXPECT_LE(id, 4299);
            EXPECT_TRUE(all.count(id + strings::kFrench)) << id;
        }
        else if (id != 10491) // declared without English text in the table
        {
            EXPECT_TRUE(all.count(id - strings::kFrench)) << id;
        }
    }
    // Id 491 is the one exception from above (10491 less the offset of 10000). A missing English
    // text is reported as missing and not filled from the French, whose single blank counts as a
    // text.
    EXPECT_FALSE(strings::Text(491, strings::kEnglish));
    EXPECT_EQ(strings::Text(491, strings::kFrench), QStringLiteral(" "));
}

TEST(StringTable, LanguagesBlanksAndMissingIds)
{
    // Trailing blanks belong to the text; trimming the table would break these comparisons.
    EXPECT_EQ(strings::Text(1210, strings::kEnglish), QStringLiteral("Board  "));
    EXPECT_EQ(strings::Text(1202, strings::kEnglish), QStringLiteral("RepFile -  "));
    EXPECT_EQ(strings::Text(1252, strings::kEnglish),
              QStringLiteral("Front-End Version Number              :   "));
    EXPECT_EQ(strings::Text(1746, strings::kFrench),
              QStringLiteral("Instructions pour d\u00e9placer un d\u00e9p\u00f4t"));
    // A language without its own text for an id falls back to English.
    EXPECT_EQ(strings::Text(1746, strings::kJapanese), strings::Text(1746, strings::kEnglish));
    EXPECT_FALSE(strings::Text(5, strings::kEnglish));
    // 4111 lies inside the range of English ids, which ends at 4299, so gaps within the range must
    // be reported as missing too.
    EXPECT_FALSE(strings::TextAt(4111));
    EXPECT_EQ(strings::Text(1512, strings::kEnglish),
              QStringLiteral("Could not create the directory \""));
}

TEST_F(Forms, TextsFollowTheLanguageOffset)
{
    // The offset is added to the id at each lookup: 161 is read as 10161 here, and as 161 again as
    // soon as the offset is back to 0.
    languageOffset = 10000;
    EXPECT_EQ(LoadText(161), QStringLiteral("Niveau op\u00e9rateur"));
    languageOffset = 0;
    EXPECT_EQ(LoadText(161), QStringLiteral("Operator Level"));
    // Where strings::Text reports a missing id, this form gives an empty string that can be shown
    // as it is.
    EXPECT_EQ(TextOrEmpty(5), QString());
}

TEST_F(Forms, PanelsAndPictureButtons)
{
    Panel3D panel("lblKT4State");
    panel.SetCaption(QStringLiteral("Waiting For Board"));
    panel.SetBackColour(0x0000FF); // red in the window code's colour order
    EXPECT_EQ(panel.palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(panel.Caption(), QStringLiteral("Waiting For Board"));
    panel.SetBevel(Panel3D::Bevel::Inset, 2);
    EXPECT_EQ(panel.frameShadow(), QFrame::Sunken);

    PictureButton button("cmdGotoOperatorLevel");
    QPixmap picture(8, 8), disabled(8, 8);
    picture.fill(Qt::green);
    disabled.fill(Qt::gray);
    button.SetPicture(picture);
    button.SetDisabledPicture(disabled);
    EXPECT_EQ(button.ShownPicture().toImage().pixelColor(1, 1), QColor(Qt::green));
    // Disabling alone must switch the picture; it is not set again.
    button.setEnabled(false);
    EXPECT_EQ(button.ShownPicture().toImage().pixelColor(1, 1), QColor(Qt::gray));

    // The caption under the picture: the picture centred above, the caption below it.
    PictureButton below("cmdNext");
    QPixmap red(16, 16);
    red.fill(Qt::red);
    below.SetPicture(red);
    below.setText(QStringLiteral("Next"));
    below.SetCaptionBelowPicture(true);
    below.resize(72, 53);
    const QImage shown = below.grab().toImage();
    QRect redArea;
    int darkBelow = 0;
    // Scans from the top down and grows redArea by each pure red pixel, so the rectangle ends up
    // as the picture's bounds. Dark pixels count as caption only below the red found so far.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
        {
            const QColor pixel = shown.pixelColor(x, y);
            if (pixel == QColor(Qt::red))
                redArea |= QRect(x, y, 1, 1);
            else if (!redArea.isNull() && y > redArea.bottom() && pixel.lightness() < 100)
                ++darkBelow;
        }
    EXPECT_EQ(redArea.size(), QSize(16, 16));
    // A 16 pixel picture centred in 72 spans x 28 to 43, and QRect::center rounds that down to 35,
    // hence the tolerance of 1.
    EXPECT_NEAR(redArea.center().x(), 36, 1);
    EXPECT_GT(darkBelow, 10) << "no caption under the picture";
}

} // namespace
