/*
 * Builds the rows of three console edit forms over a device type record: dimensions, thresholds
 * and colour settings. Each bind function hands a row a pointer to the record's own parameter, so
 * an edit lands in the record and the record has to outlive the form. Tables pair rows with
 * parameter numbers, while the start of the type name and the light type choose labels, row counts
 * and parameter order. The component and threshold binders fill the rows first, then apply
 * protection, then scale the limits.
 */
#include "engine/board/legacy/editor/TypeForms.h"

#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/library/TypeNameFile.h"
#include "engine/board/links/ScaleLink.h"

#include <array>
#include <cstring>

namespace
{

// Serves both as the units factor that means microns and as the multiplier put on the length
// limits.
constexpr int kMicronsFactor = 25;
constexpr int kColumn = 2;
constexpr int kFirstRow = 3;
constexpr int kValueWidth = 5;
constexpr int kNameWidth = 8;
constexpr int kCommentWidth = 47;
constexpr int kThresholdWidth = 4;
// Parameter 4's protection bits.
constexpr int kComponentProtectBit = 2;
// A parameter value of 1 locks threshold rows, 2 locks component rows and 3 locks both.
constexpr int kThresholdProtectBit = 1;
constexpr int kThresholdProtectedFields = 7;

// One row of the component form: its label, the index into the record's params and the largest
// value before any scaling to microns.
struct ComponentFieldEntry
{
    const char* label;
    int param;
    int maximum;
};

// Fields 2-35 of the component form (0 and 1 are the name and comment).
constexpr std::array<ComponentFieldEntry, kComponentFormFields - 2> kComponentEntries{{
    {"SEARCH AREA X : ", 0, 2500},  {"SEARCH AREA Y : ", 1, 2500}, {"BODY HEIGHT   : ", 9, 10},
    {"BODY SIZE   X : ", 5, 2400},  {"BODY SIZE   Y : ", 6, 2400}, {"BODY OFFSET X : ", 7, 1400},
    {"BODY OFFSET Y : ", 8, 1400},  {"BODY COLOUR   : ", 10, 10},  {"LEAD SIZE   X : ", 11, 500},
    {"LEAD SIZE   Y : ", 12, 500},  {"LEAD PITCH    : ", 15, 400}, {"LEAD OFFSET X : ", 13, 200},
    {"LEAD OFFSET Y : ", 14, 200},  {"LEDS ON/OFF   : ", 16, 127}, {"PAD SIZE    X : ", 17, 500},
    {"PAD SIZE    Y : ", 18, 500},  {"PAD PITCH     : ", 21, 400}, {"PAD OFFSET  X : ", 19, 200},
    {"PAD OFFSET  Y : ", 20, 200},  {"PAD HEIGHT    : ", 22, 200}, {"SIDE PINS (N) : ", 23, 40},
    {"SIDE PINS (E) : ", 24, 40},   {"SIDE PINS (S) : ", 25, 40},  {"SIDE PINS (W) : ", 26, 40},
    {"FILTER PT(1)  : ", 33, 200},  {"FILTER PT(2)  : ", 34, 200}, {"FILTER PT(3)  : ", 35, 1500},
    {"FILTER PT(4)  : ", 36, 1500}, {"PROC. PARM(1) : ", 37, 500}, {"PROC. PARM(2) : ", 38, 500},
    {"PROC. PARM(3) : ", 39, 500},  {"PROC. PARM(4) : ", 40, 500}, {"JointExtraLen :", 2, 5000},
    {"JointExtraWid :", 3, 5000},
}};

constexpr std::array<int, kThresholdFormFields> kThresholdMaxima{999,  150, 150, 4999,
                                                                 9999, 999, 999, 999};
// Indexed by form row, like the maxima: row 3 edits parameter 32 and row 4 jumps to 97.
constexpr std::array<int, kThresholdFormFields> kThresholdParams{27, 28, 29, 32, 97, 98, 99, 100};
// Paste types edit parameter 32 in row 1, so 28 and 29 move down a row, in step with the paste
// labels.
constexpr std::array<int, kThresholdFormFields> kPasteThresholdParams{27, 32, 28, 29,
                                                                      97, 98, 99, 100};

// The row index also sets the screen position: index 10 gives 3 + 10 = 13.
void SetField(EditField& field, int index, void* value, int kind, int width, int maximum,
              const char* label)
{
    field = make_edit_field(kColumn, kFirstRow + index, value, kind, width, maximum, label);
}

// The threshold labels under joint lighting for the family: the labels of
// fields 3 onwards and the number of fields shown.
int JointThresholdLabels(char family, std::array<const char*, kThresholdFormFields>& labels)
{
    // Only the slots named here are replaced; a row beyond the returned count keeps its empty
    // label, as rows 6 and 7 do for 'g'.
    switch (family)
    {
    case 'g':
        labels[3] = "HEIGHT         : ";
        labels[4] = "LOWER VOLUME   : ";
        labels[5] = "UPPER VOLUME   : ";
        return 6;
    case 's':
    case 'z':
        labels[4] = "Joint Position : ";
        labels[5] = "Joint Convexity: ";
        labels[6] = "Joint Fillet   : ";
        labels[7] = "Dewetted % Thr : ";
        return 8;
    case 't':
        labels[4] = "Joint Threshold: ";
        labels[5] = "Ball Threshold : ";
        labels[6] = "No Solder Thr  : ";
        labels[7] = "Body Sigma Thr : ";
        return 8;
    default:
        labels[4] = "JOINT 1        : ";
        labels[5] = family == 'c' ? "Body Threshold : " : "JOINT 2        : ";
        labels[6] = "JOINT 3        : ";
        return 7;
    }
}

} // namespace

// Multiplies the maximum already in the row, so 2500 becomes 62500 and a second pass would
// multiply it again. When the link has no units factor, value_or(1) leaves the limits alone.
void scale_form_limits(EditField* fields, int n, const char* letters)
{
    if (fields == nullptr || letters == nullptr ||
        scale_link().UnitsFactor().value_or(1) != kMicronsFactor)
        return;
    // The letters may be fewer than the rows; rows past the end of the string keep their limits,
    // as rows 4 to 7 of the threshold form do.
    const int letterCount = static_cast<int>(std::strlen(letters));
    for (int i = 0; i < n && i < letterCount; ++i)
        if (letters[i] == 'c')
            fields[i].maximum *= kMicronsFactor;
}

// Binds all 36 rows whatever it returns, so fields needs room for 36 entries even when only 34 are
// shown.
int bind_component_form(EditField* fields, DeviceTypeRecord& record, int lightType)
{
    const char family = record.name[0];
    SetField(fields[0], 0, record.name, kEditFieldText, kNameWidth, kNameWidth, "DEVICE TYPE   : ");
    fields[0].isProtected = 1;
    SetField(fields[1], 1, record.comment, kEditFieldText, kCommentWidth, kCommentWidth,
             "USER COMMENT  : ");
    for (int i = 2; i < kComponentFormFields; ++i)
    {
        // Rows 0 and 1 are outside the table, hence the shift: row 10 takes entry 8, LEAD SIZE X,
        // which edits parameter 11.
        const ComponentFieldEntry& entry = kComponentEntries[static_cast<std::size_t>(i - 2)];
        SetField(fields[i], i, &record.params[entry.param], kEditFieldInteger, kValueWidth,
                 entry.maximum, entry.label);
    }
    std::string label;
    // The built-in label stays when the lookup fails or yields an empty text. The result is tested
    // first because label may still hold the previous row's text.
    for (int i = 1; i <= 33; ++i)
        if (get_type_field_name(i, family, &label) >= 0 && !label.empty())
            legacy_text::Copy(fields[i].label, label);
    if ((record.params[dev_param::kBound3] & kComponentProtectBit) != 0)
        for (int i = 1; i <= 34; ++i)
            fields[i].isProtected = 1;
    // Has to follow the binding loop, since SetField writes fresh unscaled maxima.
    scale_form_limits(fields, kComponentFormFields, kComponentFormScales);
    const bool jointFields = (family == 's' || family == 'z') && lightType == kJointLightType;
    return jointFields ? kComponentFormFields : kComponentFormShortFields;
}

// Binds all eight rows and returns how many to show. A name starting with "pa" takes the paste
// labels and parameters under any light type and shows four rows.
int bind_threshold_form(EditField* fields, DeviceTypeRecord& record, int lightType)
{
    const std::string_view name = legacy_text::View(record.name);
    const bool paste = name.starts_with("pa");
    const char family = record.name[0];
    std::array<const char*, kThresholdFormFields> labels{"PRESENCE      : ",
                                                         "HORIZONTAL    : ",
                                                         "VERTICAL      : ",
                                                         "SKEW          : ",
                                                         "",
                                                         "",
                                                         "",
                                                         ""};
    int shown = 4;
    if (paste)
        labels = {"LOWER AREA     : ",
                  "UPPER AREA     : ",
                  "HORIZONTAL     : ",
                  "VERTICAL       : ",
                  "",
                  "",
                  "",
                  ""};
    else if (lightType == kJointLightType)
    {
        // One space wider than the labels above, so the colons line up with those of the added
        // joint rows.
        labels[0] = "PRESENCE       : ";
        labels[1] = "HORIZONTAL     : ";
        labels[2] = "VERTICAL       : ";
        labels[3] = "SKEW           : ";
        shown = JointThresholdLabels(family, labels);
    }
    const std::array<int, kThresholdFormFields>& params =
        paste ? kPasteThresholdParams : kThresholdParams;
    for (int i = 0; i < kThresholdFormFields; ++i)
        SetField(fields[i], i, &record.params[params[static_cast<std::size_t>(i)]],
                 kEditFieldInteger, kThresholdWidth, kThresholdMaxima[static_cast<std::size_t>(i)],
                 labels[static_cast<std::size_t>(i)]);
    if ((record.params[dev_param::kBound3] & kThresholdProtectBit) != 0)
        for (int i = 0; i < kThresholdProtectedFields; ++i)
            fields[i].isProtected = 1;
    scale_form_limits(fields, kThresholdFormFields, kThresholdFormScales);
    return shown;
}

// Needs four entries. Rows do not follow parameter order: row 1 edits 118, between 115 and 116.
// Neither protection bits nor micron scaling are applied here.
void bind_colour_form(EditField* fields, DeviceTypeRecord& record)
{
    SetField(fields[0], 0, &record.params[115], kEditFieldInteger, kThresholdWidth, 7,
             "Cut back Paste       : ");
    SetField(fields[1], 1, &record.params[118], kEditFieldInteger, kThresholdWidth, 3,
             "Colour Presence Mode : ");
    SetField(fields[2], 2, &record.params[116], kEditFieldInteger, kThresholdWidth, 16,
             "Colour Measure  Mode : ");
    SetField(fields[3], 3, &record.params[117], kEditFieldInteger, kThresholdWidth, 16,
             "Polarity Colour Mode : ");
}

// With body colour 4, mode 0 returns the number 0, modes 1 and 2 the training text, and 3 or more
// the classifying text. A colour such as 3 comes back as the number 3 whatever the mode.
std::variant<int, std::string> training_mode_label(const DeviceTypeRecord* bound, char family,
                                                   int trainingMode)
{
    if (bound == nullptr)
        return 0;
    const int colour = bound->params[10];
    const bool chipFamily = family == 'r' || family == 'c' || family == 't';
    // Has to precede the next test, which lets 5 through for every family.
    if (colour == 5 && !chipFamily)
        return 0;
    if (colour != 4 && colour != 5)
        return colour;
    if (trainingMode > 2)
        return std::string("<Auto Classifying>");
    if (trainingMode == 1 || trainingMode == 2)
        return std::string("<Auto Training>");
    return trainingMode;
}
