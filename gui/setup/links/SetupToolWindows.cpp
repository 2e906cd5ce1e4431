/*
 * Connects the link interfaces that the engineering window's tools call to the real set-up forms.
 * Small adapter classes pass each call on, either to a form reached through the form registry or,
 * for the animation parameters, to a static function of the form. InstallSetupToolWindows puts one
 * adapter into each seam and returns the resulting installations to its caller.
 */
#include "gui/setup/links/SetupToolWindows.h"

#include "gui/engineer/links/SetupToolLinks.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/setup/animation/frmAnimateParams.h"
#include "gui/setup/crawltest/frmCrawlTest.h"
#include "gui/setup/crawltest/frmDoCrawlTest.h"

namespace gui
{

namespace
{

// Shows the window, loading it first; a window that is loaded but hidden
// (the single-component test after a run) shows again with its values.
template <class Link, class Window> class ShownWindow final : public Link
{
public:
    bool IsLoaded() const override { return LoadedInstance<Window>() != nullptr; }
    void ShowModeless(Form* owner) override { FormInstance<Window>().ShowModeless(owner); }
    void Close() override
    {
        // A window that is not loaded gives null here, so closing it does nothing.
        if (Window* window = LoadedInstance<Window>())
            window->Unload(UnloadMode::Code);
    }
};

class CrawlTestIcon final : public CrawlTestWindowLink
{
public:
    void SetIcon(const QPixmap& icon) override
    {
        // Reaches the window through FormInstance, as ShowModeless does, and so without the loaded
        // check that Close makes.
        FormInstance<frmDoCrawlTest>().setWindowIcon(icon);
    }
};

class WindChartAnimationDialog final : public WindChartAnimationLink
{
public:
    WindChartAnimation GetParameterData(const std::vector<int>& dataBlock) override
    {
        return frmAnimateParams::GetParameterData(dataBlock);
    }
};

} // namespace

std::vector<SeamInstallation> InstallSetupToolWindows()
{
    // Function statics, so the adapters still exist after this call has returned and the seams are
    // in use.
    static ShownWindow<SavedImageCrawlTestLink, frmCrawlTest> savedImageCrawlTest;
    static ShownWindow<SingleComponentCrawlTestLink, frmDoCrawlTest> singleComponentCrawlTest;
    static CrawlTestIcon crawlTestIcon;
    static WindChartAnimationDialog animation;
    std::vector<SeamInstallation> seams;
    seams.push_back(SeamOf<SavedImageCrawlTestLink>().Install(savedImageCrawlTest));
    seams.push_back(SeamOf<SingleComponentCrawlTestLink>().Install(singleComponentCrawlTest));
    seams.push_back(SeamOf<CrawlTestWindowLink>().Install(crawlTestIcon));
    seams.push_back(SeamOf<WindChartAnimationLink>().Install(animation));
    return seams;
}

} // namespace gui
