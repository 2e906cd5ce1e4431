// The placement memory of windows: two runs of a window against one settings
// folder (placement, size, window state, always on top), the screen-edge
// rules, and the switch that stores nothing.

#include "GuiTest.h"

#include "gui/dialogs/placement/CFormHelper.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/settings/SettingsStore.h"

#include <memory>

using namespace gui;
using guitest::GuiTest;

namespace
{

// Runs CFormHelper against a real SettingsStore in the test's own folder, so values travel the
// whole way: a test saves texts or leaves them out, AttachForm puts them onto the window, and
// Unload writes the place back. The fixture installs the store before a window is made and
// withdraws it afterwards. Places are stored in twips, 15 to a pixel, while windows move in
// pixels, so a move to 30 reads back as 450.
const QString kApplication = QStringLiteral("Kyvora\\RW-38");

class FormPlacement : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        store =
            std::make_unique<SettingsStore>(QString::fromStdString((root_ / "settings").string()));
        InstallSettingsStore(store.get());
    }
    void TearDown() override
    {
        // The installed pointer does not own the store, so it is withdrawn while the member behind
        // it is still alive.
        InstallSettingsStore(nullptr);
        GuiTest::TearDown();
    }
    // One run of the window: loaded, attached, placed by the test, unloaded.
    static Form* NewWindow(bool sizeable)
    {
        // The name doubles as the settings section, which is why Store and Stored use the same
        // text by default.
        auto* window = new Form("frmPLCError");
        if (sizeable)
            window->resize(200, 100);
        else
            window->setFixedSize(200, 100);
        window->Load();
        return window;
    }
    void Store(const char* key, const QString& value, const QString& section = "frmPLCError")
    {
        store->Save(kApplication, section, QString::fromLatin1(key), value);
    }
    QString Stored(const char* key, const QString& section = "frmPLCError") const
    {
        // The fallback text tells a key that was never written from one stored as an empty text.
        return store->Get(kApplication, section, QString::fromLatin1(key),
                          QStringLiteral("<none>"));
    }
    static QRect Twips(const Form& window)
    {
        return {PixelsToTwips(window.x()), PixelsToTwips(window.y()), PixelsToTwips(window.width()),
                PixelsToTwips(window.height())};
    }

    std::unique_ptr<SettingsStore> store;
    CFormHelper helper;
};

TEST_F(FormPlacement, PlacementSurvivesTwoRuns)
{
    Form* first = NewWindow(true);
    helper.AttachForm(first, true);
    first->show();
    first->move(30, 40);
    first->resize(300, 150);
    helper.SetAlwaysOnTop(true);
    // Maximised last, so the stored 450 and 4500 must be the place the window had before, not the
    // one that fills the screen.
    first->SetState(WindowState::Maximised);
    first->Unload();
    EXPECT_EQ(Stored("Left"), "450");
    EXPECT_EQ(Stored("Width"), "4500");
    EXPECT_EQ(Stored("WindowState"), "2");
    EXPECT_EQ(Stored("AlwaysOnTop"), "True");

    // A fresh helper knows nothing of the first run, so whatever it restores came from the store.
    CFormHelper again;
    Form* second = NewWindow(true);
    again.AttachForm(second, true);
    EXPECT_EQ(second->State(), WindowState::Maximised);
    EXPECT_TRUE(again.AlwaysOnTop());
    EXPECT_TRUE(second->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Leaving the maximised state brings back the normal rectangle: 30, 40, 300 and 150 pixels,
    // each times 15.
    second->SetState(WindowState::Normal);
    EXPECT_EQ(Twips(*second), QRect(450, 600, 4500, 2250));
}

TEST_F(FormPlacement, StoredPlacesMeetTheScreenEdges)
{
    struct Case
    {
        bool sizeable;
        int left, top, width;
        QPoint expected; // twips
    };
    // The right-edge figures below hold only for this width, 800 times 15, so any other screen
    // stops the test here.
    ASSERT_EQ(ScreenTwips().width(), 12000) << "the offscreen screen is 800 pixels wide";
    // A negative coordinate becomes 0. In the second case 9000 + 4000 is 13000, past the edge at
    // 12000, so Left becomes 12000 - 4000 = 8000.
    const Case cases[] = {
        {true, -200, -15, 3000, {0, 0}},
        {true, 9000, 150, 4000, {8000, 150}},
        // Not sizeable: no right-edge check, its stored size is not used.
        {false, 10500, 150, 6000, {10500, 150}},
        // Off every screen: back onto the screen.
        {false, 900000, 150, 3000, {ScreenTwips().width() - 3000, 150}},
        {true, 150, 150, 0, {150, 150}},
    };
    for (const Case& c : cases)
    {
        // Each case rewrites all four keys, because the Unload of the case before has stored its
        // own place under them.
        Store("Left", QString::number(c.left));
        Store("Top", QString::number(c.top));
        Store("Width", QString::number(c.width));
        Store("Height", QStringLiteral("1500"));
        Form* window = NewWindow(c.sizeable);
        CFormHelper placed;
        placed.AttachForm(window, true);
        // Within the pixel a twips place falls in.
        EXPECT_LT((Twips(*window).topLeft() - c.expected).manhattanLength(), 2 * kTwipsPerPixel)
            << c.left;
        if (!c.sizeable)
        {
            // A fixed window keeps its 200 pixels whatever Width says. In the off-screen case
            // those 3000 twips give Left 12000 - 3000 = 9000.
            EXPECT_EQ(window->width(), 200);
        }
        window->Unload();
    }
}

TEST_F(FormPlacement, AlwaysOnTopNeedsAnAttachedWindow)
{
    // With no window attached the call is dropped, not kept for later: attaching afterwards leaves
    // the flag off.
    helper.SetAlwaysOnTop(true);
    EXPECT_FALSE(helper.AlwaysOnTop());
    Form* window = NewWindow(false);
    helper.AttachForm(window, false);
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    helper.SetAlwaysOnTop(true);
    EXPECT_TRUE(helper.AlwaysOnTop());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    helper.SetAlwaysOnTop(false);
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(FormPlacement, NamedSectionWrittenButNeverReadWithoutRestore)
{
    // As the maintenance window attaches: its own section, no restore.
    Store("Left", QStringLiteral("3000"), QStringLiteral("Maintanence Window"));
    // Set before attaching, this name replaces the window's own as the section, so nothing lands
    // under frmPLCError.
    helper.SetFormName(QStringLiteral("Maintanence Window"));
    Form* window = NewWindow(false);
    window->move(10, 20);
    helper.AttachForm(window, false);
    EXPECT_EQ(helper.FormName(), "Maintanence Window");
    EXPECT_EQ(window->x(), 10);
    window->Unload();
    // 10 pixels times 15 overwrites the 3000. Width stays unwritten because the window is not
    // sizeable.
    EXPECT_EQ(Stored("Left", QStringLiteral("Maintanence Window")), "150");
    EXPECT_EQ(Stored("Width", QStringLiteral("Maintanence Window")), "<none>");
    EXPECT_EQ(Stored("Left"), "<none>");
}

TEST_F(FormPlacement, EmptyApplicationReadsAndWritesNothing)
{
    Store("Left", QStringLiteral("3000"));
    // Outer blanks and backslashes are trimmed and the doubled backslash becomes one, which leaves
    // the plain key.
    helper.SetProjectRegistryKey(QStringLiteral(" \\Kyvora\\\\RW-38\\ "));
    EXPECT_EQ(helper.ProjectRegistryKey(), kApplication);
    helper.SetProjectRegistryKey(QString());
    Form* window = NewWindow(true);
    window->move(10, 20);
    helper.AttachForm(window, true);
    EXPECT_EQ(window->x(), 10);
    // The window itself still changes; only the storing is switched off.
    helper.SetAlwaysOnTop(true);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    window->Unload();
    EXPECT_EQ(Stored("Left"), "3000");
    EXPECT_EQ(Stored("AlwaysOnTop"), "<none>");
}

TEST_F(FormPlacement, BadStoredTextsGiveZeroOrKeepTheState)
{
    Store("Left", QStringLiteral("left"));
    Store("Top", QStringLiteral("1e300"));
    Store("WindowState", QStringLiteral("7"));
    Store("AlwaysOnTop", QStringLiteral("maybe"));
    Form* window = NewWindow(false);
    helper.AttachForm(window, true);
    // A huge Top is bounded and then off every screen: back on it.
    EXPECT_EQ(Twips(*window).topLeft(), QPoint(0, ScreenTwips().height() - 1500));
    // 7 is not a known state and leaves the window as it was; "maybe" counts as not on top.
    EXPECT_EQ(window->State(), WindowState::Normal);
    EXPECT_FALSE(helper.AlwaysOnTop());
}

} // namespace
