#include "engine/cominterfaces/algorithm/AlgorithmTable.h"

#include <cctype>

namespace kyv::cominterfaces
{

namespace
{

constexpr int kPasteHelpId = 10900;
constexpr int kEllipseHelpId = 11200;

ParameterRow RecordRow(const char* name, int parameter, int category = kyvGeneral,
                       int type = kyvInteger, const char* choices = nullptr)
{
    ParameterRow row;
    row.description.name = name;
    row.description.type = type;
    row.description.category = category;
    if (choices != nullptr)
        row.description.choices = choices;
    row.parameter = parameter;
    return row;
}

ParameterRow TextRow(const char* name, ParameterSource source, bool readOnly)
{
    ParameterRow row;
    row.description.name = name;
    row.description.type = kyvString;
    row.description.readOnly = readOnly;
    row.source = source;
    return row;
}

// The paste parameters. The device editor finds the four sizes adjacent
// (a search area two rows below its paste size), walks the eight box
// adjustments as one run, and reads the ten limits at positions 28 to 37.
std::vector<ParameterRow> PasteParameters()
{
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
        RecordRow("Segmentation Mode", 16, kyvGeneral, kyvEnum,
                  "0 - One Blob;1 - All Blobs;2 - Labeler;"),
        RecordRow("Bridging mode", 38, kyvGeneral, kyvEnum,
                  "0 - No Bridging;4 - Bridging Orthogonal to Long Side;"
                  "5 - Bridging Orthogonal to Short Side;1 - Bridging Right;"
                  "2 - Bridging Down;3 - All Bridging;"),
        RecordRow("Bridge Threshold (um)", 39),
        RecordRow("Bridge Thickness (um)", 93),
        RecordRow("X Dimension(Yellow) +/- (um)", 123, kyvBridging),
        RecordRow("Y Dimension(Yellow) +/- (um)", 124, kyvBridging),
        RecordRow("X Position(Yellow) +/- (um)", 125, kyvBridging),
        RecordRow("Y Position(Yellow) +/- (um)", 126, kyvBridging),
        RecordRow("X Dimension(Cyan) +/- (um)", 127, kyvBridging),
        RecordRow("Y Dimension(Cyan) +/- (um)", 128, kyvBridging),
        RecordRow("X Position(Cyan) +/- (um)", 129, kyvBridging),
        RecordRow("Y Position(Cyan) +/- (um)", 130, kyvBridging),
        RecordRow("Upper Area (%)", 100, kyvThresholds),
        RecordRow("Lower Area (%)", 97, kyvThresholds),
        RecordRow("Upper Height (um)", 101, kyvThresholds),
        RecordRow("Lower Height (um)", 98, kyvThresholds),
        RecordRow("Upper Volume (%)", 102, kyvThresholds),
        RecordRow("Lower Volume (%)", 99, kyvThresholds),
        RecordRow("Upper X Offset (um)", 30, kyvThresholds),
        RecordRow("Lower X Offset (um)", 28, kyvThresholds),
        RecordRow("Upper Y Offset (um)", 31, kyvThresholds),
        RecordRow("Lower Y Offset (um)", 29, kyvThresholds),
        RecordRow("Report Peak Height", 131, kyvGeneral, kyvBoolean),
    };
}

std::vector<AlgorithmRow> BuildTable()
{
    std::vector<AlgorithmRow> table(2);
    table[0].description = {"Paste", "pa", kPasteHelpId};
    table[0].parameters = PasteParameters();
    table[1].description = {"Ellipse", "e", kEllipseHelpId};
    return table;
}

} // namespace

const std::vector<AlgorithmRow>& algorithm_table()
{
    static const std::vector<AlgorithmRow> table = BuildTable();
    return table;
}

unsigned current_algorithm_mode()
{
    return kAlgorithmMode3D;
}

std::string key_letters_of(const std::string& name)
{
    if (name.empty())
        return {};
    const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(name.front())));
    if (first == 's' || first == 'h' || first == 'f')
        return name.substr(0, 2);
    if (first == 'p')
        return name.starts_with("pa") ? "pa" : "p";
    return std::string(1, first);
}

const AlgorithmRow* row_by_first_letter(const std::vector<AlgorithmRow>& table,
                                        const std::string& keyLetters)
{
    if (keyLetters.empty())
        return nullptr;
    for (const AlgorithmRow& row : table)
        if (!row.description.keyLetters.empty() &&
            row.description.keyLetters.front() == keyLetters.front())
            return &row;
    return nullptr;
}

const AlgorithmRow* row_by_key_letters(const std::vector<AlgorithmRow>& table,
                                       const std::string& keyLetters)
{
    for (const AlgorithmRow& row : table)
        if (row.description.keyLetters == keyLetters)
            return &row;
    return nullptr;
}

std::vector<int> enabled_positions(const std::vector<ParameterRow>& rows, unsigned mode)
{
    std::vector<int> positions;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if ((rows[i].modes & mode) != 0)
            positions.push_back(static_cast<int>(i));
    return positions;
}

std::vector<ParameterDescription> enabled_descriptions(const std::vector<ParameterRow>& rows,
                                                       unsigned mode)
{
    std::vector<ParameterDescription> list;
    for (int position : enabled_positions(rows, mode))
        list.push_back(rows[static_cast<std::size_t>(position)].description);
    return list;
}

} // namespace kyv::cominterfaces
