// The preference-page contract: a page becomes a borderless child of the
// preference window, sits under the title panel at its offsets, and stores
// its settings when it is unloaded, before it is destroyed.

#include "GuiTest.h"
#include "PreferenceTestHost.h"

#include "gui/runtime/forms/Twips.h"

#include <QPointer>

#include <string>
#include <vector>

namespace
{

class RecordingPage : public gui::PreferencePage
{
public:
    RecordingPage(gui::PreferencePageHost& host, std::vector<std::string>& log,
                  QPoint offset = kDefaultOffsetTwips)
        : PreferencePage("frmPrefRecording", host, offset), log_(log)
    {
    }
    ~RecordingPage() override { log_.push_back("destroyed"); }

    bool parentAtLoad = false;

protected:
    void Page_Load() override
    {
        parentAtLoad = parentWidget() == &Host().Window() && !isWindow();
        log_.push_back("load");
    }
    void Page_Unload() override { log_.push_back("store"); }

private:
    std::vector<std::string>& log_;
};

class PreferencePageTest : public guitest::GuiTest
{
protected:
    // Outlives the host and the pages it deletes later.
    std::vector<std::string> log;
};

TEST_F(PreferencePageTest, SitsUnderTheTitlePanelAsABorderlessChild)
{
    guitest::PreferenceTestHost host;
    auto* page = new RecordingPage(host, log);
    host.ShowPage(page);

    EXPECT_TRUE(page->parentAtLoad);
    EXPECT_TRUE(page->windowFlags() & Qt::FramelessWindowHint);
    const QRect title = host.PanelTitleTwips();
    EXPECT_EQ(page->x(), gui::TwipsToPixels(title.left() + 75));
    EXPECT_EQ(page->y(), gui::TwipsToPixels(title.top() + title.height() + 25));
    EXPECT_EQ(page->width(), gui::TwipsToPixels(5925));
    EXPECT_EQ(page->height(), gui::TwipsToPixels(3525));

    // A resize places it again, keeping its size.
    gui::PlaceTwips(host.PanelTitle(), 3000, 300, 6000, 450);
    page->resize(page->width(), page->height() + 1);
    EXPECT_EQ(page->x(), gui::TwipsToPixels(3000 + 75));
    EXPECT_EQ(page->y(), gui::TwipsToPixels(300 + 450 + 25));
}

TEST_F(PreferencePageTest, APageOwnOffsetsReplaceTheDefault)
{
    guitest::PreferenceTestHost host;
    auto* page = new RecordingPage(host, log, {0, 150});
    host.ShowPage(page);
    const QRect title = host.PanelTitleTwips();
    EXPECT_EQ(page->x(), gui::TwipsToPixels(title.left()));
    EXPECT_EQ(page->y(), gui::TwipsToPixels(title.top() + title.height() + 150));
}

TEST_F(PreferencePageTest, StoresOnUnloadBeforeItIsDestroyed)
{
    {
        guitest::PreferenceTestHost host;
        host.ShowPage(new RecordingPage(host, log));
        // Another page: the first one stores and goes.
        host.ShowPage(new RecordingPage(host, log));
        guitest::ProcessEvents();
        EXPECT_EQ(log, (std::vector<std::string>{"load", "store", "load", "destroyed"}));
    }
    guitest::ProcessEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"load", "store", "load", "destroyed", "store",
                                             "destroyed"}));
}

} // namespace
