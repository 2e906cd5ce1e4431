// The 'j' location search: the smoothing from the lead length made odd, and
// the offset along the search direction following a painted edge.

#include "ComponentsFixture.h"

#include "engine/components/entries/LocationSearchEntry.h"
#include "engine/image/legacy/analysis/LineCorrelation.h"
#include "engine/image/links/OlderImageLinks.h"
#include "engine/inspection/legacy/board/ScanContext.h"

#include <array>

namespace
{

// Searches a synthetic image, dark above one row and bright from it on, with fixed device settings
// supplied through the installed kernel_. The fixture installs that service, initialises the
// correlation and then loads its two parameter lines. The test runs the same box over two edge
// positions and compares the offsets with each other.
struct EdgeKernel : OlderImageServices
{
    std::optional<std::array<int, 4>> CurrentDeviceFilterOffsets() override
    {
        return std::array<int, 4>{-1, -2, 3, 4};
    }
    std::optional<int> CurrentDevicePresenceLimit() override { return 0; }
};

class LocationSearch : public ComponentsTest
{
protected:
    void SetUp() override
    {
        ComponentsTest::SetUp();
        installed_ = install_older_image_services(kernel_);
        corr_init();
        read_corr_params_c("c 0 0 0 115 20 1 5 3 100 4");
        read_corr_params_C("C 2 1 50 17 1 18 21 13 13 0 25 1 100");
    }
    void TearDown() override
    {
        // Uninstalled while kernel_ is still alive and before the base fixture takes its own state
        // down.
        installed_.Uninstall();
        scan_context().road.dispatch.geometry = CurTypeGeometry{};
        ComponentsTest::TearDown();
    }
    // Dark above row `edge`, bright from it on.
    void PaintEdge(int edge)
    {
        Fill(red_, width_, [edge](int, int y) { return y < edge ? 30 : 210; });
    }
    EdgeKernel kernel_;
    LinkInstallation<OlderImageServices> installed_;
};

TEST_F(LocationSearch, OffsetFollowsThePaintedEdge)
{
    CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    g.leads = {6, 4, 0, 0, 0};
    AlgResults r{};
    // Filled with 77 so that the zeros expected below must have been written by the search.
    r.fill(77);
    PaintEdge(40);
    EXPECT_EQ(search_location_entry(60, 10, 70, 80, 0, 0, r), 1);
    int c10[10] = {}, capitalC[13] = {};
    get_corr_params(c10, capitalC);
    EXPECT_EQ(capitalC[1], 5) << "lead length y 4 made odd";
    // g refers to the live geometry, so the 6 made odd has been written back there.
    EXPECT_EQ(g.leads[0], 7);
    EXPECT_GT(r[kResultPresence], 0);
    EXPECT_EQ(r[kResultEndOffset1], 0);
    EXPECT_EQ(r[kResultEndOffset2], 0);
    EXPECT_EQ(r[kResultSkew], 0);
    const int at40 = r[kResultAcrossOffset];

    PaintEdge(48);
    search_location_entry(60, 10, 70, 80, 0, 0, r);
    // Eight rows down give -800: hundredths of a pixel, negative for a downward move.
    EXPECT_NEAR(r[kResultAcrossOffset] - at40, -800, 60);
}

} // namespace
