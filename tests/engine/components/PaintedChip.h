#pragma once
// A painted two-terminal chip for the chip inspection's tests: a bright
// body on the board grey, the correlation kernel of its length served as
// the current type's, and the type's geometry as the dispatch loads it
// (lengths exchanged at 90 and 270 degrees).

#include "ComponentsFixture.h"

#include "engine/image/legacy/analysis/LineCorrelation.h"
#include "engine/image/links/OlderImageLinks.h"
#include "engine/inspection/legacy/board/ScanContext.h"

#include "platform/sim/scene/PartPainter.h"

#include <array>

struct ChipKernel : OlderImageServices
{
    std::array<int, 4> offsets{};
    std::optional<std::array<int, 4>> CurrentDeviceFilterOffsets() override { return offsets; }
    std::optional<int> CurrentDevicePresenceLimit() override { return 0; }
};

class PaintedChipTest : public ComponentsTest
{
protected:
    PaintedChipTest() : ComponentsTest(200, 200) {}
    void SetUp() override
    {
        ComponentsTest::SetUp();
        installed_ = install_older_image_services(kernel_);
        corr_init();
        read_corr_params_c("c 0 0 0 115 20 1 5 3 100 4");
        read_corr_params_C("C 2 1 50 17 1 18 21 13 13 0 25 1 100");
        scan_context().road.dispatch.geometry = CurTypeGeometry{};
        scan_context().road.component.name = "C7";
    }
    void TearDown() override
    {
        installed_.Uninstall();
        scan_context().road.dispatch.geometry = CurTypeGeometry{};
        scan_context().road.component = CurrentComponent{};
        ComponentsTest::TearDown();
    }

    // A body `length` along its axis and `width` across, centred at (cx,
    // cy), turned by `angle` degrees; the axis runs along y at 0 and 180
    // degrees, along x at 90 and 270.
    void PaintChip(double cx, double cy, int ori, double angle = 0, double length = kLength,
                   double width = kWidth, double grey = 200)
    {
        kyv::sim::PartPainter painter(width_, height_);
        kyv::sim::PaintedRectangle body;
        const bool turned = ori == 90 || ori == 270;
        body.centreX = cx;
        body.centreY = cy;
        body.width = turned ? length : width;
        body.height = turned ? width : length;
        body.angleDegrees = angle;
        body.grey = grey;
        painter.Add(body);
        painter.SetBlur(1).Paint(red_.data(), width_);
    }

    // The geometry of a chip of kLength x kWidth and its search box of
    // kSearch x kSearchAcross, at the orientation.
    void LoadGeometry(int ori, int presenceLimit = 20)
    {
        const bool turned = ori == 90 || ori == 270;
        CurTypeGeometry& g = scan_context().road.dispatch.geometry;
        g.bodyLengthX = turned ? kLength : kWidth;
        g.bodyLengthY = turned ? kWidth : kLength;
        g.searchWidth = turned ? kSearch : kSearchAcross;
        g.searchHeight = turned ? kSearchAcross : kSearch;
        g.presenceLimit = presenceLimit;
        g.camdata[0] = 3;
        // Dark board, bright body, dark again: the dark taps just beyond the
        // body's ends, the bright ones (where the ends are measured across)
        // 7 pixels inside them.
        kernel_.offsets = {-2, 9, static_cast<int>(kLength) - 3, -static_cast<int>(kLength) - 4};
    }

    // The inspection box of the search size centred on (bx, by).
    std::array<int, 4> Box(int bx, int by, int ori) const
    {
        const bool turned = ori == 90 || ori == 270;
        const int hw = (turned ? kSearch : kSearchAcross) / 2;
        const int hh = (turned ? kSearchAcross : kSearch) / 2;
        scan_context().road.component.rowXySize = {200 * hw, 200 * hh};
        return {bx - hw, by - hh, bx + hw, by + hh};
    }

    static constexpr double kLength = 40;
    static constexpr double kWidth = 20;
    static constexpr int kSearch = 70;
    static constexpr int kSearchAcross = 40;

    ChipKernel kernel_;
    LinkInstallation<OlderImageServices> installed_;
};
