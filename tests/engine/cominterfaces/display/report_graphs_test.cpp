// The history graphs of the last reports: how many reports are read, the
// message when too few can be used, the readers of the report and pyramid
// files, the point labels under any installation root, the stencil skew's
// units and the part-number graph that leaves an empty request alone.

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/cominterfaces/display/ReportGraphs.h"
#include "engine/frame/links/OlderCodeLinks.h"
#include "engine/frame/registry/RegistryKey.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/image/display/DirectDisplay.h"
#include "engine/inspection/legacy/lineside/PyramidReport.h"
#include "engine/results/legacy/files/ReportHistory.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "tools/roadworld/TempDrives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Draws the history graphs onto a display that records what is asked of it, then checks texts,
// colours and counts. The fixture builds an installation folder on a temporary drive, sets the
// report numbering and fills one board row. Tests write report and pyramid files with matching
// names and call the drawing functions. The board row, the generated files and KnownType share
// "1:R1", "PN1" and "r0603"; changing one of these names alone breaks the link between them.
constexpr const char* kMessage = "Sorry - Insufficent data to create graph";
constexpr const char* kView = "BOARD.vew";

// A display in memory that notes the texts, lines, boxes and clears asked
// of it, each with its colour.
class RecordingDisplay : public CDirectDisplay
{
public:
    // One record serves every kind of drawing: shapes leave the text empty, and texts leave the
    // second corner at 0.
    struct Drawn
    {
        std::string text;
        int x0, y0, x1, y1, colour;
    };
    // The display draws into the caller's buffer, which needs 768 * 576 bytes and must live as
    // long as the display.
    explicit RecordingDisplay(unsigned char* buffer)
        : CDirectDisplay(768, 576, 768, 576, 0, buffer, 0)
    {
    }
    // Only notes the text and reports success; unlike lines, boxes and fills, it is not passed on
    // to the base class.
    int DrawText(int x, int y, const char* text) override
    {
        texts.push_back({text, x, y, 0, 0, GetColour()});
        return 1;
    }
    int DrawLine(int x0, int y0, int x1, int y1) override
    {
        lines.push_back({"", x0, y0, x1, y1, GetColour()});
        return CDirectDisplay::DrawLine(x0, y0, x1, y1);
    }
    int DrawBox(int x0, int y0, int x1, int y1) override
    {
        boxes.push_back({"", x0, y0, x1, y1, GetColour()});
        return CDirectDisplay::DrawBox(x0, y0, x1, y1);
    }
    // The colour comes with the call here, whereas the other records take the colour currently
    // set.
    int FillRect(int x0, int y0, int x1, int y1, int colour) override
    {
        fills.push_back({"", x0, y0, x1, y1, colour});
        return CDirectDisplay::FillRect(x0, y0, x1, y1, colour);
    }
    int Clear() override
    {
        ++clears;
        return CDirectDisplay::Clear();
    }
    // Looks for a text equal to the whole string, so "Area" would not find "Area (%)".
    bool Shows(const std::string& text) const
    {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const Drawn& d) { return d.text == text; });
    }
    // Colours tell the parts of a graph apart: the tests count deposits under 1, type averages
    // under 2 and threshold dashes under 4.
    int Count(const std::vector<Drawn>& list, int colour) const
    {
        return static_cast<int>(std::count_if(list.begin(), list.end(),
                                              [&](const Drawn& d) { return d.colour == colour; }));
    }
    std::vector<Drawn> texts, lines, boxes, fills;
    int clears = 0;
};

// Device type "r0603" knows its limits; every other type is unknown.
struct KnownType : OlderBoardAccess
{
    // Types other than "r0603" get -1, the answer for an unknown type.
    std::optional<int> SelectDeviceType(const std::string& type) override
    {
        return type == "r0603" ? 1 : -1;
    }
    // Writes eight values, so the caller's array must have room for all of them.
    std::optional<int> CurrentTypeThresholds(int* values8) override
    {
        const int values[8] = {80, 120, 50, 150, 70, 130, 0, 0};
        std::copy(values, values + 8, values8);
        return 0;
    }
    // Initialised along with the object, so a test only has to declare a KnownType to have it
    // answer.
    LinkInstallation<OlderBoardAccess> installed = install_older_board_access(*this);
};

// Builds a report with a header, a column line and one component. Area 1000, volume 1100 and
// height 120 give the line "1:R1 f1 r0603 1000 1100 15 -20 120 0"; the height stands apart from
// the other two.
std::string RepText(const std::string& board, int area, int volume, int height)
{
    char line[128];
    std::snprintf(line, sizeof line, "1:R1 f1 r0603 %d %d 15 -20 %d 0\n", area, volume, height);
    return "Board:        " + board +
           ", Operator:     operator,  14/12/2026 10:00, BC: BC1 L0 R3.1 2\n"
           "RefDes   Feeder  Type    Pres Angle   X      Y   Theta  ErrCode\n\n" +
           line;
}

// Builds a pyramid report with a feeder record, the record for the whole board and one part
// number. The feeder's x offset is fixed at 500, so a reader that took the wrong df line would not
// return the x passed in.
std::string PyrText(const std::string& view, double x, double rotation)
{
    char board[256];
    std::snprintf(board, sizeof board, "df All %4.0f 7 -10 0 %lf 0.0 3 2 29 1 0 0 0 0 0 0\n", x,
                  rotation);
    return "h1 " + view + " 15-Dec-2026 10:11:12\nh3 qm72\nhelp: Feeder\n\n" +
           "df F1 500 7 500 0 9.0 0.0 3 2 29 1 100 0 200 0 300 0\n" + board +
           "dp PN1 0 0 0 0 0.0 0.0 2 2 0 0 95 0 812 0 1234 0\n";
}

// An empty optional removes the value, which is how the tests reach the default. The result of
// DeleteValue is not checked, since the value may already be absent.
void SetGuiSetting(const char* name, const std::optional<std::uint32_t>& value)
{
    CRegistryKey key;
    ASSERT_TRUE(key.Connect(HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(key.Create(MakeRegistryKeyPath("KT-4\\GUISettings").c_str()));
    if (value)
        ASSERT_TRUE(key.SetDWordValue(name, *value));
    else
        key.DeleteValue(name);
}

void SetGuiText(const char* name, const char* text)
{
    CRegistryKey key;
    ASSERT_TRUE(key.Connect(HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(key.Create(MakeRegistryKeyPath("KT-4\\GUISettings").c_str()));
    ASSERT_TRUE(key.SetStringValue(name, text));
}

class ReportGraphs : public ::testing::Test
{
protected:
    ReportGraphs() : display_(screen_.data())
    {
        // The root is set and the folders exist before the current folder moves there.
        SetInstallationRoot("c:\\zqx\\");
        fs::create_directories(Root() / "log");
        fs::create_directories(Root() / "rep");
        before_ = fs::current_path();
        fs::current_path(Root());
        // The last report written is number 7, the last pyramid report 4.
        older_results_module().With(
            [](kyv::results::ResultsModuleState& s)
            {
                // Report 0 counted back from the latest is therefore number 7, report 1 is number
                // 6, and so on.
                s.numbering.counter = 7;
                s.numbering.restored = true;
            });
        kyv::testing::TempDrives::WriteFile(Root() / "log" / "last_pyramid_file.txt", "p 4 1\n");
        reset_pyramid_report();
        set_view_file_name(kView);
        EXPECT_EQ(allocate_board_model(), 0);
        clear_board_model();
        // The one row ties the component to its part number and type, which leads from "1:R1" to
        // the PN1 averages and the r0603 limits.
        RowRecord& row = row_table[0];
        std::strcpy(row.name, "1:R1");
        std::strcpy(row.part_number, "PN1");
        std::strcpy(row.type, "r0603");
        c_row = 1;
        // Each test starts without the setting and so reads five reports unless it sets a number
        // itself.
        SetGuiSetting("NumRepFilesForVisualiser", std::nullopt);
    }
    ~ReportGraphs() override
    {
        // Leaves the temporary folder first: drives_ is destroyed after this body has run.
        fs::current_path(before_);
        SetInstallationRoot("c:\\zqx\\");
        reset_pyramid_report();
        clear_board_model();
    }
    // The installation folder "c:\zqx\" (or `folder` on c:).
    fs::path Root(const char* folder = "zqx") const { return drives_.DriveC() / folder; }
    // The number is padded to three digits, so 7 becomes zqx007.rep. The folder can be changed for
    // tests that move the installation root.
    void WriteRep(int number, const std::string& text, const char* folder = "zqx") const
    {
        char name[32];
        std::snprintf(name, sizeof name, "zqx%03d.rep", number);
        kyv::testing::TempDrives::WriteFile(Root(folder) / "rep" / name, text);
    }
    void WritePyr(int number, const std::string& text) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "pyr%03d.txt", number);
        kyv::testing::TempDrives::WriteFile(Root() / "rep" / name, text);
    }

    kyv::testing::TempDrives drives_;
    fs::path before_;
    // Must stay declared before display_, because members are built in this order and the display
    // is given this buffer.
    std::vector<unsigned char> screen_ = std::vector<unsigned char>(768 * 576, 0);
    RecordingDisplay display_;
};

TEST_F(ReportGraphs, TheNumberOfReportsComesFromTheGuiSettings)
{
    const struct
    {
        std::optional<std::uint32_t> value;
        // 0 is a valid setting and not the same as a missing one; 10 is the largest accepted, and
        // 11 falls back to 5 just as no setting does.
        int files;
    } cases[] = {{0, 0}, {1, 1}, {10, 10}, {11, 5}, {std::nullopt, 5}};
    for (const auto& c : cases)
    {
        SetGuiSetting("NumRepFilesForVisualiser", c.value);
        EXPECT_EQ(GetNumRepFilesForVisualiser(), c.files) << c.value.value_or(99);
    }
}

TEST_F(ReportGraphs, TooFewReportsShowTheMessageAfterTheProgressBar)
{
    for (const std::uint32_t files : {0u, 1u})
    {
        SetGuiSetting("NumRepFilesForVisualiser", files);
        // The display is shared by both rounds, so the records of the first must go before the
        // second is counted.
        display_.texts.clear();
        display_.fills.clear();
        DrawComponentHistory(display_, "1:R1");
        ASSERT_EQ(display_.texts.size(), 2U) << files;
        EXPECT_EQ(display_.texts[0].text, "Gathering information:");
        // Centred at four pixels per character, in red.
        const RecordingDisplay::Drawn& message = display_.texts[1];
        EXPECT_EQ(message.text, kMessage);
        EXPECT_EQ(message.colour, 1);
        // The message has 40 characters, so it starts at 374 - 80 = 294.
        EXPECT_EQ(message.x0, 748 / 2 - 2 * static_cast<int>(std::strlen(kMessage)));
        EXPECT_EQ(message.y0, 556 / 2);
        // One step of the bar per report, the last one reaching its right end.
        ASSERT_EQ(display_.fills.size(), files);
        if (files == 1)
        {
            EXPECT_EQ(display_.fills[0].x1, 561);
        }
    }
}

TEST_F(ReportGraphs, AComponentInNoReportStillGetsGraphsOfMissingPoints)
{
    // "1:R9" is neither in the board row nor in a report, and no report files exist. The graphs
    // appear all the same, because five reports were asked for.
    DrawComponentHistory(display_, "1:R9");
    EXPECT_FALSE(display_.Shows(kMessage));
    for (const char* text : {"Volume (%)", "Area (%)", "Height (um)", "Rep File", "Deposit",
                             "Type Average", "Thresholds", "007", "006"})
        EXPECT_TRUE(display_.Shows(text)) << text;
    // Missing points are crosses on the axis, never point boxes.
    EXPECT_EQ(display_.Count(display_.boxes, 1), 0);
    // Five reports with two strokes to a cross already give ten lines for a single graph.
    EXPECT_GE(display_.Count(display_.lines, 1), 10);
}

TEST_F(ReportGraphs, DepositsTypeAveragesAndThresholdsAreDrawn)
{
    KnownType types;
    WriteRep(7, RepText("BOARD", 1000, 1100, 120));
    WriteRep(6, RepText("BOARD", 990, 1050, 118));
    // Only one pyramid report is written, so each graph has a single type average beside its two
    // deposits.
    WritePyr(4, PyrText(kView, 12, 0.5));
    DrawComponentHistory(display_, "1:R1");
    EXPECT_FALSE(display_.Shows(kMessage));
    // Two deposit points per graph, and the type's limits as dashes beside
    // the legend's two.
    EXPECT_EQ(display_.Count(display_.boxes, 1), 6);
    // One average on each of the three graphs; the deposits, from two reports, come to 2 * 3 = 6.
    EXPECT_EQ(display_.Count(display_.boxes, 2), 3);
    EXPECT_GT(display_.Count(display_.lines, 4), 20);
}

TEST_F(ReportGraphs, LabelsAreReportNumbersUnderAnyInstallationRoot)
{
    // The root moves after the fixture has set its own, so the report has to be written into the
    // new folder. The destructor sets the first root again.
    ASSERT_TRUE(SetInstallationRoot("c:\\inspection\\"));
    WriteRep(7, RepText("BOARD", 1000, 1100, 120), "inspection");
    // The argument counts back from the latest report: 7 - 0 is 007 and 7 - 6 is 001. One further
    // back gives 0, which wraps to 512.
    EXPECT_EQ(GetRepFileName(0), "c:\\inspection\\rep\\zqx007.rep");
    EXPECT_EQ(GetRepFileName(6), "c:\\inspection\\rep\\zqx001.rep");
    // Below 1 the numbers wrap to the top of the numbering.
    EXPECT_EQ(GetRepFileName(7), "c:\\inspection\\rep\\zqx512.rep");
    EXPECT_EQ(RepFileLabel(0), "007");
    DrawComponentHistory(display_, "1:R1");
    for (const char* label : {"007", "006", "005"})
        EXPECT_TRUE(display_.Shows(label)) << label;
    // A single report file gives one deposit box on each of the three graphs; the labels appear
    // for the missing reports as well.
    EXPECT_EQ(display_.Count(display_.boxes, 1), 3);
}

TEST_F(ReportGraphs, ReadersTakeOnlyTheirBoardAndEntry)
{
    const std::string rep = RepText("BOARD", 1000, 1100, 120);
    const std::optional<ReportDeposit> deposit = kyv::results::RepDepositOf(rep, "BOARD", "1:R1");
    ASSERT_TRUE(deposit);
    EXPECT_EQ(deposit->area, 1000);
    EXPECT_EQ(deposit->volume, 1100);
    EXPECT_EQ(deposit->height, 120);
    // The board name has to match as well as the component; either miss gives an empty result
    // rather than zeros.
    EXPECT_FALSE(kyv::results::RepDepositOf(rep, "OTHER", "1:R1"));
    EXPECT_FALSE(kyv::results::RepDepositOf(rep, "BOARD", "1:R2"));

    const std::vector<std::string> pyr = kyv::results::PyrLinesOf(PyrText(kView, 12, 0.5));
    // Needs both the view named in the h1 line and the part number of a dp line. The figures 95,
    // 812 and 1234 are height, area and volume, an order different from that of the component
    // report.
    const std::optional<ReportDeposit> average = kyv::results::PyrTypeAverageOf(pyr, kView, "PN1");
    ASSERT_TRUE(average);
    EXPECT_EQ(average->height, 95);
    EXPECT_EQ(average->area, 812);
    EXPECT_EQ(average->volume, 1234);
    EXPECT_FALSE(kyv::results::PyrTypeAverageOf(pyr, "OTHER.vew", "PN1"));
    EXPECT_FALSE(kyv::results::PyrTypeAverageOf(pyr, kView, "PN2"));

    // The board's overall record, not a feeder's.
    const std::optional<StencilSkew> skew = kyv::results::PyrStencilSkewOf(pyr, kView);
    ASSERT_TRUE(skew);
    // 12 is the offset of the "df All" record; the F1 record would have given 500.
    EXPECT_DOUBLE_EQ(skew->x, 12.0);
    EXPECT_DOUBLE_EQ(skew->y, -10.0);
    EXPECT_DOUBLE_EQ(skew->skew, 0.5);
    EXPECT_FALSE(kyv::results::PyrStencilSkewOf(pyr, "OTHER.vew"));
    // The view matches, but there is only a feeder record, so no skew is returned.
    EXPECT_FALSE(kyv::results::PyrStencilSkewOf(
        kyv::results::PyrLinesOf("h1 BOARD.vew x\ndf F1 1 0 1 0 1 0 1 1 0 0 0 0 0 0 0 0\n"),
        kView));
}

TEST_F(ReportGraphs, OneReadablePyramidReportShowsTheMessageForTheSkew)
{
    WritePyr(4, PyrText(kView, 12, 0.5));
    DrawStencilSkewHistory(display_);
    EXPECT_TRUE(display_.Shows(kMessage));
    // A second readable report is enough for the graph.
    WritePyr(3, PyrText(kView, 254, 0.5));
    // The order matters: "thou" comes last, so the texts left for the check after the loop are
    // those in mils.
    for (const auto& [setting, xTitle] : std::vector<std::pair<const char*, const char*>>{
             {"microns", "xOff (um)"}, {"thou", "xOff (mils)"}})
    {
        SetGuiText("SkewSettings", setting);
        // Removes the message recorded by the first drawing, which would otherwise fail the check
        // below.
        display_.texts.clear();
        DrawStencilSkewHistory(display_);
        EXPECT_FALSE(display_.Shows(kMessage));
        EXPECT_TRUE(display_.Shows(xTitle)) << setting;
        EXPECT_TRUE(display_.Shows("Skew (deg)"));
    }
    // In mils the larger offset, 254 microns, tops the scale at 10 and a margin.
    EXPECT_TRUE(display_.Shows("10.5"));
}

TEST_F(ReportGraphs, AnEmptyPartNumberLeavesTheDisplay)
{
    KnownType types;
    DrawPartNumberHistory(display_, "");
    // The empty request returns before the display is cleared, so a picture already shown stays.
    EXPECT_EQ(display_.clears, 0);
    EXPECT_TRUE(display_.texts.empty());
    WritePyr(4, PyrText(kView, 12, 0.5));
    WritePyr(3, PyrText(kView, 12, 0.5));
    DrawPartNumberHistory(display_, "PN1");
    EXPECT_TRUE(display_.Shows("Mean Volume (%)"));
    EXPECT_TRUE(display_.Shows("Inspection"));
    // This graph shows averages of a part number, so its legend has no deposit entry.
    EXPECT_FALSE(display_.Shows("Deposit"));
    // Two pyramid reports with one average on each of three graphs.
    EXPECT_EQ(display_.Count(display_.boxes, 2), 6);
    // The limits of the part number's type.
    EXPECT_GT(display_.Count(display_.lines, 4), 20);
}

} // namespace
