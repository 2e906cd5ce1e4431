/*
 * Inspects the saved images that match a pattern, one after another, and gathers their results.
 * list_saved_images resolves the folder inside the installation and takes a fixed list of names; a
 * run then calls theInspection for the result and the presence of each image it reaches, and
 * stores both in theState. Console keys, a stop request or a stop on pass or fail can end a run
 * early. The counters and vectors outlive a run, so callers clear what they want to start afresh.
 * theState has no lock of its own, so runs must not overlap.
 */
#include "engine/inspection/legacy/savedimages/SavedImageRuns.h"

#include "engine/inspection/legacy/savedimages/RunStatistics.h"

#include "engine/board/legacy/editor/TypeEditor.h"
#include "engine/board/legacy/library/TypeMaintenance.h"
#include "engine/frame/control/ControlBridges.h"
#include "engine/frame/legacy/DebugLogToggle.h"
#include "engine/frame/legacy/OlderFileLists.h"
#include "engine/frame/legacy/OlderFiles.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/OlderRequestChecks.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/ConsoleInput.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/GraphicsList.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/image/legacy/views/ColourViews.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/images/ColourPlanes.h"
#include "engine/inspection/legacy/images/ComponentImages.h"
#include "engine/inspection/legacy/images/SavedImageLoader.h"
#include "engine/inspection/links/SavedImageRunNeighbours.h"
#include "engine/inspection/unit/oldercode/OlderCodeBridges.h"
#include "engine/results/legacy/verdict/BoardLimits.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>

namespace
{

// Both limits go to list_saved_images, which stops one short of them: at most 39999 names for a
// run and 3509 for showing.
constexpr std::size_t kMostListed = 40000;
constexpr std::size_t kMostShown = 3510;
constexpr int kStopSystemError = 9;
// Where the colour planes of a stopped image's box go, right of the box.
constexpr int kColourPlanesShift = 150;
constexpr const char* kRunLog = "log/auto_image_inspect.log";

SavedImageRunState theState;
// Atomic, unlike theState, so that it can be read while another thread is running a set.
std::atomic<bool> theAutoRun{false};

// The presence of the last image the run inspected.
int theLastPresence = 0;

// The saved-component inspection: the loader's refusal, else the unit's
// verdict on the image's location (its error bits and presence column), or,
// without one, the failure and presence the older inspection recorded for
// the component.
int InspectSavedImage(const std::string& path)
{
    // Cleared first, so that an image the loader refuses reports presence 0 and not that of the
    // image before it.
    theLastPresence = 0;
    const int loaded = load_saved_component_image(path, 2, 0, 0);
    // The loader's negative code goes through unchanged; callers tell "not usable" (below 0) from
    // "failed" (1) by its sign.
    if (loaded < 0)
        return loaded;
    if (const std::optional<InspectedImageResult> unit = last_inspected_image_result())
    {
        theLastPresence = unit->presence;
        return unit->errors != 0 ? 1 : 0;
    }
    const CurrentComponent& c = scan_context().road.component;
    // A component without a recorded attempt counts as presence 0; otherwise the latest attempt
    // holds.
    theLastPresence = c.attempts.empty() ? 0 : c.attempts.back().presence;
    return c.er != 0 ? 1 : 0;
}

int LastPresence()
{
    return theLastPresence;
}

SavedImageInspection EngineInspection()
{
    return {&InspectSavedImage, &LastPresence, &view_in_notepad};
}

SavedImageInspection theInspection = EngineInspection();

// Text beyond 511 characters is cut off. The values go straight to snprintf, so strings must be
// passed as c_str().
std::string Formatted(const char* format, auto... values)
{
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// The presence line of an image against the limit: missing.txt when below a
// positive limit, present.txt when above a negative one.
void LogPresence(const SavedImageRun& run, const std::string& path, const std::string& name,
                 int presence, int result)
{
    SavedImageRunState& s = theState;
    const std::string line =
        Formatted("i %-40s %3d %4d %4d\nw\n", path.c_str(), presence, result, run.limit);
    // The sign of the limit chooses the test: 32 lists a presence of 31 or less as missing, -32
    // lists 33 or more as present, and a presence equal to the limit is not listed. Limits of -1,
    // 0 and 1 switch both tests off.
    bool listed = false;
    if (run.limit > 1 && presence < run.limit)
    {
        append_to_file("missing.txt", line);
        s.missing += 1;
        listed = true;
    }
    else if (run.limit < -1 && presence > -run.limit)
    {
        append_to_file("present.txt", line);
        s.present += 1;
        listed = true;
    }
    if (!listed || !s.training || run.options.autoRun)
        return;
    // A misclassified image of a training set is kept for a closer look.
    const std::string folder = resolve_inside_installation(run.folder, "tricky copy");
    if (folder.empty())
        return;
    std::error_code error;
    const std::filesystem::path tricky = std::filesystem::path(folder) / "tricky";
    std::filesystem::create_directories(tricky, error);
    if (!kyv::files::CopyFile(path, tricky / name, false, error))
        log_printf("could not copy %s to %s: %s", path.c_str(), tricky.c_str(),
                   error.message().c_str());
}

// The box's colour planes are shown beside it for the operator; a key
// (where one can come) goes on.
void WaitOnImage()
{
    show_colour_planes_of_box(kColourPlanesShift, 0);
    ConsolePrintf("Strike Any key to continue (e(dit ex(it) : ");
    refresh_screen();
    wait_for_console_key();
}

void RecheckWithClassifier()
{
    const CurrentComponent& c = scan_context().road.component;
    try_false_fail_mvc(c.name.c_str(), c.type.c_str(), 0);
}

// What a key means for the run: End stops it after the image just inspected, GoOn takes the next
// one.
enum class KeyAction
{
    GoOn,
    End
};

// Polls without waiting, so a run goes on when nothing is typed: poll_console_key then gives 0,
// which falls to the default.
KeyAction RunKey(const std::string& path)
{
    const int key = poll_console_key();
    switch (key)
    {
    case console_keys::kEscape:
    case 'x':
        return KeyAction::End;
    // Deletes the image just inspected from the disk, without asking. The run works on a list of
    // names taken at its start, so the indices of the images that follow do not shift.
    case 'D':
    {
        std::error_code error;
        if (!kyv::files::RemoveFile(path, error))
            log_printf("could not delete %s: %s", path.c_str(), error.message().c_str());
        return KeyAction::GoOn;
    }
    case 'l':
        clear_and_toggle_debug_log();
        return KeyAction::GoOn;
    case '2':
        show_colour_view();
        return KeyAction::GoOn;
    case 'e':
        edit_component_type(scan_context().road.component.type.c_str());
        return KeyAction::GoOn;
    case 'f':
        if (is_operator3_level())
            RecheckWithClassifier();
        return KeyAction::GoOn;
    default:
        return KeyAction::GoOn;
    }
}

} // namespace

SavedImageRunState& saved_image_run_state()
{
    return theState;
}

// The state is assigned in place, so references from saved_image_run_state and
// saved_image_inspection stay valid and see the defaults. An inspection put in place by a test is
// replaced by the engine's.
void reset_saved_image_runs()
{
    theState = SavedImageRunState{};
    theAutoRun = false;
    theInspection = EngineInspection();
    reset_statistics(0);
}

bool auto_image_run_active()
{
    return theAutoRun.load();
}

void set_auto_image_run(bool on)
{
    theAutoRun = on;
}

SavedImageInspection& saved_image_inspection()
{
    return theInspection;
}

// An empty folder stands for the installation folder itself. An empty result means refusal, so
// callers must test for it before they build a path from it.
std::string resolve_inside_installation(const std::string& folder, const char* who)
{
    const std::optional<std::filesystem::path> path =
        kyv::paths::ResolveInsideRoot(folder.empty() ? "." : folder, MakeRootedPath(""));
    if (!path)
    {
        log_printf("%s: refused <%s>, outside the installation folder", who, folder.c_str());
        ConsolePrintf("\nError: %s is not inside the installation folder\n", folder.c_str());
        return {};
    }
    return path->string();
}

SavedImageListing list_saved_images(const std::string& pattern, std::size_t most)
{
    SavedImageListing listing;
    const std::size_t cut = pattern.find_last_of("/\\");
    const std::string folder = cut == std::string::npos ? "." : pattern.substr(0, cut);
    const std::string wildcard = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
    listing.nativeFolder = resolve_inside_installation(folder, "saved image listing");
    if (listing.nativeFolder.empty())
    {
        listing.refused = true;
        return listing;
    }
    std::error_code error;
    for (const kyv::files::Entry& entry : kyv::files::List(listing.nativeFolder, wildcard, error))
    {
        // Tested before a name is added, hence at most most - 1 names: with most = 3 the loop ends
        // once two are held. Directories are skipped and do not use up the limit.
        if (listing.names.size() + 1 >= most)
            break;
        if (!entry.isDirectory)
            listing.names.push_back(entry.name);
    }
    return listing;
}

void append_to_file(const std::string& relative, const std::string& text)
{
    std::ofstream out(relative, std::ios::app);
    out << text;
    // A stream that failed to open also fails the write, so this one test covers both. The failure
    // is only logged and the run goes on.
    if (!out)
        log_printf("could not append to %s", relative.c_str());
}

int poll_console_key()
{
    ConsoleInput& input = console_input();
    // ReadKey is called only when a key is already there, which keeps the poll from blocking. A
    // negative result becomes 0, so callers see one value for "no key".
    if (!input.KeyWaiting())
        return 0;
    return std::max(0, input.ReadKey());
}

void wait_for_console_key()
{
    ConsoleInput& input = console_input();
    // Without a key source the function returns at once, so unattended runs are not held up here.
    if (input.HasKeySource())
        input.ReadKey();
}

std::string run_date_text()
{
    const std::time_t now =
        std::chrono::system_clock::to_time_t(kyv::timing::CurrentClock().WallNow());
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%d/%m/%Y %H:%M:%S", &parts);
    return text;
}

// Mode 0 is a fresh run. Modes 2 and 3 go back to the image before start, and mode 5 shows the
// colour view after its first image. Modes 2, 3 and 5 do not return at a stop on their first
// image; once the local mode has dropped to 0, the next stop ends the run.
int run_saved_image_inspection(const SavedImageRun& run)
{
    SavedImageRunState& s = theState;
    SavedImageInspection& inspection = theInspection;
    // Only mode 0 sets components back to zero; in the other modes it counts on from the run
    // before. failures is zeroed again below in any mode.
    if (run.mode == 0)
    {
        s.failures = 0;
        s.components = 0;
    }
    // The flag is set from the options but not cleared at the end of the run; a caller that asks
    // for autoRun switches it off itself.
    set_auto_image_run(run.options.autoRun);
    int index = std::max(run.start, 0);
    // A stop hands out the index after the stopped image, so these modes step back one: a stop on
    // image 7 gives next = 8, and start = 8 in mode 2 inspects image 7 again.
    if (run.mode == 2 || run.mode == 3)
        index = std::max(0, index - 1);
    const SavedImageListing listing = list_saved_images(run.pattern, kMostListed);
    const int count = static_cast<int>(listing.names.size());
    append_to_file(kRunLog, Formatted("\nStarting a run at %s for %s, %d parts\n\n",
                                      run_date_text().c_str(), run.pattern.c_str(), count));
    ConsolePrintf("\n\n%d Image Files match the pattern %s\nName         Type\n", count,
                  run.pattern.c_str());
    s.failures = 0;
    clear_selected_box();
    int mode = run.mode;
    // Must come after set_auto_image_run above, because it reads the flag set there.
    const bool redraw = s.training || auto_image_run_active();
    for (; index < count && index < run.end; ++index)
    {
        // Tested before the load, so the returned index is that of the first image not inspected.
        if (check_wait_interrupted() != 0)
            break;
        const std::string& name = listing.names[static_cast<std::size_t>(index)];
        const std::string path = (std::filesystem::path(listing.nativeFolder) / name).string();
        log_printf("about to load file %s", path.c_str());
        if (redraw && index % 10 == 0)
            clear_screen();
        const int result = inspection.inspect(path);
        if (redraw)
        {
            log_printf("about to flush_mock_vga buffer");
            refresh_screen();
        }
        log_printf("flushed_mock_vga buffer");
        s.components += 1;
        // Must follow inspect(): it reports the presence of the latest inspection, not of a named
        // image.
        const int presence = inspection.presence();
        s.presences.push_back(presence);
        s.results.push_back(result);
        if (run.presence != nullptr)
        {
            // Indexed by the image's place in the listing and not appended, so a run from start 5
            // puts its first value in element 5 and leaves 0 in the elements it had to create
            // before it. The limit lists are written only when this vector is given.
            if (run.presence->size() <= static_cast<std::size_t>(index))
                run.presence->resize(static_cast<std::size_t>(index) + 1, 0);
            (*run.presence)[static_cast<std::size_t>(index)] = presence;
            LogPresence(run, run.folder + "/" + name, name, presence, result);
        }
        // An unusable image (negative result) counts as a failure here, whereas
        // inspect_listed_images leaves it out of both of its counts. It never triggers the stop
        // below.
        if (result != 0)
            s.failures += 1;
        if ((result > 0 && run.options.stopOnFail) || (result == 0 && run.options.stopOnPass))
        {
            WaitOnImage();
            // Tests the local mode, which changes during the run, and not run.mode. A return from
            // here leaves lastRunFailures at its earlier value, and -1 tells the caller to look at
            // next.
            if (mode == 0 || mode == 1)
            {
                post_system_error(kStopSystemError);
                if (run.next != nullptr)
                    *run.next = index + 1;
                return -1;
            }
        }
        KeyAction action = KeyAction::GoOn;
        if (mode == 2 || mode == 3)
        {
            // The classifier looks at the stopped image once the operator
            // may re-check it; until then the check comes after every image.
            if (is_operator3_level())
            {
                RecheckWithClassifier();
                mode = 0;
            }
        }
        else if (mode == 5)
        {
            show_colour_view();
            mode = 0;
        }
        else
            action = RunKey(path);
        if (run.options.exportTypes)
            export_type(scan_context().road.component.type.c_str(), 0);
        if (action == KeyAction::End)
        {
            // break skips the loop's own increment, so it is done here; the returned index is then
            // one past the last inspected image, as at a normal end.
            ++index;
            break;
        }
    }
    close_log_files();
    s.lastRunFailures = s.failures;
    if (run.next != nullptr)
        *run.next = -1;
    return index;
}

// Appends to the caller's vectors and to the shared ones without clearing them, so several calls
// can build up one result. folder serves only the log text; the images come from the pattern.
int inspect_listed_images(const std::string& pattern, const std::string& folder,
                          std::vector<int>* results, std::vector<int>* presence, int& total)
{
    SavedImageRunState& s = theState;
    const SavedImageListing listing = list_saved_images(pattern, kMostListed);
    int inspected = 0;
    for (std::size_t i = 0; i < listing.names.size(); ++i)
    {
        if (check_wait_interrupted() != 0)
        {
            // The images done so far still reach total, although the return value gives only the
            // stop. Escape or 'x' below ends the loop too, but returns the normal count.
            total += inspected;
            return -3;
        }
        const std::string path =
            (std::filesystem::path(listing.nativeFolder) / listing.names[i]).string();
        log_printf("inspecting %s\\%s", folder.c_str(), listing.names[i].c_str());
        const int result = theInspection.inspect(path);
        const int value = theInspection.presence();
        s.presences.push_back(value);
        s.results.push_back(result);
        if (presence != nullptr)
            presence->push_back(value);
        if (results != nullptr)
            results->push_back(result);
        if (result >= 0)
            inspected += 1;
        if (result > 0)
            s.failures += 1;
        const int key = poll_console_key();
        if (key == console_keys::kEscape || key == 'x')
            break;
    }
    total += inspected;
    return inspected;
}

// The result is the number of names listed, even if max or a key ended the showing sooner. Results
// and presences are not added to the run state here.
int show_matching_images(const std::string& pattern, const std::string& folder, int max)
{
    const SavedImageListing listing = list_saved_images(pattern, kMostShown);
    const int count = static_cast<int>(listing.names.size());
    if (count == 0)
        return 0;
    ConsolePrintf("%d image files match the pattern %s", count, pattern.c_str());
    ConsolePrintf("Name                Type\n");
    for (int i = 0; i < count && i < max; ++i)
    {
        theInspection.inspect((std::filesystem::path(listing.nativeFolder) /
                               listing.names[static_cast<std::size_t>(i)])
                                  .string());
        const int key = poll_console_key();
        if (key == console_keys::kEscape || key == 'x')
            break;
    }
    log_printf("shown images of %s in %s", pattern.c_str(), folder.c_str());
    return count;
}

int show_images_of_string(const std::string& text)
{
    if (!kyv::paths::IsSafeName(text))
    {
        log_printf("show_images_of_string: <%s> is not a plain name part", text.c_str());
        return 0;
    }
    saved_image_run_neighbours().ClearConvexityGraphs();
    const std::string folder = error_image_settings().imageFolder;
    return show_matching_images(folder + "/*" + text + "*.p*", folder, 1510);
}

void plot_presence_statistics(int top, int bottom)
{
    // The type is that of the current component, hence of the last image loaded. For an "s" type
    // whose graphs cannot be drawn, the presence plot below is used after all.
    const std::string& type = scan_context().road.component.type;
    if (!type.empty() && type[0] == 's' &&
        saved_image_run_neighbours().DrawConvexityGraphs(800, 50))
        return;
    const SavedImageRunState& s = theState;
    plot_run_statistics(s.presences.data(), static_cast<int>(s.presences.size()), type, top, bottom,
                        s.plotThreshold);
}

int multiple_saved_image_inspection(const SavedImageRunOptions& options, int start, int mode)
{
    SavedImageRunState& s = theState;
    ConsolePrintf("Multiple Saved Image File Inspection\n");
    char answer[80];
    // The buffer starts with the current string, cut to 79 characters, and what it holds after the
    // prompt is kept as the default for the next call.
    std::snprintf(answer, sizeof answer, "%s", s.imageFileString.c_str());
    get_request_name(Formatted("\nType Image File String [%s] : ", answer).c_str(), answer);
    s.imageFileString = answer;
    const std::string folder = error_image_settings().imageFolder;
    saved_image_run_neighbours().ClearConvexityGraphs();
    // The steady clock keeps the reported duration right when the system time is changed during
    // the run.
    const auto started = kyv::timing::CurrentClock().SteadyNow();
    int next = -1;
    SavedImageRun run;
    run.pattern = folder + "/" + s.imageFileString + ".p*";
    run.folder = folder;
    run.options = options;
    run.start = start;
    run.next = &next;
    run.mode = mode;
    // Cleared on each call, so after a resume the plot covers only the images since the resume,
    // not the whole folder.
    s.presences.clear();
    s.results.clear();
    const int reached = run_saved_image_inspection(run);
    // A stop returns before the plot. next is then at least 1, so it cannot be mistaken for the 0
    // of a finished run.
    if (reached < 0)
        return next;
    clear_screen();
    clear_graphics_list();
    plot_presence_statistics(200, 400);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        kyv::timing::CurrentClock().SteadyNow() - started);
    ConsolePrintf("\n\n%d Images Inspected %d failed, Report Written to "
                  "log/auto_image_inspect.log in %d seconds\n\n",
                  s.components, s.lastRunFailures, static_cast<int>(seconds.count()));
    refresh_screen();
    wait_for_console_key();
    return 0;
}
