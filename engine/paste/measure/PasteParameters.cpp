/*
 * Builds the table that describes each paste parameter to the device editor, one row per parameter
 * in display order. Most rows name a numbered parameter in the device type record; three text rows
 * take their value from a named source instead. Row order and record numbers are independent of
 * each other, so a row's position must be kept even where its number seems out of sequence.
 */
#include "engine/paste/measure/PasteParameters.h"

namespace
{

using kyv::algorithms::ParameterCategory;
using kyv::algorithms::ParameterDescription;
using kyv::algorithms::ParameterKind;
using kyv::algorithms::ParameterSource;

// The defaults describe a plain integer in the general category, so most rows need just a name and
// a record number. For enumerations, choices holds "value - label" items, each closed by a
// semicolon.
ParameterDescription RecordRow(const char* name, int parameter,
                               ParameterCategory category = ParameterCategory::General,
                               ParameterKind kind = ParameterKind::Integer,
                               const char* choices = "")
{
    ParameterDescription row;
    row.name = name;
    row.kind = kind;
    row.category = category;
    row.choices = choices;
    row.recordParameter = parameter;
    return row;
}

ParameterDescription TextRow(const char* name, ParameterSource source, bool readOnly)
{
    // recordParameter keeps its default here, since source says where the text comes from.
    ParameterDescription row;
    row.name = name;
    row.kind = ParameterKind::String;
    row.readOnly = readOnly;
    row.source = source;
    return row;
}

} // namespace

// The device editor finds the four sizes adjacent (a search area two rows
// below its paste size), walks the eight box adjustments as one run, and
// reads the ten limits at positions 28 to 37.
std::vector<ParameterDescription> PasteParameters()
{
    constexpr ParameterCategory kGeneral = ParameterCategory::General;
    constexpr ParameterCategory kBridging = ParameterCategory::Bridging;
    constexpr ParameterCategory kThresholds = ParameterCategory::Thresholds;
    // Positions count from 0: the paste sizes are rows 0 and 1, their search areas 2 and 3, the
    // box adjustments 20 to 27, and the limits 28 to 37 with each upper limit before its lower
    // one. A row inserted earlier would shift all of these, whereas "Report Peak Height" at 38
    // comes after them. The bridging choices are not in numeric order, so the number in the text
    // gives the value, not the place in the list.
    return {
        RecordRow("Paste Size X (um)", 89),
        RecordRow("Paste Size Y (um)", 90),
        RecordRow("Search Area X (um)", 0),
        RecordRow("Search Area Y (um)", 1),
        RecordRow("Search Area % X", 2),
        RecordRow("Search Area % Y", 3),
        TextRow("Device Type", ParameterSource::TypeName, true),
        TextRow("Algorithm", ParameterSource::AlgorithmName, true),
        TextRow("Comment", ParameterSource::Comment, false),
        RecordRow("Nominal Height (um)", 95),
        RecordRow("Area Fill (%)", 91),
        RecordRow("Volume Fill (%)", 96),
        RecordRow("Nominal Paste Factor (%)", 40),
        RecordRow("Paste Threshold (um)", 37),
        RecordRow("Outlier Threshold (um)", 92),
        RecordRow("Copper Thickness (um)", 33),
        RecordRow("Segmentation Mode", 16, kGeneral, ParameterKind::Enumeration,
                  "0 - One Blob;1 - All Blobs;2 - Labeler;"),
        RecordRow("Bridging mode", 38, kGeneral, ParameterKind::Enumeration,
                  "0 - No Bridging;4 - Bridging Orthogonal to Long Side;"
                  "5 - Bridging Orthogonal to Short Side;1 - Bridging Right;"
                  "2 - Bridging Down;3 - All Bridging;"),
        RecordRow("Bridge Threshold (um)", 39),
        RecordRow("Bridge Thickness (um)", 93),
        RecordRow("X Dimension(Yellow) +/- (um)", 123, kBridging),
        RecordRow("Y Dimension(Yellow) +/- (um)", 124, kBridging),
        RecordRow("X Position(Yellow) +/- (um)", 125, kBridging),
        RecordRow("Y Position(Yellow) +/- (um)", 126, kBridging),
        RecordRow("X Dimension(Cyan) +/- (um)", 127, kBridging),
        RecordRow("Y Dimension(Cyan) +/- (um)", 128, kBridging),
        RecordRow("X Position(Cyan) +/- (um)", 129, kBridging),
        RecordRow("Y Position(Cyan) +/- (um)", 130, kBridging),
        RecordRow("Upper Area (%)", 100, kThresholds),
        RecordRow("Lower Area (%)", 97, kThresholds),
        RecordRow("Upper Height (um)", 101, kThresholds),
        RecordRow("Lower Height (um)", 98, kThresholds),
        RecordRow("Upper Volume (%)", 102, kThresholds),
        RecordRow("Lower Volume (%)", 99, kThresholds),
        RecordRow("Upper X Offset (um)", 30, kThresholds),
        RecordRow("Lower X Offset (um)", 28, kThresholds),
        RecordRow("Upper Y Offset (um)", 31, kThresholds),
        RecordRow("Lower Y Offset (um)", 29, kThresholds),
        RecordRow("Report Peak Height", 131, kGeneral, ParameterKind::Boolean),
    };
}
