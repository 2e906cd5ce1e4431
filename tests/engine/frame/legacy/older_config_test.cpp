// data/config.txt: the line rules and their limits, the immediate effects on
// other subsystems, reading the file once, the summary, the about file and
// the fail table.

#include "OlderCodeFolder.h"

#include "engine/frame/links/OlderStartupLinks.h"
#include "engine/frame/log/CrashLog.h"
#include "engine/frame/log/Log.h"

#include <fstream>
#include <regex>
#include <sstream>

using kyv::testing::OlderCodeFolder;

namespace
{

// Records the route optimiser modes the reader applies.
struct RecordingBoard final : OlderBoardStartup
{
    int SetRouteOptimiserMode(int mode) override
    {
        modes.push_back(mode);
        return 0;
    }
    std::vector<int> modes;
};

// Adds a recording board to the folder fixture, so that configuration lines which reach the board
// can be checked by the modes it was given.
class OlderConfig : public OlderCodeFolder
{
protected:
    RecordingBoard board_;
    // Must stay declared after board_: members are destroyed in reverse order, so the link is
    // taken out before the board it refers to is gone.
    LinkInstallation<OlderBoardStartup> boardInstalled_ = install_older_board_startup(board_);
};

// Gathers the log history into one string, so that a test can search it for a message.
std::string History()
{
    std::ostringstream stream;
    WriteLogHistory(stream);
    return stream.str();
}

// Reads in binary so that line ends are compared as they are stored. A file that cannot be opened
// gives an empty string, and the comparison then fails rather than the read.
std::string Golden(const char* name)
{
    std::ifstream file(std::string(LEGACY_GOLDEN_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Each row holds one configuration line and a condition on the state after it. The rows sit on
// both sides of a limit where there is one, so a changed bound shows up in the row next to it.
TEST_F(OlderConfig, LinesKeepTheirValuesWithinTheFormatsLimits)
{
    OlderConfigSettings& s = older_config();
    struct Case
    {
        const char* line;
        std::function<bool()> holds;
    };
    // Out-of-range values are handled in two ways. For ro, 300000 is kept while 1999 and 300001
    // both end at 5000. For w, the third number is pulled to the nearer bound: 100 becomes 512 and
    // 9999 becomes 5120.
    const Case cases[] = {
        {"ro 1999", [&] { return s.maxComponents == 5000; }},
        {"ro 300000", [&] { return s.maxComponents == 300000; }},
        {"ro 300001", [&] { return s.maxComponents == 5000; }},
        {"w 0 1 100 0", [&] { return s.maxReportFiles == 512 && s.reportLines == 1; }},
        {"w 0 1 9999 5", [&] { return s.maxReportFiles == 5120 && s.reportLines == 5; }},
        {"autoplimb 2 1 -1",
         [&] {
             // The 1 is the one number kept as given; 2 and -1 both come out as 0.
             return s.mesBarcodeChecks == std::array<int, 3>{0, 1, 0};
         }},
        {"jointM 7 3 4",
         [&] { return s.jointClassifierMode == -1 && s.jointClassifierPermission == 0; }},
        {"jointM 1 1 4",
         [&] { return s.jointClassifierMode == 1 && s.jointClassifierPermission == 1; }},
        {"jointM 2 2 4",
         [&] { return s.jointClassifierMode == -1 && s.jointClassifierPermission == 0; }},
        {"jointM -2 0 4", [&] { return s.jointClassifierMode == -1; }},
        {"X ff", [&] { return s.xyStopInputBits == 255; }},
        {"n RW-38x lib.dat types.txt",
         [&]
         {
             return std::string(s.machineName) == "RW-38x" && s.resultOutputMe[1] == 0 &&
                    std::string(s.typeNameFile) == "types.txt";
         }},
        {"p panasonic 3",
         [&] {
             // The machine type is not in the settings struct, so it is read back through its own
             // accessor.
             return std::string(default_machine_type()) == "panasonic" &&
                    s.placementMachineNumber == 3;
         }},
        {"Never_Fail_Downstream 1",
         [&] { return s.neverFailDownstream == 1 && s.noFiducialFailForOperators == 0; }},
        {"NoFidFailForOperators", [&] { return s.noFiducialFailForOperators == 1; }},
        {"NoFiducialsNeeded",
         [&] { return s.fiducialsNeeded == 0 && s.noFiducialFailForOperators == 0; }},
        {"G 1", [&] { return s.gemInstalled == 1 && std::string(s.securityHost) == "localhost"; }},
        {"I 4 20 1000 0 3 0 9",
         [&]
         {
             // Counting the numbers after the letter, the first is the mode (4), the second the
             // image limit (20), the fifth the deletion bits (3) and the seventh the last field
             // (9).
             return error_image_settings().saveMode == 4 &&
                    error_image_settings().maxSavedImages == 20 &&
                    error_image_settings().deletionBits == 3 && s.savedImageSeventh == 9;
         }},
        {"Pi 15 64",
         [&]
         {
             int mask = 0, minimum = 0;
             get_pgm_save_marks(&mask, &minimum);
             return mask == 15 && minimum == 64; // both at their limits
         }},
        {"Pi 16 65",
         [&]
         {
             // Past a limit the values are not pulled back to 15 and 64; they come out as 1 and
             // 17.
             int mask = 0, minimum = 0;
             get_pgm_save_marks(&mask, &minimum);
             return mask == 1 && minimum == 17; // both one past their limits
         }},
        {"Pi 20 70",
         [&]
         {
             int mask = 0, minimum = 0;
             get_pgm_save_marks(&mask, &minimum);
             return mask == 1 && minimum == 17; // both beyond their limits
         }},
        {"soic 0", [&] { return get_config_int_o() == 0; }},
        {"t 1 0 x", [&] { return get_t_line_setting() == 1; }},
        {"MB 7 8", [&] { return get_mb_setting() == 7; }},
        {"bul 99 4", [&] { return s.zFourth == 99 && s.bulSecond == 4; }},
        {"bad_panel 12 1 700 140 5", [&] { return s.badPanelPercent == 12 && s.badPanelW == 700; }},
        {"ba 33", [&] { return s.background == 33; }},
    };
    for (const Case& c : cases)
    {
        // A failed condition would report no more than false, so the trace names the line being
        // tried.
        SCOPED_TRACE(c.line);
        // The rows share global state, so each starts from a reset. Without it "ro 300001" would
        // run on the 300000 left by the row before.
        reset_older_config();
        reset_data_file_names();
        // The result is the line's first character as an unsigned value, which keeps it apart from
        // the -1 given for skipped lines.
        EXPECT_EQ(parse_config_line(c.line), static_cast<unsigned char>(c.line[0]));
        EXPECT_TRUE(c.holds());
    }
}

TEST_F(OlderConfig, BlankAndHashLinesChangeNothing)
{
    // A copy, not a reference: older_config() hands out the live settings, and a reference would
    // compare them with themselves.
    const OlderConfigSettings before = older_config();
    // A space or tab in front is enough to have a line skipped, even when the rest of it is a
    // valid setting.
    for (const char* line : {"", " ro 2500", "# ro 2500", "\tw 1 1 1 1"})
    {
        SCOPED_TRACE(line);
        EXPECT_EQ(parse_config_line(line), -1);
    }
    EXPECT_EQ(older_config().maxComponents, before.maxComponents);
    EXPECT_EQ(older_config().reportLines, before.reportLines);
}

// Lines that merely begin with c reach the board too, but with the mode already stored: 9 and 7
// are not taken as modes, so the board sees 4 three times.
TEST_F(OlderConfig, EveryCLineAppliesTheRouteOptimiserModeAgain)
{
    parse_config_line("c 4");
    parse_config_line("co 9");
    parse_config_line("cad 7");
    EXPECT_EQ(board_.modes, (std::vector<int>{4, 4, 4}));
}

// With 0 a second load succeeds without looking at the changed file, so 2500 stays. With 2 the
// file is read again and 3500 arrives; neither value prints the summary or writes the about file.
TEST_F(OlderConfig, TheFileIsReadOnceUnlessAskedToReadItAgain)
{
    Write("data/config.txt", "ro 2500\n");
    ASSERT_TRUE(load_config(0));
    EXPECT_EQ(older_config().maxComponents, 2500);
    Write("data/config.txt", "ro 3500\n");
    ASSERT_TRUE(load_config(0));
    EXPECT_EQ(older_config().maxComponents, 2500);
    ASSERT_TRUE(load_config(2));
    EXPECT_EQ(older_config().maxComponents, 3500);
    EXPECT_FALSE(console_->Saw("Code version")); // quietly
    EXPECT_FALSE(std::filesystem::exists(Folder() / "log" / "about_ktz.txt"));
}

// The second file says nothing about fiducials, so the 1 has to come from the load itself. The
// generation rises by one for each read, here by two.
TEST_F(OlderConfig, EachReadStartsWithFiducialsNeededAndCountsItself)
{
    const int before = older_config_generation();
    Write("data/config.txt", "NoFiducialsNeeded\n");
    ASSERT_TRUE(load_config(2));
    EXPECT_EQ(older_config().fiducialsNeeded, 0);
    Write("data/config.txt", "ro 2500\n");
    ASSERT_TRUE(load_config(2));
    EXPECT_EQ(older_config().fiducialsNeeded, 1);
    EXPECT_EQ(older_config_generation(), before + 2);
}

TEST_F(OlderConfig, ALineLongerThanTheReaderTakesIsNotReadAsTwoLines)
{
    Write("data/config.txt", "! " + std::string(190, 'x') + " ro 2600\nro 2700\n");
    ASSERT_TRUE(load_config(0));
    EXPECT_EQ(older_config().maxComponents, 2700);
    // The text before "ro 2900" is 180 characters long. If the tail of an overlong line were taken
    // as a new line, it could start right at the ro and set 2900.
    Write("data/config.txt", "! " + std::string(178, 'x') + "ro 2900\n");
    ASSERT_TRUE(load_config(2));
    // 2700 is left over from the first file: reading again does not put this setting back to its
    // default, unlike fiducialsNeeded.
    EXPECT_EQ(older_config().maxComponents, 2700);
}

// Loading with 1 is the variant that prints the summary and writes the about file.
TEST_F(OlderConfig, TheSummaryGoesToTheConsoleAndTheAboutFileMatchesItsGolden)
{
    Write("data/config.txt",
          "n KT-4 dizovid.dat\nas 5 7 120\nRe 1\nh 2 1\nw 0 1 512 3\nret 4 250\n");
    ASSERT_TRUE(load_config(1));
    EXPECT_TRUE(console_->Saw(" KT-4  Code version 3.1.6.02.KRV: Built at "));
    EXPECT_TRUE(console_->Saw(" Reversable PLC Control is   ENABLED"));
    // The build time and date change with each build, so they are replaced by fixed words before
    // the comparison. The day may be padded with a space, which the pattern allows.
    const std::regex stamp("Built at \\d\\d:\\d\\d:\\d\\d on [A-Z][a-z][a-z] [ 0-9]\\d \\d{4}");
    EXPECT_EQ(std::regex_replace(Read("log/about_ktz.txt"), stamp, "Built at <time> on <date>"),
              Golden("about_ktz.txt"));
}

// The line is still accepted and returns its letter, but the switch ends at 0 although 1 was asked
// for. The failure is told both on the console and in the log.
TEST_F(OlderConfig, AMissingFailTableSwitchesTheTableOff)
{
    ASSERT_EQ(parse_config_line("ac 1"), 'a');
    EXPECT_EQ(older_config().failTableEnabled, 0);
    EXPECT_TRUE(console_->Saw("Error : No fail table file ( data/fail_table.txt )"));
    EXPECT_NE(History().find("error: no fail table file <data/fail_table.txt>"), std::string::npos);
}

// The a line fills entry 0 under its own letter, and each t line follows under the letter after
// the t. The comment line takes no entry, which leaves three.
TEST_F(OlderConfig, TheFailTableHoldsItsALineAndItsTLinesInOrder)
{
    Write("data/fail_table.txt", "a 1 2 3\n# comment\nt M 10 11 12\nt B 20 21 22\n");
    ASSERT_EQ(parse_config_line("ac 1"), 'a');
    EXPECT_EQ(older_config().failTableEnabled, 1);
    ASSERT_EQ(fail_table_entry_count(), 3);
    EXPECT_EQ(error_category_entry(0)->key, 'a');
    EXPECT_EQ(error_category_entry(0)->values[2], 3);
    EXPECT_EQ(error_category_entry(1)->key, 'M');
    EXPECT_EQ(error_category_entry(2)->key, 'B');
    EXPECT_EQ(error_category_entry(2)->values[0], 20);
    // This index is one past the last entry, and the lookup answers null instead of reaching
    // outside the table.
    EXPECT_EQ(error_category_entry(kFailTableEntries), nullptr);
}

// The fatal path comes back to the caller with false, after a console message and a crash log.
TEST_F(OlderConfig, AMissingConfigurationFileTakesTheFatalPath)
{
    EXPECT_FALSE(load_config(0));
    EXPECT_TRUE(
        console_->Saw("KT-4 Fatal Error: No System Configuration file ( data/config.txt )"));
    bool crashLog = false;
    // The crash log's name goes on after the prefix, so the folder is searched for a name that
    // starts with it.
    for (const auto& entry : std::filesystem::directory_iterator(Folder() / "log"))
        crashLog = crashLog || entry.path().filename().string().rfind("InternalError_", 0) == 0;
    EXPECT_TRUE(crashLog);
}

} // namespace
