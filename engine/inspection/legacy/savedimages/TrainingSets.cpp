/*
 * Runs a type's good and bad image sets, compares the presence values measured on them and
 * proposes a threshold between the two. good_bad_threshold_test does this for one type: it fills
 * the statistics block set by set, lets write_good_bad_summary turn it into a proposal and
 * reports, then offers the new threshold to the operator. good_bad_summary repeats that for the
 * types in the list file, and the select and step functions make a listed type's good set the
 * current image folder. theState carries the type and the proposal between these functions, so the
 * order of the calls matters.
 */
#include "engine/inspection/legacy/savedimages/TrainingSets.h"

#include "engine/inspection/legacy/savedimages/SavedImageRuns.h"

#include "engine/board/legacy/library/AutomaticTypes.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/OlderRequestChecks.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/ConsoleInput.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/inspection/legacy/colour/ColourLuts.h"
#include "engine/inspection/links/SavedImageRunNeighbours.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace
{

constexpr int kPresenceParameter = 27;
// Passed as the run's end index, which is exclusive: images 0 to 1509 of a set are inspected.
constexpr int kSetMost = 1510;
constexpr const char* kListMissing =
    "\nError: Cannot Open file img_good/good_bad.txt to run the test\n";

// Separate from the object of the same name in SavedImageRuns.cpp, as both are local to their
// file; the run's counters are reached through saved_image_run_state().
GoodBadState theState;

// Standard deviation of a sample from the running sums, with the fraction cut off. Two values 10
// and 14 give sum 24 and squares 296: (296 - 576 / 2) / 1 = 8, whose root 2.83 becomes 2. Fewer
// than two values give 0, which avoids dividing by zero.
int Sigma(const RunStatisticsEntry& e)
{
    if (e.count < 2)
        return 0;
    const double variance = (e.squares - e.sum * e.sum / e.count) / (e.count - 1);
    // Rounding can leave a tiny negative variance when the values are nearly equal; held at 0, it
    // cannot turn the root into NaN.
    return static_cast<int>(std::sqrt(std::max(0.0, variance)));
}

// Only a mode that begins with 'w' empties the file; another text or null appends.
std::ios::openmode OpenMode(const char* mode)
{
    return mode != nullptr && mode[0] == 'w' ? std::ios::trunc : std::ios::app;
}

// The list's lines, or nothing (with its error text and a key wait).
std::optional<std::vector<GoodBadListLine>> ReadList()
{
    std::ifstream in(kGoodBadList);
    if (!in)
    {
        ConsolePrintf("%s", kListMissing);
        wait_for_console_key();
        return std::nullopt;
    }
    return read_good_bad_list(in);
}

// A type's position in this vector is the number the operator types in select_good_bad_set. The
// 'l' filter lines play no part here; only good_bad_summary applies them.
std::vector<std::string> ListedTypes(const std::vector<GoodBadListLine>& lines)
{
    std::vector<std::string> types;
    for (const GoodBadListLine& line : lines)
    {
        if (line.letter == 'x')
            break;
        if (line.letter == 'd')
            types.push_back(line.word);
    }
    return types;
}

// step_good_bad_set finds its place by comparing imageFolder with "img_good/" plus a type, so both
// must build the text in the same way.
void UseSetAsImageFolder(const std::string& type)
{
    error_image_settings().imageFolder = "img_good/" + type;
    saved_image_run_state().imageFileString = "*";
    saved_image_run_state().runPattern = type + "/*.p*m";
}

void SaveColourTrainingIfWanted()
{
    if (console_input().AskYesNo("\nSave Colour Training Data to Disk (y/n) : "))
        save_colour_presence_tables(0);
}

} // namespace

// Only the first letter of a line decides its kind, and the second word is its value: "d R0603"
// becomes {'d', "R0603"}. Lines with another first letter are skipped. The 'x' line is kept as the
// last entry and ends the reading.
std::vector<GoodBadListLine> read_good_bad_list(std::istream& in)
{
    std::vector<GoodBadListLine> lines;
    std::size_t types = 0;
    std::string text;
    while (std::getline(in, text))
    {
        if (text.empty() || (text[0] != 'd' && text[0] != 'l' && text[0] != 'x'))
            continue;
        std::istringstream words(text);
        std::string first, word;
        words >> first >> word;
        if (text[0] == 'd')
        {
            // A 'd' entry therefore has a non-empty word, which good_bad_summary relies on when it
            // looks at word[0]. An 'l' line may come without one.
            if (word.empty())
                continue;
            if (types == kGoodBadMostTypes)
            {
                log_printf("%s: type %s beyond the %zu kept, dropped", kGoodBadList, word.c_str(),
                           kGoodBadMostTypes);
                continue;
            }
            types += 1;
        }
        lines.push_back({text[0], word});
        if (text[0] == 'x')
            break;
    }
    return lines;
}

// Uses measure 0 only, and sets the threshold midway between the facing edges of the two sets.
// With bad values 5..20 and good values 40..90, the good mean being higher, it proposes (20 + 40)
// / 2 = 30 with a gap of 20. When the good mean is lower, the edges are swapped. No bad values
// means no proposal.
std::optional<ThresholdProposal> propose_threshold(const RunStatistics& statistics)
{
    const RunStatisticsEntry& bad = statistics.entries[statistics_entry_index(0, 0)];
    const RunStatisticsEntry& good = statistics.entries[statistics_entry_index(1, 0)];
    if (bad.count == 0)
        return std::nullopt;
    ThresholdProposal p;
    if (good.mean < bad.mean)
    {
        p.proposed = (bad.minimum + good.maximum) / 2;
        p.gap = bad.minimum - good.maximum;
    }
    else
    {
        p.proposed = (bad.maximum + good.minimum) / 2;
        p.gap = good.minimum - bad.maximum;
    }
    // A negative gap means that the sets overlap by that much; the limits keep it within three
    // characters in the reports.
    p.gap = std::clamp(p.gap, -99, 999);
    // The widths of both sets added together: 90 + 20 - 5 - 40 = 65 in the example. It is 0 when
    // each set holds a single value, and 1 then avoids a division by zero.
    int spread = good.maximum + bad.maximum - bad.minimum - good.minimum;
    if (spread == 0)
        spread = 1;
    // The gap as a percentage of the spread, kept in hundredths: 20 * 10000 / 65 = 3076, printed
    // as 30.76. The product is formed in long long.
    p.ratioHundredths = static_cast<int>(static_cast<long long>(p.gap) * 100 * 100 / spread);
    // Strict comparisons: sets that touch, such as bad up to 30 and good from 30, do not count as
    // separated.
    p.separated = bad.maximum < good.minimum || good.maximum < bad.minimum;
    return p;
}

GoodBadState& good_bad_state()
{
    return theState;
}

int type_presence_threshold(const std::string& type)
{
    const int index = find_dev_type(type.c_str());
    // An unknown type gives 0, which as a run limit switches the missing and present lists off.
    if (index < 0 || dev_types == nullptr)
        return 0;
    return dev_types[index].params[kPresenceParameter];
}

// sign makes the type's threshold a lower limit (1, good set) or an upper one (-1, bad set): 32
// becomes 32 or -32. The shared presences are not cleared here, so the plot also shows what
// earlier runs left unless the caller clears them first. Returns the number of images inspected,
// or 0 when the type or folder is refused.
int run_training_set(const std::string& setFolder, const std::string& type,
                     std::vector<int>* presence, int sign, int max)
{
    ConsolePrintf("Multiple Saved Image File Inspection\n");
    // The type becomes part of a path below which files are deleted, so this check has to come
    // before any use of it.
    if (!kyv::paths::IsSafeName(type))
    {
        log_printf("training set: <%s> is not a plain type name, nothing inspected", type.c_str());
        return 0;
    }
    // write_good_bad_summary takes the type from here, so a set has to be run before its summary
    // is written.
    theState.type = type;
    const std::string folder = setFolder + "/" + type;
    const std::string native = resolve_inside_installation(folder, "training set");
    if (native.empty())
        return 0;
    // The tricky folder keeps the misclassified images of this test only.
    std::error_code error;
    const std::filesystem::path tricky = std::filesystem::path(native) / "tricky";
    std::filesystem::create_directories(tricky, error);
    for (const kyv::files::Entry& entry : kyv::files::List(tricky, "*.p*", error))
        if (!entry.isDirectory)
            kyv::files::RemoveFile(tricky / entry.name, error);
    saved_image_run_neighbours().ClearConvexityGraphs();
    SavedImageRun run;
    run.pattern = folder + "/*.p*";
    run.folder = folder;
    run.presence = presence;
    run.limit = sign * type_presence_threshold(type);
    run.end = max;
    run.options.autoRun = true;
    run_saved_image_inspection(run);
    // The runner switches the flag on from autoRun and leaves it on, so it is ended here.
    set_auto_image_run(false);
    plot_presence_statistics(200, 400);
    const SavedImageRunState& s = saved_image_run_state();
    ConsolePrintf("\n\n%d Images Inspected %d failed, Report Written to "
                  "log/auto_image_inspect.log\n\n",
                  s.components, s.lastRunFailures);
    refresh_screen();
    return s.components;
}

int inspect_good_set(const std::string& type)
{
    // Clears the entries of both sets and directs the coming values to the good one. As no
    // presence vector is passed below, the runner writes no missing.txt lines.
    reset_statistics(1);
    run_training_set("img_good", type, nullptr, 1, kSetMost);
    write_good_bad_summary(1, nullptr, "a");
    return 0;
}

int inspect_bad_set(const std::string& type)
{
    reset_statistics(0);
    run_training_set("img_bad", type, nullptr, -1, kSetMost);
    // Bit 1 is not set in 2, so the line is written without the "[OK]" suffix. The null file sends
    // it to the console and waits for a key.
    write_good_bad_summary(2, nullptr, "a");
    return 0;
}

// index 0 is a single test, which asks its own questions, shows the report and waits at the end.
// Indices from 1 belong to a batch: 1 starts the report files anew, higher ones append, and the
// caller deals with the colour training question and its saving.
int good_bad_threshold_test(const std::string& type, int index, int max)
{
    SavedImageRunState& s = saved_image_run_state();
    SavedImageRunNeighbours& neighbours = saved_image_run_neighbours();
    reset_statistics(1);
    const char* mode = index == 1 ? "w" : "a";
    s.training = true;
    // Remembered before the two runs, which use mode 1 for the good set and 2 for the bad set, and
    // put back after them.
    const int oldColourMode = neighbours.ColourTrainingMode();
    if (older_config().colourMachine != 0 && index == 0)
        theState.colourTraining =
            console_input().AskYesNo("\nBuild Colour Tables From Saved Images (y/n) : ");
    std::vector<int> good, bad;
    if (theState.colourTraining)
        neighbours.SetColourTrainingMode(1);
    s.presences.clear();
    run_training_set("img_good", type, &good, 1, max);
    // Copied because the shared vector is cleared for the bad set, while both plots are drawn at
    // the end.
    const std::vector<int> goodPresences = s.presences;
    // Changes only where the next values go. reset_statistics here would erase the good set's
    // entries, which the proposal needs.
    set_statistics_set(0);
    if (theState.colourTraining)
        neighbours.SetColourTrainingMode(2);
    s.presences.clear();
    run_training_set("img_bad", type, &bad, -1, max);
    if (theState.colourTraining)
        neighbours.SetColourTrainingMode(oldColourMode);
    s.training = false;
    clear_screen();
    plot_run_statistics(goodPresences.data(), static_cast<int>(goodPresences.size()), "img_good",
                        100, 300, type_presence_threshold(type));
    plot_run_statistics(s.presences.data(), static_cast<int>(s.presences.size()), "img_bad", 350,
                        550, type_presence_threshold(type));
    // Must come after both runs and before the comparison below: it sets proposed, gap and
    // oldThreshold in theState. With a file given it does not wait for a key.
    write_good_bad_summary(3, "img_good/good_bad_types.txt", mode);
    if (index == 0)
        saved_image_inspection().showText("img_good/good_bad_types.txt");
    ConsolePrintf("\nType %s\n", type.c_str());
    // A change of less than 3 is not offered: with an old threshold of 32, a proposal of 34 is
    // reported as OK, while 35 asks the question. During colour training the threshold is never
    // changed.
    if (std::abs(theState.proposed - theState.oldThreshold) < 3 || theState.colourTraining)
        ConsolePrintf("\nThreshold %d [ old= %d ] is OK\n", theState.proposed,
                      theState.oldThreshold);
    else
    {
        ConsolePrintf("%s gap=%d\n", type.c_str(), theState.gap);
        char question[80];
        std::snprintf(question, sizeof question,
                      "\nUse New Threshold [%3d] was [%3d] (y/n) : ", theState.proposed,
                      theState.oldThreshold);
        if (console_input().AskYesNo(question))
        {
            set_type_mvc_threshold(type.c_str(), theState.proposed);
            ConsolePrintf("\nThreshold %d Set for type %s [ OK ]\n", theState.proposed,
                          type.c_str());
        }
    }
    // In a batch the flag has to stay set from type to type; good_bad_summary saves once after the
    // last one and clears it.
    if (index == 0)
    {
        if (theState.colourTraining)
            SaveColourTrainingIfWanted();
        theState.colourTraining = false;
        wait_for_console_key();
    }
    return -4;
}

// With a file, the line goes there and to the summaries, and the proposal to the threshold list.
// With null it goes to the console, followed by a key wait. Of bits only bit 1 is tested, which
// allows the "[OK]" suffix for separated sets. Besides reporting, it stores the proposal in
// theState for good_bad_threshold_test.
void write_good_bad_summary(int bits, const char* file, const char* mode)
{
    const std::string type = theState.type;
    // Works on a copy, so that all figures of the report come from the same moment.
    const RunStatistics statistics = run_statistics();
    const RunStatisticsEntry& bad = statistics.entries[statistics_entry_index(0, 0)];
    const RunStatisticsEntry& good = statistics.entries[statistics_entry_index(1, 0)];
    std::ofstream out, summaries, thresholds;
    if (file != nullptr)
    {
        out.open(file, std::ios::out | OpenMode(mode));
        out << "!\n! " << type << " Gn= " << good.count << "  Bn= " << bad.count << "\n!\n";
        summaries.open("img_good/gb_summaries.txt", std::ios::out | OpenMode(mode));
        thresholds.open("colour/type_threshes.txt", std::ios::out | OpenMode(mode));
        if (mode != nullptr && mode[0] == 'w' && thresholds)
            thresholds << "!\n! List Of types + Thresholds from Good/Bad Processing "
                       << run_date_text() << "\n!\n";
    }
    ConsolePrintf("\n");
    // Read before a new threshold can be set, so it still holds the value the proposal is compared
    // with.
    theState.oldThreshold = type_presence_threshold(type);
    if (const std::optional<ThresholdProposal> p = propose_threshold(statistics))
    {
        theState.proposed = p->proposed;
        theState.gap = p->gap;
        theState.ratioHundredths = p->ratioHundredths;
        const double ratio = p->ratioHundredths / 100.0;
        char suffix[96] = "";
        if ((bits & 1) != 0 && p->separated)
            std::snprintf(suffix, sizeof suffix, " - [OK] at %3d (%3d) gap=%4d  Ratio=%6.2f",
                          p->proposed, theState.oldThreshold, p->gap, ratio);
        char line[256];
        std::snprintf(line, sizeof line, "%-5s bad Min%3d %3d s%2d %3d Good %3d %3d s%2d %3d%s\n",
                      "LutPres", bad.minimum, bad.mean, Sigma(bad), bad.maximum, good.minimum,
                      good.mean, Sigma(good), good.maximum, suffix);
        // If the report file could not be opened, the line goes to the console instead and the
        // summaries get none.
        if (out.is_open())
        {
            out << line;
            char listed[320];
            std::snprintf(listed, sizeof listed, "%-14s %s", type.c_str(), line);
            summaries << listed;
        }
        else
            ConsolePrintf("%s", line);
        if (thresholds.is_open())
        {
            char entry[160];
            std::snprintf(entry, sizeof entry,
                          "type %-20s %4d %4d %4d %4d ! Gap= %4d Ratio= %6.2f\n", type.c_str(),
                          p->proposed, 0, 0, 0, p->gap, ratio);
            thresholds << entry;
        }
    }
    if (file == nullptr)
        wait_for_console_key();
}

int select_good_bad_set()
{
    const std::optional<std::vector<GoodBadListLine>> lines = ReadList();
    if (!lines)
        return 0;
    const std::vector<std::string> types = ListedTypes(*lines);
    if (types.empty())
        return 0;
    for (std::size_t i = 0; i < types.size(); ++i)
        ConsolePrintf("%4zu %s\n", i, types[i].c_str());
    int index = 0;
    if (const std::optional<std::string> answer = console_input().ReadLine("\nType Number : "))
    {
        std::istringstream number(*answer);
        number >> index;
    }
    // An answer that is not a number leaves 0, and one too large for int gives the largest int;
    // the clamp turns both into a valid position. The list is not empty here, so the upper limit
    // is at least 0.
    index = std::clamp(index, 0, static_cast<int>(types.size()) - 1);
    UseSetAsImageFolder(types[static_cast<std::size_t>(index)]);
    return index;
}

int step_good_bad_set()
{
    const std::optional<std::vector<GoodBadListLine>> lines = ReadList();
    if (!lines)
        return older_config().importEnabled;
    const std::vector<std::string> types = ListedTypes(*lines);
    if (types.empty())
        return older_config().importEnabled;
    const std::string current = error_image_settings().imageFolder;
    // The first type is the fallback when the current folder is not in the list, and also when it
    // is the last one, so stepping wraps round: with A, B, C the folder of C leads to A.
    std::string next = types.front();
    for (std::size_t i = 0; i + 1 < types.size(); ++i)
        if (current == "img_good/" + types[i])
            next = types[i + 1];
    ConsolePrintf("\nNext Type is %s\n", next.c_str());
    UseSetAsImageFolder(next);
    return older_config().importEnabled;
}

int good_bad_summary()
{
    SavedImageRunState& s = saved_image_run_state();
    s.components = 0;
    ConsoleInput& input = console_input();
    if (!input.AskYesNo(
            "\nReally Inspect all of all types in img_good and img_bad directories (y/n) : "))
        return -1;
    const std::optional<std::vector<GoodBadListLine>> lines = ReadList();
    if (!lines)
        return 1;
    if (older_config().colourMachine != 0)
    {
        theState.colourTraining =
            input.AskYesNo("\nBuild Colour Tables From Saved Images (y/n) : ");
        if (!theState.colourTraining)
            saved_image_run_neighbours().SetColourTrainingMode(3);
    }
    char answer[16];
    std::snprintf(answer, sizeof answer, "%d", theState.maxComponents);
    get_request_name(
        ("\nType Maximum Number of Components to Inspect [" + std::string(answer) + "] : ").c_str(),
        answer);
    std::istringstream typed(answer);
    int most = theState.maxComponents;
    // Only a positive number replaces the maximum. Other answers keep the old one, which stays in
    // theState as the default for the next call.
    if (typed >> most && most > 0)
        theState.maxComponents = most;
    std::string filter = "*";
    // Starts at 1 and not 0, so that the first type tested empties the report files and none is
    // treated as a single test. The value returned at the end is one more than the number of types
    // tested.
    int next = 1;
    int types = 0;
    for (const GoodBadListLine& line : *lines)
    {
        // Polled between types. A key typed while a set is running is taken by the run itself,
        // where Escape or 'x' ends only that set.
        const int key = poll_console_key();
        if (key == console_keys::kEscape || key == 'q' || key == 'x' || line.letter == 'x')
            break;
        // A filter holds for the 'd' lines after it until the next 'l' line, and only first
        // letters are compared: "l R" lets R0603 through and skips C0402. An 'l' without a word
        // lifts the filter. Types that begin with 'n' are skipped whatever the filter.
        if (line.letter == 'l')
            filter = line.word.empty() ? "*" : line.word;
        if (line.letter != 'd' || line.word[0] == 'n')
            continue;
        if (filter != "*" && line.word[0] != filter[0])
            continue;
        good_bad_threshold_test(line.word, next, theState.maxComponents);
        next += 1;
        types += 1;
    }
    if (theState.colourTraining)
    {
        SaveColourTrainingIfWanted();
        theState.colourTraining = false;
    }
    ConsolePrintf("\nResult is in \"img_good/good_bad_types.txt\" and img_good/gb_summaries.txt "
                  "for %d types %d components\n",
                  types, s.components);
    saved_image_inspection().showText("img_good/gb_summaries.txt");
    wait_for_console_key();
    return next;
}
