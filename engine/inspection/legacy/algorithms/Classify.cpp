// Defect classification and error names.

#include "engine/inspection/legacy/algorithms/Classify.h"

#include "engine/inspection/legacy/algorithms/DispatchSteps.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/colour/ColourLuts.h"
#include "engine/inspection/links/OlderClassifierLink.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/frame/control/ControlBridges.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ScreenText.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/results/legacy/verdict/BoardLimits.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace
{

using ClassifyNameRow = std::array<const char*, kErrorBits>;

// Position k in a row names mask bit 1 << k, so 0x10 is index 4: " XS Paste" in row 0 and " >Area"
// in row 1. The leading blank belongs to each name, and an empty entry is a bit without a name in
// that row.
constexpr std::array<ClassifyNameRow, kErrorNameTables> kBuiltInErrorNames = {{
    {" Missing", " Left Off", " Right Off", " Hor Off", " XS Paste", " Text", " Extra Part",
     " Bridging", " Tweeze", " BadJoint", " Skew", " Bad Fid", " Polarity", " RowOffset",
     " Billboard", " Damaged", " OCV Fail", " Flipped", " WrongCol"},
    {" <Area", " <XOffset", " <YOffset", "", " >Area", " >Height", " <Height", " >Volume",
     " <Volume", " Bridging", " >XOffset", " >YOffset", " FALSE_FAIL", " Skew", " Bad Fiducial",
     " Polarity", " RowOffset", " ", ""},
    {" Missing", " Left Off", " Right Off", " Hor Off", " XS Paste", " Text", " Extra Part",
     " Bridging", " Tweeze", " BadJoint", " Skew", " Bad Fiducial", " Polarity", " RowOffset",
     " Billboard", " Damaged", " OCV Fail", " Flipped", " WrongCol"},
    {" Missing", " X Offset", " ", " Y Offset", " Too Large", " Height", " Volume", " Blocked",
     " Overdrilled", " Underdrilled", " Too Large", " Bad Fiducial", " Polarity", " Too Large", "",
     "", "", "", ""},
    {" Missing", " X Offset", " ", " Y Offset", " Too Large", " Height", " Volume", " Blocked",
     " Too Deep      ", " Too Small     ", " Too Large", " Bad Fiducial", " Polarity", " b        ",
     "", "", "", "", ""},
}};

// Count fields and the bits they raise.
constexpr std::array<std::pair<int, int>, 10> kClassifyCountBits = {{{9, 0x200},
                                                                     {15, 0x4000},
                                                                     {10, 0x100},
                                                                     {11, 0x200},
                                                                     {13, 0x2000},
                                                                     {16, 0x20},
                                                                     {19, 0x8000},
                                                                     {21, 0x10000},
                                                                     {20, 0x20000},
                                                                     {22, 0x40000}}};

ClassifyLimits& ClassifyCurrentLimits()
{
    return scan_context().road.limits;
}

// Must run before classify_component_results, which reads these limits from the shared scan
// context and does not load them itself.
void ClassifyLoadLimits()
{
    ClassifyLimits& l = ClassifyCurrentLimits();
    get_cur_dev_pres_ofs_skew(&l.presence, &l.vertical, &l.horizontal, &l.skew);
    // The limits come through the camera's scales, whose signs follow the
    // axes' directions: an offset limit is a magnitude.
    l.vertical = std::abs(l.vertical);
    // The presence limit keeps its sign, because a negative one turns the presence comparison
    // round in classify_component_results.
    l.horizontal = std::abs(l.horizontal);
    // The cast drops the fraction, so a precision below 1 becomes 0; classify_component_results
    // then divides by 10 instead.
    l.skewDivisor = static_cast<int>(scan_context().road.dispatch.skewPrecision);
}

// Looks at the first underscore only: "C1_f2" qualifies, "C1_2_f" does not, and a name ending in
// its only underscore is caught by the length check.
bool ClassifyNameHasFAfterUnderscore(const std::string& name)
{
    const std::size_t u = name.find('_');
    return u != std::string::npos && u + 1 < name.size() && name[u + 1] == 'f';
}

// Names of the first four set bits, from the paste table whatever table is
// selected (as the result lines always showed them).
std::string ClassifyAppendMaskNames(int mask, int style)
{
    const ErrorNameTable& t = error_name_table();
    std::string out;
    int n = 0;
    for (int bit = 0; bit < kErrorBits && n < 4; ++bit)
    {
        if ((mask & (1 << bit)) == 0)
            continue;
        // n counts the names already written. Style 0 puts two names on a line, so mask 0x7 gives
        // <Area and <XOffset, then <YOffset on a second line; any other style separates them all
        // with commas.
        if (n == 1 || n == 3)
            out += ",";
        else if (n == 2)
            out += style == 0 ? "\n" : ",";
        out += " " + t.names[1][static_cast<std::size_t>(bit)];
        ++n;
    }
    // The newline is added even when no bit is set, so a zero mask yields just a line end.
    return out + "\n";
}

std::string ClassifyFormat(const char* format, auto... args)
{
    // snprintf cuts longer text to 255 characters and still terminates it. The arguments pass
    // through C varargs, so strings must be given as c_str().
    char line[256];
    std::snprintf(line, sizeof line, format, args...);
    return line;
}

} // namespace

ErrorNameTable& error_name_table()
{
    // Built once, on the first call. Every later call shares this one table, so a selection or a
    // renamed bit is seen by all the functions that follow.
    static ErrorNameTable table = []
    {
        ErrorNameTable t;
        for (int k = 0; k < kErrorNameTables; ++k)
            for (int bit = 0; bit < kErrorBits; ++bit)
                t.names[static_cast<std::size_t>(k)][static_cast<std::size_t>(bit)] =
                    kBuiltInErrorNames[static_cast<std::size_t>(k)][static_cast<std::size_t>(bit)];
        return t;
    }();
    return table;
}

// Undoes loaded names and the bit 5 renaming alike, but leaves lastResultText as it is. Pointers
// from first_error_name should not be kept across it, since the strings they point into are
// reassigned.
void reset_error_names()
{
    ErrorNameTable& t = error_name_table();
    for (int k = 0; k < kErrorNameTables; ++k)
        for (int bit = 0; bit < kErrorBits; ++bit)
            t.names[static_cast<std::size_t>(k)][static_cast<std::size_t>(bit)] =
                kBuiltInErrorNames[static_cast<std::size_t>(k)][static_cast<std::size_t>(bit)];
    t.selected = 0;
    t.loaded = 0;
}

void select_error_name_table(const std::string& type)
{
    ErrorNameTable& t = error_name_table();
    // The clamp keeps the group usable as an index: a group of 7 selects table 4, a negative one
    // table 0. A type beginning with 'p' then overrides the group with table 1.
    t.selected = std::clamp(application_light_group(), 0, kErrorNameTables - 1);
    if (!type.empty() && type[0] == 'p')
        t.selected = 1;
}

int classify(const AlgResults& results, int command, const std::string& name, int displayLevel,
             const std::string& type)
{
    // Loaded ahead of the early return, so the shared limits are refreshed even by a call that
    // classifies nothing.
    ClassifyLoadLimits();
    if ((!type.empty() && type[0] == 'n') || (command != 5 && command != 9))
        return 0;
    return classify_component_results(results, name, displayLevel, 0, type);
}

int classify_chip_cap(const AlgResults& results, const std::string& name, const std::string& type,
                      int displayLevel)
{
    // The type must be selected before the limits are loaded, because they are read for the
    // current device type. A caller must test for -1 before using the result as a mask, since it
    // has every bit set.
    if (select_dev_type(type.c_str(), name.c_str()) < 0)
        return -1;
    ClassifyLoadLimits();
    SCAN_LOG("classify_chip_cap", "About to classify chip cap for [ %s ]", name.c_str());
    // Passing 1 for forceFull gives names with an underscore the full judgement too.
    return classify_component_results(results, name, displayLevel, 1, type);
}

// Builds the mask in stages: presence first, then offsets and skew if the part is there, then the
// count fields, and last the overrides that replace or clear the mask. The order matters because
// later stages test what earlier ones set. The returned mask is 0 for a pass.
int classify_component_results(const AlgResults& r, const std::string& name, int displayLevel,
                               int forceFull, const std::string& type)
{
    ClassifyLimits& l = ClassifyCurrentLimits();
    const ViewRoadState& road = scan_context().road;
    select_error_name_table(type);
    l.pasteMaximum = l.skew; // kept: the paste maximum has always been the skew limit
    const int divisor = l.skewDivisor != 0 ? l.skewDivisor : 10;
    // The division truncates: with divisor 10, r[4] from 1800 to 1809, or the same values
    // negative, gives q = 180, which is taken as a half turn below.
    const int q = std::abs(r[4]) / divisor;
    const bool split = name.find('_') != std::string::npos;
    bool exempt = false;
    if (split && !type.empty() && type[0] == 's' && std::string(get_application_name()) == "Post")
    {
        std::array<int, 8> extra{};
        get_cur_dev_extra(extra.data(), 0xff);
        // An exempt part is still judged for presence, but not for offsets or skew.
        exempt = extra[0] != 0;
    }
    int mask = 0;
    bool countFields = true;
    // "C1_2" takes this branch and "C1_f2" does not. The mask stays 0 here, so presence, offsets
    // and skew cannot fail the part.
    if (forceFull == 0 && split && !exempt && !ClassifyNameHasFAfterUnderscore(name))
    {
        // Only the count fields judge such a split part.
    }
    else if (road.reverseLogic != 0)
    {
        // The mirror of the normal presence test: with a limit of 50 a reading of 60 fails here,
        // while 40 would fail below. A limit of 0 disables both tests. Offsets and skew are not
        // examined in reverse logic.
        if ((l.presence > 0 && r[0] > l.presence) || (l.presence < 0 && r[0] < -l.presence))
            mask = 1;
        // A missing part has no meaningful counts, so bit 1 stands alone.
        countFields = mask != 1;
    }
    else
    {
        if (l.presence > 0 && r[0] < l.presence)
            mask = 1;
        // Assigned, not or-ed: too much paste replaces a missing verdict. The mask is then
        // non-zero, which skips the offset tests, but it is not 1, so the count fields are still
        // added.
        if (!type.empty() && type[0] == 'p' && r[0] > l.pasteMaximum)
            mask = 0x10;
        if (l.presence < 0 && r[0] > -l.presence)
            mask = 1;
        // Offsets and skew are judged only while nothing has failed yet.
        if (mask == 0 && !(split && exempt))
        {
            // r[1] and r[2] share the vertical limit and r[3] has the horizontal one. A value
            // equal to its limit passes.
            if (std::abs(r[1]) > l.vertical)
                mask |= 0x2;
            if (std::abs(r[2]) > l.vertical)
                mask |= 0x4;
            if (std::abs(r[3]) > l.horizontal)
                mask |= 0x8;
            // A half turn is reported as polarity instead of skew, although its angle would
            // normally exceed the skew limit as well.
            if (q == 180 || q == 1800)
                mask |= 0x1000;
            else if (std::abs(r[4]) > l.skew)
                mask |= 0x400;
        }
        countFields = mask != 1;
    }
    // Any positive count raises its bit on top of those already set; fields 9 and 11 raise the
    // same bit, 0x200.
    if (countFields)
        for (const auto& [index, bit] : kClassifyCountBits)
            if (r[static_cast<std::size_t>(index)] > 0)
                mask |= bit;
    // A free-floating polarity box whose record found the part turned.
    if (countFields && (q == 180 || q == 1800))
    {
        // This matters for parts that skipped the skew test above, such as split names. The hook
        // is tested before the call because it may be unset.
        const OlderRoadSteps& steps = older_road_steps();
        if (steps.isFreeFloatingPolarity && steps.isFreeFloatingPolarity(name))
            mask |= 0x1000;
    }
    // A skew limit of exactly 1 works as a switch for 'd' types: the part must be absent. A found
    // part yields 0x40 alone, whatever else failed, and a missing one yields 0.
    if (l.skew == 1 && !type.empty() && type[0] == 'd')
        mask = (mask & 1) == 0 ? 0x40 : 0;
    OlderClassifierLink& classifiers = older_classifier_link();
    if (classifiers.MvcTrainingMode() == 4)
        mask = 0;
    bool renameBit5 = true;
    // Training colour presence: an absent verdict is what is being taught.
    if (colour_luts().trainingMode == 1 && (mask & 1) != 0)
    {
        mask = 0;
        renameBit5 = false;
    }
    // Bit 5 shares one slot for two meanings, so its name in table 0 is set at each failure. It
    // stays in the shared table after the call, over any name loaded into that slot.
    if (mask != 0 && renameBit5)
        error_name_table().names[0][5] = is_light_type_one() != 0 ? " Height" : " Text";

    const CurrentComponent& c = road.component;
    const std::string nameField = ClassifyFormat(" %-9s", name.c_str());
    // The offsets are printed divided by 100 with the fraction dropped, so 250 shows as 2 and -99
    // as 0. The limits were compared with the undivided values.
    const std::string line =
        ClassifyFormat("%-9s %-9s %12s %4d %5d %5d %5d %4d", name.c_str(), c.feeder.c_str(),
                       c.partNumber.c_str(), r[0], r[1] / 100, r[2] / 100, r[3] / 100, r[4]);
    SCAN_LOG("classify_component_results", "limits P= %d, V= %d, H= %d, skew= %d: %s", l.presence,
             l.vertical, l.horizontal, l.skew, line.c_str());
    if (mask != 0 && displayLevel != 0)
        post_component_fail(mask, name, c.partNumber);
    return show_result(mask, line, displayLevel, nameField, type);
}

// Reports the verdict and hands the mask back unchanged, so the classification can return this
// call directly.
int show_result(int mask, const std::string& line, int displayLevel, const std::string& nameField,
                const std::string&)
{
    int printLevel = 0;
    int resultsMode = 0;
    get_board_options(&printLevel, &resultsMode, nullptr);
    const int fast = get_fast_flag();
    ErrorNameTable& t = error_name_table();
    // Bit 2 of the print level chooses the full result line; otherwise only the name is kept.
    t.lastResultText = (printLevel & 2) != 0 ? line : nameField;
    // Failures are printed unless the fast flag is 2. A pass is printed only at a display level
    // above 1, with the fast flag 0 and a results mode other than 2.
    if ((mask != 0 && fast != 2) || (displayLevel > 1 && fast == 0 && resultsMode != 2))
        ConsolePrintf("%s%s", line.c_str(), ClassifyAppendMaskNames(mask, 0).c_str());
    // At a print level above 2 a pass comes here too, and gains only the line end.
    if (mask != 0 || printLevel > 2)
    {
        t.lastResultText += ClassifyAppendMaskNames(mask, 1);
        if (mask != 0 && fast == 0)
            show_error_names(mask);
    }
    SCAN_LOG("show_result", "%s", t.lastResultText.c_str());
    return mask;
}

int format_error_mask(const AlgResults&, int mask, std::string& buffer)
{
    // Replaces what the buffer held. Mask 0x400 gives " 400, " followed by >XOffset from table 1,
    // whatever table is selected.
    buffer = ClassifyFormat("%4x, ", mask) + ClassifyAppendMaskNames(mask, 0);
    return 0;
}

std::string error_mask_text(int mask, const std::string& type)
{
    // Selecting the table is a lasting side effect, even for a zero mask: later calls of
    // first_error_name use this type's table.
    select_error_name_table(type);
    if (mask == 0)
        return "[OK]";
    const ErrorNameTable& t = error_name_table();
    std::string text;
    for (int bit = 0; bit < kErrorBits; ++bit)
        if ((mask & (1 << bit)) != 0)
            text +=
                " " + t.names[static_cast<std::size_t>(t.selected)][static_cast<std::size_t>(bit)];
    return text;
}

// The pointer leads into the shared table, so copy the text if it must outlive a renaming, loading
// or reset. Bits from kErrorBits upwards are ignored.
const char* first_error_name(int mask)
{
    const ErrorNameTable& t = error_name_table();
    for (int bit = 0; bit < kErrorBits; ++bit)
        if ((mask & (1 << bit)) != 0)
            return t.names[static_cast<std::size_t>(t.selected)][static_cast<std::size_t>(bit)]
                .c_str();
    return nullptr;
}

const char* first_error_name_or_ok(int mask)
{
    const ErrorNameTable& t = error_name_table();
    // The first empty name in table 0 ends the search, although the name returned comes from the
    // selected table.
    for (int bit = 0; bit < kErrorBits && !t.names[0][static_cast<std::size_t>(bit)].empty(); ++bit)
        if ((mask & (1 << bit)) != 0)
            return t.names[static_cast<std::size_t>(t.selected)][static_cast<std::size_t>(bit)]
                .c_str();
    return "OK";
}

void show_error_names(int mask)
{
    const ErrorNameTable& t = error_name_table();
    const CurrentComponent& c = scan_context().road.component;
    display_set_text_size(1, 1);
    int n = 0;
    for (int bit = 0; bit < kErrorBits; ++bit)
    {
        // A bit without a name in table 0 is not drawn, whatever the selected table calls it.
        if ((mask & (1 << bit)) == 0 || t.names[0][static_cast<std::size_t>(bit)].empty())
            continue;
        const std::string& name =
            t.names[static_cast<std::size_t>(t.selected)][static_cast<std::size_t>(bit)];
        // Allows 8 pixels a character. " Missing" takes 64, so with x1 = 100 the text starts at
        // 28, left of the part; with x1 = 50 it would start at -22 and moves to the right of x2
        // instead.
        const int width = static_cast<int>(name.size()) * 8;
        int x = c.x1 - 8 - width;
        if (x < 0)
            x = c.x2 + 8;
        display_set_colour(1);
        // n counts only the names drawn, so the rows follow each other 16 pixels apart without
        // gaps.
        dsp_str(name.c_str(), x, c.y1 + 16 * n);
        ++n;
    }
}

int load_error_names()
{
    const char* path = "data/error_names.txt";
    const auto lines = legacy_files::ReadLines(path, 80);
    // Without the file the names in use stay untouched.
    if (!lines)
    {
        SCAN_LOG("load_error_names", "Cannot Open %s to read Alternate Error Names", path);
        return -1;
    }
    ErrorNameTable& t = error_name_table();
    int count = 0;
    for (const std::string& line : *lines)
    {
        if (line.empty() || line[0] != 'n')
            continue;
        if (count >= kErrorBits - 1)
            break; // bit 18's name is never replaced
        std::istringstream words(line);
        std::string first;
        std::string word;
        // The first word only marks the line; its place among the 'n' lines decides the bit. If
        // the first such line is "n7 Shifted", it renames bit 0 to " Shifted".
        words >> first >> word;
        // The blank plus at most 14 characters keeps the name within kErrorNameChars. A line
        // without a second word gives a single blank, not an empty name.
        t.names[0][static_cast<std::size_t>(count)] = " " + word.substr(0, kErrorNameChars - 1);
        ++count;
    }
    ConsolePrintf("Loaded %d Alternative names from %s\n", count, path);
    SCAN_LOG("load_error_names", "Loaded %d Alternative names from %s", count, path);
    if (count == 0)
        ConsolePrintf("Error Name Lines should begin with an 'n'\n");
    t.loaded = 1;
    return count;
}
