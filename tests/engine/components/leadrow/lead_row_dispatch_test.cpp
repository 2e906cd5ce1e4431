// The lead-row measurement as the lead-row judge runs it: results copied out
// in hundredths of a pixel, and a learned pitch stored in the device type
// through the component type library.

#include "ComponentsFixture.h"
#include "PaintedLeadRow.h"

#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/components/leadrow/measurement/LeadRowDispatch.h"
#include "engine/paste/calibration/Scales.h"

#include <fstream>
#include <vector>

namespace
{

// The paste scales are shared, so they are saved and restored round each test. The x and y scales
// differ on purpose: a pitch converted with the wrong axis would miss its expected value.
class LeadRowDispatch : public ComponentsTest
{
protected:
    void SetUp() override
    {
        ComponentsTest::SetUp();
        savedX_ = older_paste_scales().XScale();
        savedY_ = older_paste_scales().YScale();
        older_paste_scales().SetXScale({20, 1}); // 20 microns a pixel
        older_paste_scales().SetYScale({25, 1});
    }
    void TearDown() override
    {
        older_paste_scales().SetXScale(savedX_);
        older_paste_scales().SetYScale(savedY_);
        ComponentsTest::TearDown();
    }

    void LoadLibrary(const std::string& text)
    {
        std::ofstream("data/dizovid.dat", std::ios::binary) << text;
        // The current library is dropped first so that the types come from the text just written.
        // A failed ASSERT below ends only this helper, and the calling test runs on.
        forget_current_database();
        ASSERT_EQ(load_library_file("data/dizovid.dat"), 1);
    }

    const DeviceTypeRecord& Type(const char* name)
    {
        const int index = find_type_index_exact(name);
        EXPECT_GE(index, 0) << name;
        // An unknown name has already failed the test above. Entry 0 is returned then, only to
        // keep the index inside the table.
        return dev_types[index < 0 ? 0 : index];
    }

    ScalePair savedX_, savedY_;
};

std::string SoicType(const char* name, int pitchMicrons, int learn)
{
    // The tests read two of these fields back: the pitch, fifth on the LEADS line, as params[15],
    // and the learn request, last on the ALocation_p line, as params[125].
    return std::string("DEVICE ") + name +
           "\nSEARCH 100 200\nBODY 1 2 3 4 5 6\nTHRESH 10 20 30 40 50 60 70 80 90 95 11 12\n"
           "LEADS 100 200 300 400 " +
           std::to_string(pitchMicrons) + " 0\nALocation_p 0 0 " + std::to_string(learn) + "\n\n";
}

TEST_F(LeadRowDispatch, ALearnRequestStoresTheMeasuredPitchInMicrons)
{
    for (const int orientation : {0, 2})
    {
        // True pitch 13.44 pixels, 12 % above the type's 12.0 (240 microns
        // at 20 microns a pixel along x, 300 at 25 along y).
        const LeadRowCase c{orientation, 20, 13.44, 0.4, 0.3, 3, 3};
        PaintedLeadRow row(c);
        const bool vertical = row.VerticalRow() != 0;
        // Both pitches mean 12 pixels, 300 / 25 for a vertical row and 240 / 20 for a horizontal
        // one, so the two passes start from the same error.
        LoadLibrary(SoicType("s0812", vertical ? 300 : 240, 1) + SoicType("n0000", 0, 0));
        const std::vector<int>& box = row.Box();
        // The points are stored from index 1, so 20 leads need 21 places.
        std::vector<int> xs(21, -1), ys(21, -1);
        int strength = -1;
        // The name is passed with a capital S while the library spells it in lower case, and the
        // learned pitch must still reach that type.
        EXPECT_EQ(run_lead_row_measurement("S0812", box[0], box[1], box[2], box[3], 0, 1,
                                           row.SideFlag(), row.VerticalRow(), row.Width(),
                                           row.Height(), row.Pixels(), row.Pixels(),
                                           row.LeadWidth(), PaintedLeadRow::kLeadLength, 120, 20, 0,
                                           0, 0, 1, xs.data(), ys.data(), &strength),
                  0);
        const DeviceTypeRecord& type = Type("s0812");
        const double micronsPerPixel = vertical ? 25 : 20;
        // The stored pitch must lie within 1 % of 268.8 microns for a horizontal row (13.44 * 20)
        // or 336 for a vertical one (13.44 * 25).
        EXPECT_NEAR(type.params[15], 13.44 * micronsPerPixel, 0.01 * 13.44 * micronsPerPixel)
            << orientation;
        EXPECT_EQ(type.params[125], 0); // the request cleared
        EXPECT_EQ(strength, 0);
        // Every lead's bottom point, from the box centre along the row.
        const int centre = vertical ? (box[1] + box[3]) / 2 : (box[0] + box[2]) / 2;
        // The results are in hundredths of a pixel from the box centre, so they are divided by 100
        // and shifted to image coordinates. Result i belongs to painted lead i - 1, which counts
        // from 0.
        for (int i = 1; i <= 20; ++i)
            EXPECT_NEAR((vertical ? ys : xs)[static_cast<std::size_t>(i)] / 100.0 + centre,
                        row.LeadCentre(i - 1), 0.5)
                << i;
    }
}

TEST_F(LeadRowDispatch, WithoutALearnRequestTheTypeStaysAsItWas)
{
    const LeadRowCase c{1, 6, 12.0, 0.2, 0.2, 2, 0};
    PaintedLeadRow row(c);
    LoadLibrary(SoicType("s0812", 240, 0) + SoicType("n0000", 0, 0));
    const std::vector<int>& box = row.Box();
    std::vector<int> xs(7), ys(7);
    // The last argument, the strength, may be null when the caller does not need it.
    run_lead_row_measurement("s0812", box[0], box[1], box[2], box[3], 0, 1, row.SideFlag(),
                             row.VerticalRow(), row.Width(), row.Height(), row.Pixels(),
                             row.Pixels(), row.LeadWidth(), PaintedLeadRow::kLeadLength, 120, 6, 0,
                             0, 0, 0, xs.data(), ys.data(), nullptr);
    EXPECT_EQ(Type("s0812").params[15], 240);
    // A learn request whose pitch cannot be measured (too few leads for
    // learning) leaves the type and its request alone.
    LoadLibrary(SoicType("s0812", 240, 1) + SoicType("n0000", 0, 0));
    // The painted row is the same, but the call names 3 leads instead of 6 and asks for learning.
    run_lead_row_measurement("s0812", box[0], box[1], box[2], box[3], 0, 1, row.SideFlag(),
                             row.VerticalRow(), row.Width(), row.Height(), row.Pixels(),
                             row.Pixels(), row.LeadWidth(), PaintedLeadRow::kLeadLength, 120, 3, 0,
                             0, 0, 1, xs.data(), ys.data(), nullptr);
    EXPECT_EQ(Type("s0812").params[15], 240);
    // The request is cleared only by a successful learn, so it is still pending here.
    EXPECT_EQ(Type("s0812").params[125], 1);
}

TEST_F(LeadRowDispatch, TheSoicPitchStartsAtOneHundred)
{
    EXPECT_EQ(get_soic_pitch(), 100);
}

} // namespace
