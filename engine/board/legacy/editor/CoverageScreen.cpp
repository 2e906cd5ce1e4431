/*
 * Runs the form on which the pad and lead values of the current component are edited, and reports
 * their coverage. run_coverage_screen loads both records, binds the form's fields to their members
 * and gives edit_fields two callbacks, one for the status and one for commands. The functions
 * share the static padRecord and leadRecord: the fields point into them, the status is computed
 * from them and the store commands pass them on to the library. Loading skips an unchanged
 * component, so edits outlast a command.
 */
#include "engine/board/legacy/editor/CoverageScreen.h"

#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/editor/EditorState.h"
#include "engine/board/legacy/editor/TypeEditor.h"
#include "engine/board/legacy/footprint/LeadPadGeometry.h"
#include "engine/board/legacy/footprint/PackageLibraryFlat.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/ScaleLink.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

namespace
{

constexpr int kKeepForm = 1;
constexpr int kColumn = 2;
constexpr int kFirstRow = 3;
constexpr int kValueWidth = 6;
constexpr int kNameRoom = 10;
constexpr int kCommentRoom = 50;
constexpr int kRecordValues = 15;

struct CoverageValueEntry
{
    const char* suffix; // the label after "PAD " / "LEAD " or the whole label
    int maximum;
};

// The fifteen values in the package library's order.
constexpr std::array<CoverageValueEntry, kRecordValues> kValueEntries{{
    {"SIZE X", 10000},
    {"SIZE Y", 10000},
    {"PITCH", 10000},
    {"PITCH X", 10000},
    {"PITCH Y", 10000},
    {"N PITCH", 10000},
    {"S PITCH", 10000},
    {"E PITCH", 10000},
    {"W PITCH", 10000},
    {"N PINS", 200},
    {"S PINS", 200},
    {"E PINS", 200},
    {"W PINS", 200},
    {"ROW X DISTANCE", 30000},
    {"ROW Y DISTANCE", 30000},
}};

std::array<EditField, kCoverageFormFields> coverageFields{};
PadInfoRecord padRecord{};
LeadInfoRecord leadRecord{};
char shownName[kNameRoom + 1] = "";
char fixedComment[kCommentRoom + 1] = "Lead to Pad Coverage";
std::string lastLoaded;
// Tells a first load from one for an empty name, which an empty lastLoaded would match.
bool everLoaded = false;

// The order must match kValueEntries, because BindCoverageForm pairs the two by index.
template <class Record> std::array<std::int32_t*, kRecordValues> ValuesOf(Record& r)
{
    return {&r.SizeX,  &r.SizeY,  &r.Pitch,  &r.PitchX,       &r.PitchY,
            &r.NPitch, &r.SPitch, &r.EPitch, &r.WPitch,       &r.NPins,
            &r.SPins,  &r.EPins,  &r.WPins,  &r.RowXDistance, &r.RowYDistance};
}

std::string Label(const char* head, const char* suffix)
{
    std::string label = std::string(head) + suffix;
    if (label.size() < 15)
        label.resize(15, ' ');
    return label + ":";
}

void BindField(int index, void* value, int kind, int width, int maximum, const std::string& label)
{
    coverageFields[static_cast<std::size_t>(index)] =
        make_edit_field(kColumn, kFirstRow + index, value, kind, width, maximum, label.c_str());
}

// Rows follow the index from 3: type and comment first, pad values on rows 5 to 19, lead values on
// rows 20 to 34. The fields hold addresses inside the static records.
void BindCoverageForm()
{
    BindField(0, shownName, kEditFieldText, kNameRoom, kNameRoom, "DEVICE TYPE    :");
    coverageFields[0].isProtected = 1;
    BindField(1, fixedComment, kEditFieldText, kCommentRoom, kCommentRoom, "USER COMMENT   :");
    const std::array<std::int32_t*, kRecordValues> pads = ValuesOf(padRecord);
    const std::array<std::int32_t*, kRecordValues> leads = ValuesOf(leadRecord);
    for (int i = 0; i < kRecordValues; ++i)
    {
        const CoverageValueEntry& entry = kValueEntries[static_cast<std::size_t>(i)];
        // Only the two ROW entries begin with R; they take no prefix, so pads and leads show the
        // same label there.
        const bool rowDistance = entry.suffix[0] == 'R';
        BindField(2 + i, pads[static_cast<std::size_t>(i)], kEditFieldInteger, kValueWidth,
                  entry.maximum,
                  rowDistance ? Label("", entry.suffix) : Label("PAD ", entry.suffix));
        BindField(2 + kRecordValues + i, leads[static_cast<std::size_t>(i)], kEditFieldInteger,
                  kValueWidth, entry.maximum,
                  rowDistance ? Label("", entry.suffix) : Label("LEAD ", entry.suffix));
    }
}

// Cuts through the first colon: 2:C14 gives C14, and a name without a colon stays whole. No
// current component gives an empty name.
std::string ComponentWithoutPanel()
{
    const std::optional<std::string> name = inspection_run_link().CurrentComponentName();
    if (!name.has_value())
        return {};
    const std::string_view view = *name;
    const std::size_t colon = view.find(':');
    return std::string(colon == std::string_view::npos ? view : view.substr(colon + 1));
}

// Hundredths of a pixel to microns on one axis.
int Microns(double hundredths, bool xAxis)
{
    const ScaleLink& scales = scale_link();
    const std::optional<double> m =
        xAxis ? scales.PixelsToMicronsX(hundredths) : scales.PixelsToMicronsY(hundredths);
    if (!m.has_value() || !std::isfinite(*m))
        return 0;
    // Divides only after converting: at 10 microns a pixel, 250 becomes 2500 and then 25. The
    // integer division cuts toward zero.
    return static_cast<int>(std::lround(*m)) / 100;
}

int CoverageCommandHandler(int code)
{
    return coverage_screen_command(code);
}

} // namespace

EditField* coverage_form_fields()
{
    return coverageFields.data();
}

PadInfoRecord& coverage_pad_record()
{
    return padRecord;
}

LeadInfoRecord& coverage_lead_record()
{
    return leadRecord;
}

// Makes the next load read the library again even for the same name, which overwrites edits not
// yet stored.
void forget_coverage_component()
{
    lastLoaded.clear();
    everLoaded = false;
}

// Each command starts with this call too, so the records are refilled only when the name changes
// or was forgotten; they are handed over as current each time.
int load_coverage_editor_data()
{
    const std::string name = ComponentWithoutPanel();
    if (!everLoaded || name != lastLoaded)
    {
        find_pad_info(name.c_str(), &padRecord);
        find_lead_info(name.c_str(), &leadRecord);
        lastLoaded = name;
        everLoaded = true;
        legacy_text::Copy(shownName, name);
    }
    set_current_pad_info(&padRecord);
    set_current_lead_info(&leadRecord);
    return 1;
}

void show_coverage_status()
{
    const TypeEditorFacts facts = inspection_run_link().EditorFacts().value_or(TypeEditorFacts{});
    const int o = facts.orientation;
    set_coverage_orientation(o);
    const bool level = o == 0 || o == 180;
    const double mean = (facts.topOffset + facts.bottomOffset) / 2.0;
    const int x = level ? Microns(mean, true) : Microns(facts.horizontalOffset, true);
    const int y = level ? Microns(facts.horizontalOffset, false) : Microns(mean, false);
    // a is the negated mean offset and b the horizontal one at each orientation; level decides
    // only which axis scale converts them.
    const int a = level ? -x : -y;
    const int b = level ? y : x;
    // skew / 10 is an integer division, so a skew of 25 passes 360 - 2 = 358.
    const double area = record_pad_coverage(&padRecord, &leadRecord, a, b, 360 - facts.skew / 10);
    legacy_output::Console(
        "ORI[ %d] AREA[ %.1f] TOP_OFS[ %d] BOT_OFS[ %d] HOR_OFS[ %d] SKEW[ %d]\n", o, area,
        facts.topOffset, facts.bottomOffset, facts.horizontalOffset, facts.skew);
}

// Codes 1008 and 1012 leave the zoom alone, 1003 only sets it to 1 afterwards, and the rest set 0
// before and 1 after. Codes without a case still do this and load the current component.
int coverage_screen_command(int code)
{
    load_coverage_editor_data();
    const bool keepZoom = code == 1008 || code == 1012;
    if (code != 1003 && !keepZoom)
        set_component_zoom(0);
    PadInfoRecord pad{};
    LeadInfoRecord lead{};
    switch (code)
    {
    case 1001:
        inspect_cur_dev_type();
        break;
    case 1002:
    case 1003:
        // Copies of the records that the load above made current go to the library; 1002 updates
        // and 1003 replaces.
        get_current_pad_info(&pad);
        get_current_lead_info(&lead);
        if (code == 1002)
        {
            update_pad_info(&pad);
            update_lead_info(&lead);
        }
        else
        {
            replace_pad_info(&pad);
            replace_lead_info(&lead);
        }
        // Without loaded files the records stay in the library only.
        if (get_pad_file_name()[0] != '\0')
            save_pad_info(get_pad_file_name());
        if (get_lead_file_name()[0] != '\0')
            save_lead_info(get_lead_file_name());
        break;
    default:
        break;
    }
    if (!keepZoom)
        set_component_zoom(1);
    return kKeepForm;
}

// The load comes first so that the form opens on the current component's values.
int run_coverage_screen()
{
    load_coverage_editor_data();
    BindCoverageForm();
    return edit_fields(coverageFields.data(), kCoverageFormFields, &show_coverage_status,
                       &CoverageCommandHandler);
}
