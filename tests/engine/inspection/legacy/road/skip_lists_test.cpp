// The skip file, lead skip lists, per-component error masks and the
// saved-image list.

#include "RoadFixture.h"

#include "engine/inspection/legacy/views/SkipLists.h"

// Tests the lists that exempt components or leads from inspection, the per-component error masks
// and the list of images to save. The lists live in one shared state, which is emptied before each
// test so that entries and counters cannot carry over. The view file name set there decides which
// skip file under cad/ is loaded and written. Text lines are parsed into that state, queried by
// component name and written back.
class SkipLists : public RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        skip_lists() = SkipListsState{};
        set_view_file_name("board1.vew");
    }
};

TEST_F(SkipLists, TheSkipFileRoundTrips)
{
    Write("cad/board1.skip", "s 1:r1 1:r1 1000 2000 c1 0 pn1 mc-1\nl 1:u1 ..x..x\nc 1:r2 5\n"
                             "x ignored\nc 1:r2 9\n");
    EXPECT_EQ(load_skip_file(), 1);
    EXPECT_EQ(find_skip_entry("1:r1"), 0);
    // Names must match whole: the prefix of a stored name finds nothing.
    EXPECT_EQ(find_skip_entry("1:r"), -1);
    EXPECT_EQ(get_skip_entry_name(0), "1:r1");
    EXPECT_EQ(get_comp_error_mask("1:r2"), 9); // the last mask given
    std::string leads;
    EXPECT_EQ(get_lead_skip_list("1:u1", leads, 6), 0);
    EXPECT_EQ(leads, "..x..x");
    // An unknown component still gets a filled string, one '@' for each of the 4 leads asked for.
    EXPECT_EQ(get_lead_skip_list("1:u2", leads, 4), -1);
    EXPECT_EQ(leads, "@@@@");
    EXPECT_EQ(write_skip_file(), 1);
    const std::string written = Read("cad/board1.skip");
    // The unknown x line is gone, and the two masks of 1:r2 have become one line with the later
    // value.
    EXPECT_EQ(written, "s 1:r1 1:r1 1000 2000 c1 0 pn1 mc-1\nl 1:u1 ..x..x\nc 1:r2 9\n");
    // Masks of earlier boards stay across loads; skips and lists do not.
    Write("cad/board1.skip", "s 1:r7 x\n");
    EXPECT_EQ(load_skip_file(), 1);
    EXPECT_EQ(get_comp_error_mask("1:r2"), 9);
    EXPECT_EQ(find_lead_skip_list("1:u1"), -1);
}

TEST_F(SkipLists, LongLinesAreCutAndExtraEntriesDropped)
{
    std::string text = "s " + std::string(130, 'a') + "\n";
    for (int i = 0; i < kMaxSkipEntries + 5; ++i)
        text += "s 1:r" + std::to_string(i) + " x\n";
    text += "s last-without-newline";
    EXPECT_EQ(read_skip_text(text), kMaxSkipEntries);
    EXPECT_EQ(skip_lists().skips[0].size(), static_cast<std::size_t>(kSkipEntryChars - 1));
    // The long entry takes index 0, so 1:r498 lands at 499, the last slot, and 1:r499 no longer
    // fits.
    EXPECT_EQ(find_skip_entry("1:r498"), 499);
    EXPECT_EQ(find_skip_entry("1:r499"), -1);
    // Reading replaces the full list from before, so the count starts again and reaches 2.
    EXPECT_EQ(read_skip_text("s 1:r1 x\ns unended"), 2);
    EXPECT_EQ(skip_lists().skips[1], ""); // counted, holds nothing
    // A name already in the list is refused with -1.
    EXPECT_EQ(add_skip_point("1:r1", "x"), -1);
    EXPECT_EQ(add_skip_point("1:r5", "1:r5 c1"), 1);
}

TEST_F(SkipLists, LeadListsReuseTheirNameAndStopAtTheStore)
{
    EXPECT_EQ(add_lead_skip_list("1:u1", "..x", 0, 1), 0);
    EXPECT_EQ(add_lead_skip_list("1:u1", "xx.", 0, 1), 0); // duplication warned
    std::string leads;
    get_lead_skip_list("1:u1", leads, 3);
    EXPECT_EQ(leads, "xx.");
    // With the store position already at its limit, even a one-character list is refused with -2.
    EXPECT_EQ(add_lead_skip_list("1:u2", "x", kLeadSkipStoreChars, 1), -2);
    EXPECT_NE(Read("log/skip_list_errors.log").find("Duplication"), std::string::npos);
}

TEST_F(SkipLists, ErrorMasksClearTheirResultWords)
{
    AlgResults r{};
    // A nonzero fill tells cleared words from untouched ones, which must still hold 3.
    r.fill(3);
    clear_results_by_mask(0x1 | 0x2 | 0x20 | 0x10, r);
    EXPECT_EQ(r[9], 0);
    EXPECT_EQ(r[18], 0);
    EXPECT_EQ(r[15], 0);
    EXPECT_EQ(r[17], 3);
    EXPECT_EQ(r[11], 3);
    for (int i = 0; i < kMaxCompErrorMasks; ++i)
        add_comp_error_mask("m" + std::to_string(i), 1);
    // The table is full, so the extra mask is not stored and its name reads back as 0.
    EXPECT_EQ(add_comp_error_mask("one-more", 1), kMaxCompErrorMasks);
    EXPECT_EQ(get_comp_error_mask("one-more"), 0);
}

TEST_F(SkipLists, SavedImagesAreDueUpToTheirLimit)
{
    EXPECT_EQ(service_list_path("board1.vew"), "cad/board1.svc");
    // Characters not allowed in file names become '-', while a name with a directory part gives an
    // empty path.
    EXPECT_EQ(service_list_path("a:b*c?.vew"), "cad/a-b-c-.svc");
    EXPECT_EQ(service_list_path("../board1.vew"), "");
    EXPECT_EQ(service_list_path("sub/board1.vew"), "");
    Write("cad/board1.svc", "s 1:r1 2 1\ns 1:r2\n");
    EXPECT_EQ(service_image_due("1:r1", "board1.vew", 4), 1);
    EXPECT_EQ(service_image_due("1:r1", "board1.vew", 5), 1);
    // The entry's limit is 2: the first two calls used it up, so the third is not due.
    EXPECT_EQ(service_image_due("1:r1", "board1.vew", 6), 0);
    // An entry without numbers is still due on its first request.
    EXPECT_EQ(service_image_due("1:r2", "board1.vew", 6), 1);
    EXPECT_EQ(service_image_due("1:r9", "board1.vew", 6), 0);
    // Another board reads its own list with its own counters.
    Write("cad/board2.svc", "s 1:r1 1 1\n");
    EXPECT_EQ(service_image_due("1:r2", "board2.vew", 7), 0);
    EXPECT_EQ(service_image_due("1:r1", "board2.vew", 7), 1);
    EXPECT_EQ(service_image_due("1:r1", "board2.vew", 8), 0);
    // Restarted: the counters begin again.
    reset_svc_position();
    EXPECT_EQ(service_image_due("1:r1", "board2.vew", 9), 1);
    // The name yields no list path, so no image is due.
    EXPECT_EQ(service_image_due("1:r1", "../x.vew", 1), 0);
}
