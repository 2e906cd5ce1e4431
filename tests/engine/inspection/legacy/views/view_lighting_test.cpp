// The view lighting against a recording frame store: the lightings, buffer
// selections, snaps and waits of a view in the order they happen, the
// records that decide them, and the view list written from the records.

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/links/AcquisitionLink.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/views/ViewLighting.h"
#include "engine/lighting/legacy/LightModes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// The planes are tiny because the tests look at the order of operations and not at pixels.
constexpr int kWidth = 8;
constexpr int kHeight = 4;

using Trace = std::vector<std::string>;

// The frame store's operations as trace entries beside the lightings.
struct RecordingFrameStore final : AcquisitionLink
{
    // The store writes into the test's own trace, so lightings and snaps end up in one sequence.
    // The trace has to outlive the store.
    explicit RecordingFrameStore(Trace& trace) : trace_(trace) {}
    bool FrameStorePresent() const override { return true; }
    unsigned char* ImageBuffer(int) const override { return nullptr; }
    std::optional<int> Operate(FrameStoreOperation operation, int value) override
    {
        switch (operation)
        {
        case FrameStoreOperation::SelectAcquireBuffer:
            trace_.push_back("buffer " + std::to_string(value));
            break;
        case FrameStoreOperation::MultiSnap:
            trace_.push_back("snaps " + std::to_string(value));
            break;
        case FrameStoreOperation::StartSnap:
            trace_.push_back("start");
            break;
        case FrameStoreOperation::WaitSnap:
            trace_.push_back("end");
            break;
        case FrameStoreOperation::UpdateDisplay:
            trace_.push_back("display");
            break;
        // Other operations succeed without a trace entry, so the expected traces hold only the
        // kinds named above.
        default:
            break;
        }
        return 1;
    }
    std::optional<int> LoadImage(const unsigned char*) override
    {
        trace_.push_back("show");
        return 1;
    }
    std::optional<int> CurrentAcquireBuffer() const override { return 0; }

private:
    Trace& trace_;
};

// Makes a lighting hook that adds its name to the trace and returns 0. It keeps the trace by
// reference and the name as a bare pointer, so both must outlive the hook; the callers pass string
// literals.
std::function<int()> Lit(Trace& trace, const char* name)
{
    return [&trace, name]
    {
        trace.push_back(name);
        return 0;
    };
}

RowRecord Row(const char* type, int degrees, const char* name = "r")
{
    // The record starts zeroed and each copy stops one byte short of its field, so even a name
    // that is too long stays terminated.
    RowRecord row{};
    std::strncpy(row.type, type, sizeof row.type - 1);
    std::strncpy(row.name, name, sizeof row.name - 1);
    // The fourth of these values holds the row's rotation in degrees.
    row.values5_8[3] = degrees;
    return row;
}

class ViewLightingTest : public ::testing::Test
{
protected:
    // The order of these three members matters: the store refers to the trace and the installation
    // to the store. Members are destroyed in reverse, so the link is taken out before what it uses
    // goes away.
    Trace trace;
    RecordingFrameStore store{trace};
    LinkInstallation<AcquisitionLink> installed = install_acquisition_link(store);
    std::array<std::array<unsigned char, kWidth * kHeight>, 6> planes{};
    std::vector<ViewRecord> views;
    std::vector<RowRecord> rows;
    ScanContext& context = scan_context();

    // The code under test works on globals, so each test starts from a reset context and light
    // modes. The image pointers are aimed at the fixture's own planes, with the pitches equal to
    // the width so that rows follow each other without padding.
    ViewLightingTest()
    {
        context.Reset();
        reset_light_modes();
        ip_init();
        vram = planes[0].data();
        vram2 = planes[1].data();
        vram3 = planes[2].data();
        vram4 = planes[3].data();
        gram = planes[4].data();
        XS = image_pitch = gram_pitch = kWidth;
        YS = kHeight;
        ViewLightingHooks& h = context.lighting.hooks;
        h.primary = Lit(trace, "primary");
        h.quickPrimary = Lit(trace, "quick primary");
        h.secondary = Lit(trace, "secondary");
        h.quickSecondary = Lit(trace, "quick secondary");
        h.tertiary = Lit(trace, "tertiary");
        h.quickTertiary = Lit(trace, "quick tertiary");
        h.fourth = Lit(trace, "fourth");
        h.quickFourth = Lit(trace, "quick fourth");
        h.pasteMono = Lit(trace, "paste mono");
        // A wait is only recorded, so the tests take no real time and can check its length and
        // place.
        h.sleepMs = [this](int ms) { trace.push_back("wait " + std::to_string(ms)); };
    }
    ~ViewLightingTest() override
    {
        // The globals point into this object's vectors and planes, which are about to be
        // destroyed, so they are cleared here. The image pointers are cleared before ip_release,
        // which then no longer sees the fixture's planes.
        view_table = nullptr;
        row_table = nullptr;
        c_view = c_row = 0;
        vram = vram2 = vram3 = vram4 = gram = nullptr;
        do_colour = 0;
        older_config().uf = 1;
        ip_release();
        reset_light_modes();
        context.Reset();
    }

    // One view a list of rows, in order.
    void Board(const std::vector<std::vector<RowRecord>>& perView)
    {
        views.clear();
        rows.clear();
        for (const auto& viewRows : perView)
        {
            // The last two values are the view's number of rows and the index of its first row.
            // The index is read before the rows are added: views of 2 and 1 rows give 2 from 0 and
            // 1 from 2.
            views.push_back(
                {0, 0, -1, static_cast<int>(viewRows.size()), static_cast<int>(rows.size())});
            rows.insert(rows.end(), viewRows.begin(), viewRows.end());
        }
        // The tables are pointed at the vectors only when these are complete, since a growing
        // vector may move its contents. A further call to Board sets them anew.
        view_table = views.data();
        row_table = rows.data();
        c_view = static_cast<int>(views.size());
        c_row = static_cast<int>(rows.size());
    }

    // A light-type-2 machine in the given application.
    static void Machine(int application)
    {
        lighting_type = 2;
        set_current_application(application);
    }
};

TEST_F(ViewLightingTest, AMixedViewTakesItsImagesFourthFirstAndPrimaryLast)
{
    Machine(kApplicationPaste);
    Board({{Row("pad_0603", 0), Row("chip", 0)}});
    older_config().uf = 3;
    context.scan.multiSnap = 2;
    EXPECT_EQ(set_all_views_lighting_requirements(), 1);
    // The requirements are worked out once for all views; restoring a view's record is what puts
    // them into force before its lights are fired.
    restore_view_lighting_record(0);
    EXPECT_EQ(get_view_image_mode(), 1 + 2);

    // Drops anything recorded while preparing, so the trace holds only this view's images.
    trace.clear();
    fire_view_lights_and_acquire_images(0);
    // Monochrome: the fifth image is never taken.
    const Trace monochrome = {"fourth",        "buffer 1", "snaps 2",  "quick tertiary", // fourth
                              "tertiary",      "buffer 1", "snaps 2",  "secondary",      // third
                              "secondary",     "buffer 2", "buffer 2", "snaps 2",
                              "quick primary",                                  // second
                              "primary",       "buffer 0", "snaps 2",  "show"}; // primary
    // The next lighting is already fired, by its quick form, as soon as an image's snaps are done;
    // its full form then opens the next image. Each "snaps 2" comes from the multiSnap set above.
    EXPECT_EQ(trace, monochrome);

    // The secondary application is ended before the requirements are worked out again, so that the
    // second half starts from the machine's own settings.
    clear_secondary_application();
    do_colour = 1;
    set_all_views_lighting_requirements();
    restore_view_lighting_record(0);
    trace.clear();
    fire_view_lights_and_acquire_images(1);
    // With colour on, the paste image comes first as the fifth, and the fourth and third go to
    // buffer 3 where the monochrome view used buffer 1.
    const Trace colour = {"paste mono",     "buffer 3", "snaps 2",  "quick fourth",   // fifth
                          "fourth",         "buffer 3", "snaps 2",  "quick tertiary", // fourth
                          "tertiary",       "buffer 3", "snaps 2",  "secondary",      // third
                          "secondary",      "buffer 2", "buffer 2", "snaps 2",
                          "quick primary",                         // second
                          "primary",        "buffer 0", "snaps 2", // primary
                          "quick tertiary", "display"};            // the next view's first lighting
    EXPECT_EQ(trace, colour);
}

TEST_F(ViewLightingTest, AMixedViewWithoutRoomForItsExtraImagesIsTakenWithoutThem)
{
    Machine(kApplicationPaste);
    Board({{Row("pa_0603", 0), Row("chip", 0)}});
    older_config().uf = 3;
    // With no fourth plane given, one would have to be made, and 16384 x 16384 pixels, over 268
    // million, rules that out. Both are set before the requirements are worked out, because that
    // is when the images are decided.
    vram4 = nullptr;
    XS = YS = 1 << 14; // beyond any camera's frame: no plane is made for it
    set_all_views_lighting_requirements();
    restore_view_lighting_record(0);
    // The view still counts as mixed and keeps its second and third images; only the two that need
    // the extra plane are dropped.
    EXPECT_EQ(context.lighting.mixedView, 1);
    EXPECT_EQ(context.lighting.needsSaveSecondImage, 1);
    EXPECT_EQ(context.lighting.needsSaveThirdImage, 1);
    EXPECT_EQ(context.lighting.needsSaveFourthImage, 0);
    EXPECT_EQ(context.lighting.needsSaveFifthImage, 0);
    EXPECT_EQ(vram4, nullptr);
    clear_secondary_application();
}

TEST_F(ViewLightingTest, AsynchronousSnapsWaitBetweenStartAndLightingSynchronousOnesDoNot)
{
    Machine(kApplicationPaste);
    Board({{Row("chip", 0)}});
    set_all_views_lighting_requirements();
    restore_view_lighting_record(0);

    trace.clear();
    fire_view_lights_and_acquire_images(0);
    // Looks for entries that begin with "wait"; with the settings left by the reset there must be
    // none.
    for (const std::string& entry : trace)
        EXPECT_EQ(entry.rfind("wait", 0), std::string::npos) << entry;

    context.scan.asynchAcquire = 5;
    trace.clear();
    fire_view_lights_and_acquire_images(0);
    // The quick lighting for the next image is fired between the start and the end of the running
    // snap, with a wait on each side. The primary image is the last, so it has no lighting to fire
    // and only one wait before the end.
    const Trace asynchronous = {"secondary",     "buffer 2", "buffer 2", "start",   "wait 20",
                                "quick primary", "wait 5",   "end",      "primary", "buffer 0",
                                "start",         "wait 5",   "end",      "show"};
    EXPECT_EQ(trace, asynchronous);
}

TEST_F(ViewLightingTest, APasteOnlyViewSwitchesToThePasteLightingAndBackAfterTheView)
{
    Machine(kApplicationGeneral);
    do_colour = 1;
    older_config().uf = 1;
    Board({{Row("pa_0603", 0), Row("pa_0805", 90)}, {Row("chip", 0)}});
    EXPECT_EQ(set_all_views_lighting_requirements(), 1);
    // Working out the requirements may try the paste lighting for a view, but it has to leave the
    // application and the colour setting as they were.
    EXPECT_EQ(get_current_application(), kApplicationGeneral);
    EXPECT_EQ(do_colour, 1);

    // The first view has only paste rows, so its record switches to the paste application and
    // turns colour off, although the machine is a general one and the next view has a chip.
    restore_view_lighting_record(0);
    EXPECT_EQ(get_current_application(), kApplicationPaste);
    EXPECT_EQ(do_colour, 0);
    trace.clear();
    fire_view_lights_and_acquire_images(0);
    const Trace secondAndPrimary = {"secondary", "buffer 2", "buffer 2", "snaps 3", "quick primary",
                                    "primary",   "buffer 0", "snaps 3",  "show"};
    EXPECT_EQ(trace, secondAndPrimary);
    // Without this call the paste settings would stay in force for whatever comes after the view;
    // it brings back both the application and colour.
    clear_secondary_application();
    EXPECT_EQ(get_current_application(), kApplicationGeneral);
    EXPECT_EQ(do_colour, 1);

    // Colour on and no fourth image: the view keeps its lighting and takes
    // the second and third images.
    older_config().uf = 0;
    // The records depend on the setting just changed, so they have to be worked out again before
    // the view is restored.
    set_all_views_lighting_requirements();
    restore_view_lighting_record(0);
    EXPECT_EQ(get_current_application(), kApplicationGeneral);
    EXPECT_EQ(context.lighting.needsSaveSecondImage, 1);
    EXPECT_EQ(context.lighting.needsSaveThirdImage, 1);
    clear_secondary_application();
}

TEST_F(ViewLightingTest, RowsTurnedOffARightAngleAreCachedForRotation)
{
    struct Case
    {
        int degrees;
        int cached;
    };
    // What counts is the distance to the nearest right angle: 93 is 3 degrees off and 185 is 5,
    // both still accepted, while 96 is 6 off and gets cached.
    for (const Case& c : {Case{0, 0}, Case{90, 0}, Case{180, 0}, Case{270, 0}, Case{93, 0},
                          Case{185, 0}, Case{45, 1}, Case{135, 1}, Case{96, 1}, Case{-45, 1}})
    {
        Machine(kApplicationPaste);
        Board({{Row("chip", c.degrees), Row("chip", c.degrees)}});
        set_all_views_lighting_requirements();
        restore_view_lighting_record(0);
        // The view has two equal rows and the field counts the rows to be cached, so it is 2 or 0.
        EXPECT_EQ(context.lighting.needsCaching, 2 * c.cached) << c.degrees;
        // Ends the view's settings so that the next case does not begin with those of this one.
        clear_secondary_application();
    }
}

TEST_F(ViewLightingTest, TheViewListIsWrittenFromTheRecords)
{
    Machine(kApplicationPaste);
    std::strcpy(view_file_name, "golden.vew");
    Board({{Row("pa_0603", 0), Row("chip", 45), Row("nodummy", 0)},
           {Row("pa_0603", 0)},
           {Row("chip", 0)}});
    older_config().uf = 1;
    set_all_views_lighting_requirements();

    const std::time_t when = 1700000000;
    std::ifstream file(VIEW_LIGHTING_GOLDEN_DIR "/view_list.rlt");
    // Stops here if the file cannot be read; on an empty text the marker would not be found and
    // the replace below would throw.
    ASSERT_TRUE(file);
    std::stringstream golden;
    golden << file.rdbuf();
    std::string expected = golden.str();
    const std::string stamp = "@WHEN@";
    // The stored text has a marker where the time belongs. It is filled in by the same function
    // that formats the time, so the comparison does not depend on how a date is written.
    expected.replace(expected.find(stamp), stamp.size(), format_date_time(when));
    EXPECT_EQ(view_list_text(when), expected);
    // Writing does not create missing folders; a path that cannot be opened gives -1.
    EXPECT_EQ(write_view_list("no/such/folder/x.rlt"), -1);
}

} // namespace
