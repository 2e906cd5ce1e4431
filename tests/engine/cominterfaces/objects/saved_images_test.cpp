// The saved-image methods of the inspect interface and the image-saving
// object through the engine object: the screen of a missing image, the
// flags around a load, the preview copy, the image directory, the crawl
// test's steps, and the names the image-saving object takes and gives.

#include "support/engine/InProcessEngine.h"
#include "support/images/GoldenImage.h"
#include "support/images/ProjectFont.h"

#include "engine/board/legacy/library/InFilesFlag.h"
#include "engine/cominterfaces/aof/CurrentDevice.h"
#include "engine/cominterfaces/images/CIImages.h"
#include "engine/cominterfaces/inspect/SavedImageInspection.h"
#include "engine/cominterfaces/inspect/SavedImagePreview.h"
#include "engine/cominterfaces/links/SavedImageToolsLink.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/image/display/DirectDisplay.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/files/MappedPgm.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/links/InspectorLinks.h"
#include "platform/com/Conversions.h"
#include "platform/paths/Paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using kyv::com::Bstr;

// Drives the saved-image calls through the engine object while the loaders, the crawl tools and
// the inspection unit are replaced by small recorders, so a test sees which files are handed on
// and which flags are up at that moment. Image files are written below Zqx(), the native folder
// behind the client's c:\zqx paths. Drawings go to a display owned by the test and are compared
// with golden images. The loaders are shared state that the fixture resets after each test, while
// the display object puts the earlier display back itself.
constexpr int kWidth = 768;
constexpr int kHeight = 576;

std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The older drawing calls on a display of the test's own, with the project
// font, for the length of a test.
class DisplayOfTheTest
{
public:
    // The earlier display is remembered in the initialiser, before set_frame_display below
    // replaces it.
    explicit DisplayOfTheTest(const fs::path& data) : previous_(get_frame_display())
    {
        fs::create_directories(data);
        // A test may build two of these over the same folder, and without overwrite_existing the
        // second copy would throw because the font is already there.
        fs::copy_file(kyv::testing::ProjectFontFile(), data / "vile.fnt",
                      fs::copy_options::overwrite_existing);
        // A font an earlier drawing found missing is looked for again.
        reset_screen_text();
        set_font_file("c:\\zqx\\data\\vile.fnt");
        // The whole surface starts at grey 7, the value Untouched() compares with to tell that
        // nothing was drawn.
        pixels_.assign(static_cast<std::size_t>(kWidth) * kHeight, 7);
        display_ = std::make_unique<CDirectDisplay>(kWidth, kHeight, kWidth, kHeight, 0,
                                                    pixels_.data(), 0);
        set_frame_display(display_.get());
        display_attach(0, 0, 0, 0);
    }
    // Runs before the members are destroyed, so the frame display is switched back while this one
    // still exists. When two are nested, the inner one puts the outer one back.
    ~DisplayOfTheTest()
    {
        reset_screen_text();
        set_frame_display(previous_);
        display_attach(0, 0, 0, 0);
    }

    // The drawing equals the golden image `name` ("golden/<name>.pgm.gz");
    // a differing drawing is written to the test's temporary folder.
    ::testing::AssertionResult MatchesGolden(const std::string& name) const
    {
        return kyv::testing::MatchesGoldenImage(pixels_, kWidth, kHeight, SAVED_IMAGES_GOLDEN_DIR,
                                                name);
    }
    bool Untouched() const
    {
        return std::all_of(pixels_.begin(), pixels_.end(), [](unsigned char p) { return p == 7; });
    }

private:
    CBaseDisplay* previous_;
    // Declared before display_, which is given a pointer to this buffer; members go in reverse
    // order, so the display is destroyed first.
    std::vector<unsigned char> pixels_;
    std::unique_ptr<CDirectDisplay> display_;
};

// What the crawl test asks of the older tools, counted.
struct CountedCrawl : SavedImageToolsLink
{
    void RecordCrawlSample(int index) override
    {
        samples.push_back(index);
        // Once one sample finds the flag down the result stays false, so a single check after the
        // run covers all the samples.
        inFilesDuringSamples = inFilesDuringSamples && get_in_files() == 1;
    }
    void PlotCrawlResults() override { ++plots; }
    std::vector<int> samples;
    bool inFilesDuringSamples = true;
    int plots = 0;
    // Declared last, so the counters have their starting values before this object is handed over
    // as the link.
    LinkInstallation<SavedImageToolsLink> installed = install_saved_image_tools_link(*this);
};

// An inspection unit that counts as active.
struct ActiveUnit : InspectionUnitLink
{
    bool IsInspectionUnitActive() const override { return true; }
    LinkInstallation<InspectionUnitLink> installed = install_inspection_unit_link(*this);
};

class SavedImages : public ::testing::Test
{
protected:
    SavedImages() { TheControl()->SystemState().SetState(kStateWaitingForBoard, 0); }
    // The tests store lambdas that capture their own locals by reference; left installed, they
    // would refer to variables that are gone.
    ~SavedImages() override { reset_saved_image_loaders(); }

    static fs::path Zqx() { return kyv::paths::DrivesRoot() / "c" / "zqx"; }

    // A saved component image whose header carries `comment`.
    static void WriteSavedImage(const fs::path& file, const std::string& comment,
                                unsigned char grey = 100)
    {
        fs::create_directories(file.parent_path());
        const std::vector<unsigned char> pixels(40 * 30, grey);
        // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper, not
        // the test that called it.
        ASSERT_TRUE(write_pgm_file(file.string(), pixels.data(), 40, 30, comment));
    }
    // Builds the fixed component fields for R1; the tail lets a test add the "QM72" words that the
    // preview depends on, or leave them out.
    static std::string SavedHeader(const std::string& tail)
    {
        return "R1 c0603 10 10 30 20 0 100 100 100 100 999 -999 0 ! x ^ 1 2 3" + tail;
    }

    kyv::testing::InProcessEngine engine_;
};

TEST_F(SavedImages, AMissingImageShowsHowToReinspect)
{
    DisplayOfTheTest display(Zqx() / "data");
    VARIANT_BOOL success = 0;
    // A missing file is no COM error: the call returns S_OK, and the outcome is in success and on
    // the screen.
    EXPECT_EQ(
        engine_.Object().InspectImage(Bstr("c:\\zqx\\img\\Raw\\gone.pgm"), Bstr("R1"), 0, &success),
        S_OK);
    EXPECT_EQ(success, 0);
    EXPECT_TRUE(display.MatchesGolden("missing_image_r1"));
    EXPECT_EQ(current_device_name(), "R1");

    // The older name field holds 51 characters: a longer name changes nothing.
    DisplayOfTheTest untouched(Zqx() / "data");
    // 52 characters is one more than fits. The null success pointer shows that the result is
    // optional here too.
    EXPECT_EQ(engine_.Object().InspectImage(Bstr("c:\\zqx\\img\\Raw\\gone.pgm"),
                                            Bstr(std::string(52, 'R')), 0, nullptr),
              S_OK);
    EXPECT_TRUE(untouched.Untouched());
    // Still the name from the first call, so the long name was neither stored nor cut to length.
    EXPECT_EQ(current_device_name(), "R1");
}

TEST_F(SavedImages, AMissingDirectoryShowsTheInstructions)
{
    DisplayOfTheTest display(Zqx() / "data");
    VARIANT_BOOL success = 0;
    EXPECT_EQ(engine_.Object().InspectImages(Bstr("c:\\zqx\\img\\nowhere"), &success), S_OK);
    EXPECT_EQ(success, 0);
    EXPECT_TRUE(display.MatchesGolden("missing_directory"));
}

TEST_F(SavedImages, TheFlagsHoldOnlyDuringTheLoad)
{
    const fs::path file = Zqx() / "img" / "Raw" / "E_R1.pgm";
    WriteSavedImage(file, SavedHeader(" QM72 40 2"));
    struct Seen
    {
        int inFiles;
        bool inspecting;
    };
    std::vector<Seen> seen;
    const ActiveUnit unit;
    // Stands where the real load would run and notes both flags at that moment. Returning 0 counts
    // as a good load, which is why success becomes VARIANT_TRUE below.
    saved_image_loaders().one = [&](const std::string&)
    {
        seen.push_back({get_in_files(), stored_images_link().InspectingImageFiles()});
        return 0;
    };
    // The two passes differ only in the in-files flag: it is 1 during the load for a modified
    // image and 0 otherwise, while the inspecting flag is up in both.
    for (const bool modified : {true, false})
    {
        SCOPED_TRACE(modified);
        seen.clear();
        VARIANT_BOOL success = 0;
        EXPECT_EQ(engine_.Object().InspectImage(Bstr("c:\\zqx\\img\\Raw\\E_R1.pgm"), Bstr("R1"),
                                                modified ? VARIANT_TRUE : VARIANT_FALSE, &success),
                  S_OK);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].inFiles, modified ? 1 : 0);
        EXPECT_TRUE(seen[0].inspecting);
        EXPECT_EQ(success, VARIANT_TRUE);
        // Both flags must be down again once the call returns, or later work would still count as
        // working from files.
        EXPECT_EQ(get_in_files(), 0);
        EXPECT_FALSE(stored_images_link().InspectingImageFiles());
    }
}

TEST_F(SavedImages, ADirectoryIsGatheredAndInspectedAsOneBatch)
{
    const fs::path folder = Zqx() / "img" / "batch";
    // Written in the order b, a, while the expected list is a, b, so the order of creation does
    // not decide the order of inspection.
    WriteSavedImage(folder / "b.pgm", SavedHeader(""));
    WriteSavedImage(folder / "a.pgm", SavedHeader(""));
    // Must not turn up in the gathered list, which holds only the two .pgm files.
    std::ofstream(folder / "notes.txt") << "x";
    std::vector<std::string> gathered;
    // Starts at a value that is neither 0 nor 1, so the check below also shows that the batch
    // loader ran.
    int inFiles = -1;
    const ActiveUnit unit;
    saved_image_loaders().batch = [&](const std::string& path)
    {
        gathered.push_back(path);
        inFiles = get_in_files();
        return 0;
    };
    saved_image_loaders().listed = [] { return 0; };
    // Starts as true, so the 0 expected at the end has to be written by the call.
    VARIANT_BOOL success = VARIANT_TRUE;
    EXPECT_EQ(engine_.Object().InspectImages(Bstr("c:\\zqx\\img\\batch"), &success), S_OK);
    // The loader gets the client's style of path, drive letter and backslashes included, not the
    // native one the files were written under.
    EXPECT_EQ(gathered, (std::vector<std::string>{"c:\\zqx\\img\\batch\\a.pgm",
                                                  "c:\\zqx\\img\\batch\\b.pgm"}));
    EXPECT_EQ(inFiles, 1);
    EXPECT_EQ(get_in_files(), 0);
    // The board lacks a component the images name.
    EXPECT_EQ(success, 0);
}

TEST_F(SavedImages, ASavedImageGivesAPreviewAndOthersNone)
{
    // The load itself fails, so success stays 0, yet the preview must still be made: it does not
    // hang on the inspection result.
    saved_image_loaders().one = [](const std::string&) { return -1; };
    // A client path with blanks, quotes and a ';' is a name, never a command.
    const std::string odd = "it's a \"saved\"; touch pwned.pgm";
    const fs::path file = Zqx() / "img" / "odd dir" / (odd + ".pgm");
    WriteSavedImage(file, SavedHeader(" QM72 40 2 1 1 1 1 | 0 0 0 0 0"));
    // Kept to show afterwards that the preview is a separate copy and the saved image is unchanged
    // byte for byte.
    const std::string before = ReadFile(file);
    const fs::path preview = kyv::paths::ToNative(saved_image_preview_path());
    // Removes any preview from an earlier run, so finding the file later proves that this call
    // wrote it. Removing a missing file is no error.
    fs::remove(preview);

    VARIANT_BOOL success = 0;
    EXPECT_EQ(engine_.Object().InspectImage(Bstr("c:\\zqx\\img\\odd dir\\" + odd + ".pgm"),
                                            Bstr("R1"), 0, &success),
              S_OK);
    EXPECT_EQ(success, 0);
    ASSERT_TRUE(fs::exists(preview));
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_NE(ReadFile(preview), before); // stretched and smoothed
    // Had a shell run the name, its "touch pwned.pgm" part would have left this file in the
    // working folder; two likely folders are looked at.
    EXPECT_FALSE(fs::exists(Zqx() / "pwned.pgm"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned.pgm"));
    std::string described;
    // The Netpbm tool pamfile judges the format independently of the engine. Its error output is
    // merged in, so a failure shows in the message; if the pipe cannot be opened, the text stays
    // empty and the check fails.
    if (FILE* pipe = ::popen(("pamfile '" + preview.string() + "' 2>&1").c_str(), "r"))
    {
        char line[256] = {};
        if (std::fgets(line, sizeof line, pipe) != nullptr)
            described = line;
        ::pclose(pipe);
    }
    EXPECT_NE(described.find("PGM raw, 40 by 30"), std::string::npos) << described;

    // No "QM72" level and gain, or no grey image: no preview.
    for (const std::string& comment :
         {SavedHeader(""), SavedHeader(" QM72 40"), SavedHeader(" QM72 forty 2")})
    {
        SCOPED_TRACE(comment);
        // Each pass starts without a preview, so one left by the case before cannot be mistaken
        // for a new one.
        fs::remove(preview);
        WriteSavedImage(Zqx() / "img" / "plain.pgm", comment);
        EXPECT_EQ(
            engine_.Object().InspectImage(Bstr("c:\\zqx\\img\\plain.pgm"), Bstr("R1"), 0, &success),
            S_OK);
        EXPECT_FALSE(fs::exists(preview));
    }
}

TEST_F(SavedImages, PreviewLevelsComeFromTheWordsAfterTheMark)
{
    struct Case
    {
        std::string comment;
        bool found;
        double level;
        int gain;
    };
    // Words before the mark and after the gain are ignored, and the gain loses its fraction: 2.9
    // gives 2. A missing gain, a level that is not a number, or a gain such as 1e300 that no int
    // can hold gives no levels at all, not a partial result.
    for (const Case& c :
         {Case{" a b QM72 40 2.9 x", true, 40.0, 2},
          Case{"QM72 40 2", false, 0, 0}, // the first character is dropped
          Case{" QM72 40", false, 0, 0}, Case{" QM72 40 1e300", false, 0, 0},
          Case{" QM72 nan 2", false, 0, 0}, Case{" QM72", false, 0, 0}, Case{"", false, 0, 0}})
    {
        SCOPED_TRACE(c.comment);
        const std::optional<PreviewLevels> levels = preview_levels_of_comment(c.comment);
        // Stops the test on a mismatch; level and gain are compared only when levels were found,
        // so the zeros in the other cases are just filler.
        ASSERT_EQ(levels.has_value(), c.found);
        if (levels)
        {
            EXPECT_EQ(levels->level, c.level);
            EXPECT_EQ(levels->gain, c.gain);
        }
    }
}

TEST_F(SavedImages, TheImageDirectoryKeepsItsLastFittingValue)
{
    Bstr directory;
    EXPECT_EQ(engine_.Object().GetImageDirectory(&directory), S_OK);
    EXPECT_EQ(directory.str(), "img/Raw");
    EXPECT_EQ(engine_.Object().SetImageDirectory(Bstr("img/Saved")), S_OK);
    // An empty name and one of 80 characters both return S_OK but are dropped, so "img/Saved" is
    // still there afterwards.
    EXPECT_EQ(engine_.Object().SetImageDirectory(Bstr("")), S_OK);
    EXPECT_EQ(engine_.Object().SetImageDirectory(Bstr(std::string(80, 'd'))), S_OK);
    EXPECT_EQ(engine_.Object().GetImageDirectory(&directory), S_OK);
    EXPECT_EQ(directory.str(), "img/Saved");
    // 79 characters is the longest name that is taken, one below the length refused above.
    EXPECT_EQ(engine_.Object().SetImageDirectory(Bstr(std::string(79, 'd'))), S_OK);
    EXPECT_EQ(error_image_settings().imageFolder, std::string(79, 'd'));
    // Put back by hand, because the fixture's destructor resets only the loaders.
    error_image_settings().imageFolder = "img/Raw";
}

TEST_F(SavedImages, TheCrawlTestRunsThreeTo255Steps)
{
    struct Case
    {
        int iterations;
        int steps;
    };
    // The step count is held between 3 and 255: 1 is raised to 3, 1000 is lowered to 255, and 7 is
    // used as it is.
    for (const Case& c : {Case{1, 3}, Case{1000, 255}, Case{7, 7}})
    {
        SCOPED_TRACE(c.iterations);
        // Built anew for each pass, so the samples and plots counted belong to one run only.
        CountedCrawl crawl;
        EXPECT_EQ(engine_.Object().DoCrawlTest(Bstr("E_R1.pgm"), 2, 1, c.iterations, 0, 5), S_OK);
        EXPECT_EQ(crawl.samples.size(), static_cast<std::size_t>(c.steps));
        EXPECT_TRUE(crawl.inFilesDuringSamples);
        EXPECT_EQ(crawl.plots, 1);
        EXPECT_EQ(get_in_files(), 0);
    }
    // A name that leaves the image directory runs nothing.
    CountedCrawl crawl;
    // Three iterations is a valid count, so the name alone stops the run; the result is S_OK all
    // the same.
    EXPECT_EQ(engine_.Object().DoCrawlTest(Bstr("..\\x.pgm"), 2, 1, 3, 0, 5), S_OK);
    EXPECT_TRUE(crawl.samples.empty());
}

TEST_F(SavedImages, ImagesAreSavedUnderSanitisedNames)
{
    DispatchState& d = scan_context().road.dispatch;
    // SaveImage takes only a name, so the area is set up beforehand: corners (10, 10) and (50,
    // 40), 40 by 30 apart.
    d.lastX1 = 10;
    d.lastY1 = 10;
    d.lastX2 = 50;
    d.lastY2 = 40;
    // The colon, the star and the question mark each become a hyphen, while the slash still
    // separates folder from file and the extension changes from .pgm to .ppm.
    EXPECT_EQ(engine_.Object().SaveImage(Bstr("a:b*c?d/e.pgm")), S_OK);
    EXPECT_TRUE(fs::exists(Zqx() / "a-b-c-d" / "e.ppm"));
    // A name that climbs out of the working folder is refused.
    EXPECT_EQ(engine_.Object().SaveImage(Bstr("../outside.pgm")), S_OK);
    EXPECT_FALSE(fs::exists(Zqx().parent_path() / "outside.ppm"));
    EXPECT_FALSE(fs::exists(Zqx() / ".." / "outside.ppm"));
}

TEST_F(SavedImages, ErrorImageNamesAndTheClientsOwnText)
{
    CIImages images(TheControl());
    struct Case
    {
        std::string refDes;
        std::string name;
    };
    // One colon turns into an underscore, but a second one rejects the name. 31 characters is the
    // longest accepted, and a slash or ".." is rejected so that the result stays a plain file name
    // in the image folder.
    for (const Case& c :
         {Case{"C1:2", "img/Raw/E_C1_2.pgm"}, Case{"C1:2:3", "client's"},
          Case{std::string(31, 'R'), "img/Raw/E_" + std::string(31, 'R') + ".pgm"},
          Case{std::string(32, 'R'), "client's"}, Case{"a/b", "client's"}, Case{"..", "client's"}})
    {
        SCOPED_TRACE(c.refDes);
        // Set before each call because a rejected name still returns 0: only the untouched text
        // shows that nothing was written.
        std::string name = "client's";
        EXPECT_EQ(images.GetImageFileName(&name, c.refDes), 0);
        EXPECT_EQ(name, c.name);
    }
    Bstr name;
    EXPECT_EQ(engine_.Object().GetImageFileName(&name, Bstr("C1:2")), S_OK);
    EXPECT_EQ(name.str(), "img/Raw/E_C1_2.pgm");
}

TEST_F(SavedImages, TooManyAlgorithmLettersChangeNothing)
{
    CIImages images(TheControl());
    // The last argument ends up in imageTotalSaveCount, so this accepted call leaves 3 there for
    // the next one to be measured against.
    EXPECT_EQ(images.SaveImageTree(0, "abc", "*", 0, 3), 0);
    // Twenty letters are too many. The call still returns 0, but its 5 must not replace the 3
    // stored before.
    EXPECT_EQ(images.SaveImageTree(0, std::string(20, 'z'), "R", 0, 5), 0);
    EXPECT_EQ(scan_context().entry.imageTotalSaveCount, 3);
}

} // namespace
