#pragma once
// The engine's algorithm table: the primary algorithms a device type's key
// letters select, and the parameter descriptions of each, which say what
// the device editor shows of a type record and where each value lives.

#include "engine/comobject/Forwarding.h"

#include <string>
#include <vector>

namespace kyv::cominterfaces
{

// Machine modes a description may be limited to (bits).
enum AlgorithmMachineMode : unsigned
{
    kAlgorithmMode2D = 1u,
    kAlgorithmMode3D = 2u,
    kAlgorithmModesAll = kAlgorithmMode2D | kAlgorithmMode3D,
};

// Where a description's value lives in a device type record.
enum class ParameterSource
{
    Record,        // params[parameter]
    TypeName,      // the record's name (read-only)
    AlgorithmName, // the algorithm's own name (read-only)
    Comment,       // the record's comment line
};

struct ParameterRow
{
    ParameterDescription description;
    ParameterSource source = ParameterSource::Record;
    int parameter = 0;                   // for ParameterSource::Record
    unsigned modes = kAlgorithmModesAll; // the machine modes that enable it
};

struct AlgorithmRow
{
    AlgorithmDescription description;
    // ";"-separated patterns of reference designators and shapes.
    std::string designatorPatterns;
    std::string shapePatterns;
    std::vector<ParameterRow> parameters;
};

// The built-in table: "Paste" ("pa") with its parameter descriptions, then
// "Ellipse" ("e") without any.
const std::vector<AlgorithmRow>& algorithm_table();

// The machine mode the engine runs in: the paste machine scans in 3-D.
unsigned current_algorithm_mode();

// The key letters of a device type name: its first letter in lower case;
// the first two characters as written for s, h and f; "pa" or "p" for p.
std::string key_letters_of(const std::string& name);

// The row whose key letters begin with the first letter of `keyLetters`;
// null when none (or for empty key letters).
const AlgorithmRow* row_by_first_letter(const std::vector<AlgorithmRow>& table,
                                        const std::string& keyLetters);
// The row whose key letters equal `keyLetters`; null when none.
const AlgorithmRow* row_by_key_letters(const std::vector<AlgorithmRow>& table,
                                       const std::string& keyLetters);

// The positions (in the full list) of the descriptions `mode` enables, in
// order: the selection both the properties and the values follow.
std::vector<int> enabled_positions(const std::vector<ParameterRow>& rows, unsigned mode);
std::vector<ParameterDescription> enabled_descriptions(const std::vector<ParameterRow>& rows,
                                                       unsigned mode);

} // namespace kyv::cominterfaces
