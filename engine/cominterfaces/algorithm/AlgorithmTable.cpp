/*
 * Turns the algorithm catalogue's descriptions into the rows that the bus methods work with, and
 * picks rows and parameters out of them. A type name goes through key_letters_of, the letters find
 * a row by first letter or by exact match, and the row's parameters are then filtered by machine
 * mode. Nothing is cached, so the table follows the catalogue at each call.
 */
#include "engine/cominterfaces/algorithm/AlgorithmTable.h"

#include "engine/cominterfaces/links/AlgorithmCatalogueLink.h"

#include <cctype>

namespace kyv::cominterfaces
{

namespace
{

ParameterRow BusRow(const kyv::algorithms::ParameterDescription& from)
{
    ParameterRow row;
    row.description.name = from.name;
    // CIAlgorithm compares this plain number with kyvInteger, so the two enumerations have to
    // agree in value.
    row.description.type = static_cast<int>(from.kind);
    row.description.readOnly = from.readOnly;
    row.description.resourceId = from.resourceId;
    row.description.category = static_cast<int>(from.category);
    // With no choices the member keeps the default of a fresh description.
    if (!from.choices.empty())
        row.description.choices = from.choices;
    row.source = from.source;
    row.parameter = from.recordParameter;
    row.modes = from.modes;
    return row;
}

AlgorithmRow BusAlgorithm(const kyv::algorithms::AlgorithmDescription& from)
{
    AlgorithmRow row;
    // Filled by position, so the order has to follow the members of AlgorithmDescription.
    row.description = {from.name, from.keyLetters, from.helpResourceId};
    row.designatorPatterns = from.designatorPatterns;
    row.shapePatterns = from.shapePatterns;
    for (const kyv::algorithms::ParameterDescription& parameter : from.parameters)
        row.parameters.push_back(BusRow(parameter));
    return row;
}

} // namespace

std::vector<AlgorithmRow> algorithm_table()
{
    std::vector<AlgorithmRow> table;
    for (const kyv::algorithms::AlgorithmDescription& primary :
         algorithm_catalogue_link().PrimaryAlgorithms())
        table.push_back(BusAlgorithm(primary));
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
    // "Sot23" gives "So"; a one-letter name gives just that letter, since substr stops at the end.
    if (first == 's' || first == 'h' || first == 'f')
        return name.substr(0, 2);
    // The comparison is with the name as written: "pad1" gives "pa", "p1" and "Pad1" give "p".
    if (first == 'p')
        return name.starts_with("pa") ? "pa" : "p";
    return std::string(1, first);
}

// Both "p" and "pa" find a row keyed "pa"; when several rows share the letter, the first in the
// table wins. The result points into table and lives no longer than it.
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
    // Modes are bit masks, so one shared bit is enough. If only rows 0 and 2 are enabled the
    // result is {0, 2}, not {0, 1}.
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
