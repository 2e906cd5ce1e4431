/*
 * Walks the board from one component of a type to the next, inspects each stop and gathers
 * presence values, and joint parameter values where there are any, into one shared state. The
 * summaries, the bar charts and the good and bad row lists are built from that state. The front
 * and back line entry points choose the line, note whether fiducials must be located again, and
 * then start the walk. Afterwards a listed row can be inspected again by its index. A mutex guards
 * the state and is not recursive, so a function holding it must not call another that takes it.
 */
#include "engine/inspection/legacy/engtests/TypePresence.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/OlderRequestChecks.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/ConsoleInput.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/inspection/legacy/board/BoardEntry.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/links/CadPairLink.h"
#include "engine/inspection/legacy/board/links/ScanFiducialsLink.h"
#include "engine/inspection/legacy/lineside/BarChart.h"
#include "engine/inspection/legacy/navigation/DeviceNavigation.h"
#include "engine/inspection/legacy/navigation/RowQueries.h"
#include "engine/inspection/legacy/navigation/ViewNavigation.h"
#include "engine/inspection/legacy/views/DisplayViewport.h"
#include "engine/inspection/legacy/views/ViewProcessing.h"
#include "engine/inspection/links/OlderClassifierLink.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/machineio/legacy/XyLinePositions.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace
{

std::mutex theStateLock;
TypePresenceState theState;

// Takes no lock itself; the callers below hold theStateLock while they use the reference.
TypePresenceState& State()
{
    return theState;
}

// Values beyond either end are counted in the first or last bin, so the result can always be used
// as an index.
int Clamped(int value)
{
    return std::clamp(value, 0, kTypePresenceBins - 1);
}

// The presence values of the inspected component, one per alternative type
// tried; a 'p' type's values are divided by 4.
std::vector<int> PresenceValues(const CurrentComponent& c)
{
    std::vector<int> values;
    for (const InspectionAttempt& attempt : c.attempts)
    {
        // Tested before the push, so the list never grows past the limit and further attempts are
        // ignored.
        if (static_cast<int>(values.size()) >= kTypePresenceMaxAlternatives)
            break;
        const bool paste = !attempt.type.empty() && attempt.type[0] == 'p';
        values.push_back(paste ? attempt.presence / 4 : attempt.presence);
    }
    return values;
}

// An empty list returns the default statistics, as there is nothing to divide by. Values 2, 4 and
// 6 give mean 4 and sigma sqrt(56/3 - 16) = 1.63, stored as 1.
PresenceStatistics StatisticsOf(const std::vector<int>& values)
{
    PresenceStatistics result;
    if (values.empty())
        return result;
    double sum = 0.0, squares = 0.0;
    for (const int v : values)
    {
        sum += v;
        squares += static_cast<double>(v) * v;
    }
    const double n = static_cast<double>(values.size());
    const double mean = sum / n;
    result.mean = static_cast<int>(mean);
    // Held at 0 because rounding can make the variance of equal values slightly negative.
    result.sigma = static_cast<int>(std::sqrt(std::max(0.0, squares / n - mean * mean)));
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    result.minimum = *low;
    result.maximum = *high;
    return result;
}

// Each occurrence's first presence value (0 when none was measured).
std::vector<int> FirstPresenceValues(const TypePresenceState& s)
{
    std::vector<int> firsts;
    firsts.reserve(s.samples.size());
    for (const std::vector<int>& sample : s.samples)
        firsts.push_back(sample.empty() ? 0 : sample[0]);
    return firsts;
}

// Uses the first alternative's value of each occurrence; the other alternatives appear in the
// histograms and listings only.
void Summarise(TypePresenceState& s)
{
    const PresenceStatistics statistics = StatisticsOf(FirstPresenceValues(s));
    s.mean = statistics.mean;
    s.sigma = statistics.sigma;
    s.minimum = statistics.minimum;
    s.maximum = statistics.maximum;
}

bool IsJointApplication(int application)
{
    return application == 9 || application == 12;
}

// The joints recorded since the last take, the record emptied; none while
// the joint records are not there.
std::vector<ClassifierViewJoint> TakeJoints()
{
    std::optional<std::vector<ClassifierViewJoint>> joints =
        older_classifier_link().TakeViewJoints();
    return joints ? std::move(*joints) : std::vector<ClassifierViewJoint>{};
}

// A shifted joint-case value's bin: out of range goes to bin 0.
std::size_t JointBin(long long shifted)
{
    return shifted < 0 || shifted >= kTypePresenceBins ? 0 : static_cast<std::size_t>(shifted);
}

// The joint case's statistics and histograms: every presence and parameter
// value shifted by the smallest one's distance below 0.
void SummariseJoints(TypePresenceState& s)
{
    // The statistics are taken from the unshifted values; the offset below applies to the
    // histograms alone.
    Summarise(s);
    const std::vector<int> firsts = FirstPresenceValues(s);
    // Starting at 0 means values that are all positive are not shifted. With a smallest value of
    // -30 the offset is 30, so -30 lands in bin 0 and 12 in bin 42.
    int smallest = 0;
    for (const int v : firsts)
        smallest = std::min(smallest, v);
    for (JointParameterSeries& series : s.jointParameters)
        for (const int v : series.values)
            smallest = std::min(smallest, v);
    // Negating the lowest int would overflow, so the test is done in 64 bits and the offset is
    // capped at INT_MAX.
    s.offset = -static_cast<long long>(smallest) > INT_MAX ? INT_MAX : -smallest;
    // Rebuilt from the stored values. A run without reset keeps the earlier samples, which would
    // otherwise be counted twice.
    s.jointPresenceHistogram.fill(0);
    // The sum is formed in 64 bits, since a large value plus the offset may exceed int.
    for (const int v : firsts)
        s.jointPresenceHistogram[JointBin(static_cast<long long>(v) + s.offset)] += 10;
    for (JointParameterSeries& series : s.jointParameters)
    {
        series.statistics = StatisticsOf(series.values);
        series.histogram.fill(0);
        for (const int v : series.values)
            series.histogram[JointBin(static_cast<long long>(v) + s.offset)] += 10;
    }
}

const std::string* EmptyBarNames()
{
    // Static, so the returned pointer stays valid after the call. The chart takes one name per
    // bin, and these leave the bars unlabelled.
    static const std::vector<std::string> names(kTypePresenceBins);
    return names.data();
}

// Each alternative's histogram smoothed over three bins and drawn as a bar
// graph band with its title and a line at the threshold.
void DrawHistograms(const TypePresenceState& s)
{
    set_viewport_by_mode(0);
    // At least one band, which avoids a division by zero when nothing was measured.
    const int bands = std::max(1, static_cast<int>(s.histograms.size()));
    const int height = YS > 0 ? YS : 480;
    const int left = 120;
    // One pixel column per bin, which lets the threshold line be placed by adding the bin number
    // to left.
    const int right = left + kTypePresenceBins;
    for (int a = 0; a < static_cast<int>(s.histograms.size()); ++a)
    {
        const auto& h = s.histograms[static_cast<std::size_t>(a)];
        std::array<int, kTypePresenceBins> smoothed{};
        for (int b = 0; b < kTypePresenceBins; ++b)
        {
            // At the two ends the missing neighbour is replaced by the end bin itself. The weights
            // are 1, 2, 1 over 4: a lone bin of 10 becomes 5, with 2 on either side.
            const int before = h[static_cast<std::size_t>(std::max(b - 1, 0))];
            const int after = h[static_cast<std::size_t>(std::min(b + 1, kTypePresenceBins - 1))];
            smoothed[static_cast<std::size_t>(b)] =
                (before + 2 * h[static_cast<std::size_t>(b)] + after) / 4;
        }
        // Multiplying before dividing spreads the rounding over the bands: 480 rows in three bands
        // give 0-159, 160-319 and 320-479.
        const int top = a * height / bands;
        const int bottom = (a + 1) * height / bands - 1;
        char title[96];
        std::snprintf(title, sizeof title, "Presence values for %s ", s.type.c_str());
        draw_bar_chart(smoothed.data(), kTypePresenceBins, left, top, right, bottom,
                       EmptyBarNames(), title, 0, 1);
        // Clamped like the values, so a threshold beyond the bins is drawn at the edge of the
        // chart.
        const int x = left + Clamped(s.threshold);
        display_line(x, top, x, bottom);
    }
    refresh_screen();
}

void PrintSummary(const TypePresenceState& s)
{
    ConsolePrintf("\nThreshold = %3d, %d occurrences of %s, %d were good, %d were bad, %d AU\n",
                  s.threshold, static_cast<int>(s.samples.size()), s.type.c_str(),
                  static_cast<int>(s.goodRows.size()), static_cast<int>(s.badRows.size()),
                  s.alternatives);
    // The single values are listed for fewer than 200 occurrences; longer runs print the counts
    // and charts alone.
    if (s.samples.size() < 200)
        for (int a = 0; a < s.alternatives; ++a)
        {
            std::string line;
            // Occurrences can differ in how many alternatives were tried, so those without a value
            // at this position are passed over.
            for (const std::vector<int>& sample : s.samples)
                if (a < static_cast<int>(sample.size()))
                    line += std::to_string(sample[static_cast<std::size_t>(a)]) + " ";
            ConsolePrintf("\nPresences for %-12s %s", a == 0 ? s.type.c_str() : "alternative",
                          line.c_str());
        }
    DrawHistograms(s);
    ConsolePrintf("\nPress <esc> to exit, or Click the mouse to measure presence value : ");
}

// One band of the joint case: the histogram with its title, and its
// threshold and statistics written beside it.
void DrawJointBand(const std::array<int, kTypePresenceBins>& histogram, int top, int bottom,
                   const std::string& title, const std::vector<std::string>& texts)
{
    const int left = 120;
    const int right = left + kTypePresenceBins;
    draw_bar_chart(histogram.data(), kTypePresenceBins, left, top, right, bottom, EmptyBarNames(),
                   title, 0, 1);
    // Dividing by one more than the number of texts leaves a gap above the first and below the
    // last: 191 rows and five texts give a step of 31.
    const int step = std::max(1, (bottom - top) / static_cast<int>(texts.size() + 1));
    for (std::size_t i = 0; i < texts.size(); ++i)
        dsp_str(texts[i].c_str(), right + 20, top + step * static_cast<int>(i + 1));
}

// The format must take a character and then an int, in that order. Text beyond 95 characters is
// cut.
std::string Formatted(const char* format, char letter, int value)
{
    char text[96];
    std::snprintf(text, sizeof text, format, letter, value);
    return text;
}

std::string Formatted(const char* format, int value)
{
    char text[96];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

void PrintJointSummary(const TypePresenceState& s)
{
    ConsolePrintf("\n%d Occurrences of %s, %d were good, %d were bad\n",
                  static_cast<int>(s.samples.size()), s.type.c_str(),
                  static_cast<int>(s.goodRows.size()), static_cast<int>(s.badRows.size()));
    ConsolePrintf("Total number of joints analysed = %d\n", s.jointsAnalysed);
    set_viewport_by_mode(0);
    const int parameters = static_cast<int>(s.jointParameters.size());
    // Each parameter gets a band, the presence histogram one more, and one band stays free at the
    // bottom. Four parameters give bands of 96 rows, with presence at 384-479.
    const int band = 576 / (parameters + 2);
    for (int p = 0; p < parameters; ++p)
    {
        const JointParameterSeries& series = s.jointParameters[static_cast<std::size_t>(p)];
        const char c = series.letter;
        const PresenceStatistics& st = series.statistics;
        char title[96];
        std::snprintf(title, sizeof title, "%c parameter value for %s ", c, s.type.c_str());
        DrawJointBand(series.histogram, p * band, (p + 1) * band - 1, title,
                      {Formatted("Threshold value for %c = %d", c, series.threshold),
                       Formatted("Maximum %c value = %5d", c, st.maximum),
                       Formatted("Minimum %c value = %5d", c, st.minimum),
                       Formatted("Mean %c value = %5d", c, st.mean),
                       Formatted("Sigma value of %c = %5d", c, st.sigma)});
    }
    char title[96];
    std::snprintf(title, sizeof title, "Presence values for %s", s.type.c_str());
    DrawJointBand(s.jointPresenceHistogram, parameters * band, (parameters + 1) * band - 1, title,
                  {Formatted("Presence threshold value = %d", s.threshold),
                   Formatted("Maximum presence value = %5d", s.maximum),
                   Formatted("Minimum presence value = %5d", s.minimum),
                   Formatted("Mean presence value = %5d", s.mean),
                   Formatted("Sigma presence value = %5d", s.sigma)});
    refresh_screen();
    ConsolePrintf("\nPress <esc> to exit, or Click the mouse to measure the parameter values : ");
}

// The first component of the walk: the next one of the type, or the
// selected one when it is the type's only component.
int FirstOfType(const std::string& type, int view)
{
    const int next = goto_next_type(type, view);
    if (next >= 0)
        return next;
    // When the search finds no next component, the selected one may still be of this type. Its row
    // and type are checked first, because the selection may be of another type.
    const int row = scan_context().road.component.row;
    if (row_on_board(row) && row_type(row) == type)
        return goto_found_row("inspect_type_presence", row, -1);
    return -1;
}

// A key typed during the walk: 'x' ends it, 'f' turns the display off.
bool OperatorEndsWalk()
{
    ConsoleInput& input = console_input();
    // Returns at once when no key is waiting, so the walk never pauses for the operator. One key
    // is read per call.
    if (!input.KeyWaiting())
        return false;
    const int key = input.ReadKey();
    if (key == 'f' || key == 'F')
        scan_context().scan.fast = 1;
    return key == 'x' || key == 'X' || key == console_keys::kEscape;
}

// Tested before every inspection, since a run without reset continues lists that may already be
// nearly full.
bool ListsHaveRoom(const TypePresenceState& s)
{
    return static_cast<int>(s.samples.size()) < kTypePresenceMaxOccurrences &&
           static_cast<int>(s.goodRows.size()) < kTypePresenceMaxOccurrences &&
           static_cast<int>(s.badRows.size()) < kTypePresenceMaxOccurrences;
}

// Outside the joint case: each alternative's presence value, counted in
// its histogram.
void FilePresence(TypePresenceState& s, const std::vector<int>& values)
{
    // The count and the histograms only grow, so an occurrence with fewer alternatives does not
    // discard what earlier ones filed.
    s.alternatives = std::max(s.alternatives, static_cast<int>(values.size()));
    if (s.histograms.size() < values.size())
        s.histograms.resize(values.size());
    for (std::size_t a = 0; a < values.size(); ++a)
        s.histograms[a][static_cast<std::size_t>(Clamped(values[a]))] += 10;
    s.samples.push_back(values);
}

// The joint case: the first presence value and each joint's parameter
// values (histograms wait for the summary, which knows the shift).
void FileJoints(TypePresenceState& s, const std::vector<int>& values,
                const std::vector<ClassifierViewJoint>& joints)
{
    // One entry is stored even when no value was measured, which keeps samples in step with
    // sampleRows.
    s.samples.push_back({values.empty() ? 0 : values[0]});
    for (const ClassifierViewJoint& joint : joints)
    {
        SCAN_LOG("inspect_type_presence", "jview->num_parm = %d", joint.parameters);
        // The reported count is held to the number of values the joint carries, because it drives
        // the indexing below.
        const int parameters =
            std::clamp(joint.parameters, 0, static_cast<int>(joint.values.size()));
        if (static_cast<int>(s.jointParameters.size()) < parameters)
            s.jointParameters.resize(static_cast<std::size_t>(parameters));
        for (std::size_t p = 0; p < static_cast<std::size_t>(parameters); ++p)
        {
            JointParameterSeries& series = s.jointParameters[p];
            // The letter is later printed with %c, so anything outside printable ASCII is replaced
            // by a dash.
            series.letter =
                joint.letters[p] >= 32 && joint.letters[p] < 127 ? joint.letters[p] : '-';
            // There may be fewer limits than values. Where a limit exists, the latest joint's one
            // replaces the earlier.
            if (p < joint.limits.size())
                series.threshold = joint.limits[p];
            series.values.push_back(joint.values[p]);
        }
        ++s.jointsAnalysed;
    }
    SCAN_LOG("inspect_type_presence", "sum_of_joints = %d", s.jointsAnalysed);
}

// Inspects the selected component and files its values; the row.
int InspectOccurrence(TypePresenceState& s, bool jointApplication)
{
    // A reference to the live component, so the attempts and the error read further down are those
    // of the inspection just made.
    CurrentComponent& c = scan_context().road.component;
    inspect_box();
    SCAN_LOG("inspect_type_presence", "after inspect_box num_of_join = %d, in_inspect = %d",
             s.jointsAnalysed, scan_context().scan.inInspect);
    int pres = 0, vert = 0, horiz = 0, skew = 0;
    get_cur_dev_pres_ofs_skew(&pres, &vert, &horiz, &skew);
    // Overwritten at each occurrence; the summary shows the one from the last.
    s.threshold = pres;
    refresh_screen();
    const std::vector<int> values = PresenceValues(c);
    // Taken straight after the inspection, so the joints belong to this occurrence and the record
    // is empty for the next.
    const std::vector<ClassifierViewJoint> joints =
        jointApplication ? TakeJoints() : std::vector<ClassifierViewJoint>{};
    // Under a joint application an occurrence that yields no joints is filed like any other, by
    // its presence values.
    if (joints.empty())
        FilePresence(s, values);
    else
        FileJoints(s, values, joints);
    // Pushed once per occurrence, so entry i here is the row of samples[i].
    s.sampleRows.push_back(c.row);
    (c.er != 0 ? s.badRows : s.goodRows).push_back(c.row);
    return c.row;
}

} // namespace

// Hands out a copy made under the lock, so the caller can read it at leisure while a later run
// changes the original.
TypePresenceState type_presence_state()
{
    const std::lock_guard hold(theStateLock);
    return theState;
}

void reset_type_presence()
{
    const std::lock_guard hold(theStateLock);
    theState = TypePresenceState{};
}

// Returns the number of components inspected by this call, which differs from the size of the
// sample list when reset is 0 and earlier samples are kept.
int inspect_type_presence(const std::string& type, int reset, int show)
{
    // The test runs on the scan's one worker; the lock guards the copies the
    // console and the tests take.
    const std::lock_guard hold(theStateLock);
    TypePresenceState& s = State();
    const int application = get_current_application();
    if (reset != 0)
    {
        // The line entry points set this request just before calling here, so clearing the state
        // must not lose it.
        const bool request = s.fiducialRequest;
        s = TypePresenceState{};
        s.fiducialRequest = request;
    }
    // The walk below searches for the shortened name, not the one passed in.
    s.type = type.substr(0, kTypePresenceTypeChars);
    if (type.size() > kTypePresenceTypeChars)
        log_printf("inspect_type_presence: type name %s cut to %zu characters", type.c_str(),
                   kTypePresenceTypeChars);
    if (show != 0)
        ConsolePrintf("Inspect type [ %s ]\n\nType 'x' to exit, f for fast\n", s.type.c_str());
    ViewRoadState& road = scan_context().road;
    // Stays set for the whole walk and is cleared just before the return, so an early return added
    // in between would have to clear it too.
    road.inMultiTest = 1;
    const bool jointApplication = IsJointApplication(application);
    // Joints recorded before the walk belong to no occurrence.
    if (jointApplication)
        TakeJoints();
    SCAN_LOG("inspect_type_presence", "just before do. num_of_join = %d\n", s.jointsAnalysed);
    SCAN_LOG("inspect_type_presence", "application %d", application);

    int inspected = 0;
    int first = -1;
    int view = FirstOfType(s.type, road.navigationView);
    // Ends when no further component is found, a list is full, the walk is back at its first row,
    // or a stop is asked for.
    while (view >= 0 && ListsHaveRoom(s))
    {
        const int row = road.component.row;
        // The first row is remembered to notice a full round: rows 4, 9, 15 and then 4 again stop
        // the walk after three inspections.
        if (first < 0)
            first = row;
        else if (row == first)
            break;
        InspectOccurrence(s, jointApplication);
        ++inspected;
        // Asked after the values are filed, so a stop never leaves an occurrence half recorded.
        if (check_stop_request() != 0 || OperatorEndsWalk())
            break;
        view = goto_next_type(s.type, view);
    }
    // A joint application that recorded no joints falls back to the plain presence summary.
    const bool jointCase = jointApplication && s.jointsAnalysed > 0;
    if (jointCase)
        SummariseJoints(s);
    else
    {
        Summarise(s);
        ConsolePrintf("Mean presence value = %4d, Sigma = %4d, %d alternative types\n", s.mean,
                      s.sigma, s.alternatives);
        ConsolePrintf("Min  presence value = %4d, Max   = %4d\n", s.minimum, s.maximum);
    }
    clear_screen();
    // A reset of 2 clears the state like any other nonzero value but leaves out the charts and the
    // closing prompt.
    if (show != 0 && reset != 2)
    {
        if (jointCase)
            PrintJointSummary(s);
        else
            PrintSummary(s);
    }
    road.inMultiTest = 0;
    return inspected;
}

namespace
{

// The test (or, without a type, the whole board) on the line the run's
// offsets were set for; a later listed row locates the fiducials again
// when asked.
int InspectTypeOnLine(const std::string& type, int reset, bool fiducialRequest)
{
    {
        // Held in a block of its own: inspect_type_presence takes the same mutex, and locking it
        // twice on one thread would deadlock.
        const std::lock_guard hold(theStateLock);
        State().fiducialRequest = fiducialRequest;
    }
    if (type.empty())
        return insp_pcb_immediate();
    // Comes after the caller has set the line position and before the walk, so the components are
    // found with that line's fiducials.
    scan_fiducials().LocateAllFiducialsOnly(0);
    return inspect_type_presence(type, reset, 1);
}

} // namespace

int inspect_type_on_front_line(const std::string& type, int reset)
{
    scan_context().road.reverseLogic = 0;
    cad_pair_link().PutLinePosition(0);
    return InspectTypeOnLine(type, reset, false);
}

int inspect_type_on_back_line(const std::string& type, int reset)
{
    // Leaves before any line setting is changed, so there is nothing to put back.
    if (check_dual_line_setup() != 0)
        return 0;
    scan_context().road.reverseLogic = 1;
    cad_pair_link().PutLinePosition(1);
    // The request is set to true because the front line's position returns below; a listed row
    // inspected later then needs its fiducials located first.
    const int inspected = InspectTypeOnLine(type, reset, true);
    cad_pair_link().PutLinePosition(0);
    scan_context().road.reverseLogic = 0;
    return inspected;
}

// Returns the index to inspect next, wrapping to 0 after the last: with a count of 3, index 0
// gives 1 and index 2 gives 0. Returns -1 when the row cannot be inspected.
int inspect_listed_row(PresenceList list, int index, int count)
{
    std::string type;
    int row = -1;
    bool locate = false;
    {
        const std::lock_guard hold(theStateLock);
        TypePresenceState& s = State();
        locate = s.fiducialRequest;
        // Cleared as it is read, so the fiducials are located once per request, even if the row
        // turns out to be unusable.
        s.fiducialRequest = false;
        const std::vector<int>& rows = list == PresenceList::Good ? s.goodRows : s.badRows;
        if (index >= 0 && index < static_cast<int>(rows.size()))
            row = rows[static_cast<std::size_t>(index)];
        type = s.type;
    }
    if (locate)
        scan_fiducials().LocateAllFiducialsOnly(0);
    // The list stores bare row numbers, so the row must still exist and still hold the tested type
    // before the table moves.
    if (count <= 0 || row < 0 || !row_on_board(row) || row_type(row) != type)
        return -1;
    const int view = view_of_row(row, 0);
    if (view < 0 || move_to_component_view(view) < 0)
        return -1;
    // The move to the view has succeeded by now, and inspect_box works on the component selected
    // here.
    select_board_row(row, view);
    inspect_box();
    refresh_screen();
    return index + 1 < count ? index + 1 : 0;
}

namespace
{

int NextListed(PresenceList list, int* cursor)
{
    int count = 0;
    {
        const std::lock_guard hold(theStateLock);
        const TypePresenceState& s = State();
        // The lock is released before inspect_listed_row takes it again. That function checks the
        // index against the list once more, so a change in between does no harm.
        count = static_cast<int>((list == PresenceList::Good ? s.goodRows : s.badRows).size());
    }
    const int next = inspect_listed_row(list, *cursor, count);
    // A failure keeps the cursor where it is, so the next call tries the same entry.
    if (next >= 0)
        *cursor = next;
    return next;
}

// Kept apart so that stepping through one list does not move the place in the other.
int theGoodCursor = 0;
int theBadCursor = 0;

} // namespace

int inspect_next_good()
{
    return NextListed(PresenceList::Good, &theGoodCursor);
}

int inspect_next_bad()
{
    return NextListed(PresenceList::Bad, &theBadCursor);
}

// Gives the box centre relative to the viewport origin, and whether the box takes up no more than
// half the viewport in both directions. The centre comes from the plain box, without the chip
// margin.
void box_fits_viewport_half(int x1, int y1, int x2, int y2, char typeLetter, bool chipClassifier,
                            int originX, int originY, int viewportW, int viewportH, int* x, int* y,
                            int* fits)
{
    *x = (x1 + x2) / 2 - originX;
    *y = (y1 + y2) / 2 - originY;
    int w = x2 - x1;
    int h = y2 - y1;
    if ((typeLetter == 'r' || typeLetter == 'c') && chipClassifier)
    {
        if (w < h)
            h += 70;
        else
            w += 100;
    }
    *fits = (h <= viewportH / 2 && w <= viewportW / 2) ? 1 : 0;
}

void comp_box_fits_viewport_half(int* x, int* y, int* fits)
{
    const CurrentComponent& c = scan_context().road.component;
    int originX = 0, originY = 0;
    get_viewport(&originX, &originY);
    // An empty type passes a null character, which matches neither chip letter, so no margin is
    // added.
    box_fits_viewport_half(c.x1, c.y1, c.x2, c.y2, c.type.empty() ? '\0' : c.type[0],
                           older_classifier_link().ChipClassifierFlag(), originX, originY,
                           viewport_width, viewport_height, x, y, fits);
}
