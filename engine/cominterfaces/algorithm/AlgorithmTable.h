#pragma once
// The engine's algorithm table as the bus reads it: the primary algorithms of
// the algorithm registries (paste and 2-D, AlgorithmCatalogueLink.h) that a device type's key
// letters select, and the parameter descriptions of each, which say what the device editor shows of
// a type record and where each value lives.

#include "engine/algorithms/AlgorithmDescription.h"
#include "engine/comobject/Forwarding.h"

#include <string>
#include <vector>

namespace kyv::cominterfaces
{

using kyv::algorithms::AlgorithmMachineMode;
using kyv::algorithms::kAlgorithmMode2D;
using kyv::algorithms::kAlgorithmMode3D;
using kyv::algorithms::kAlgorithmModesAll;
using kyv::algorithms::ParameterSource;

// A parameter as the bus describes it, with where its value lives.
struct ParameterRow
{
    ParameterDescription description;
    ParameterSource source = ParameterSource::Record;
    int parameter = 0;                   // for ParameterSource::Record
    unsigned modes = kAlgorithmModesAll; // the machine modes that enable it
};

// A primary algorithm as the bus describes it.
struct AlgorithmRow
{
    AlgorithmDescription description;
    // ";"-separated patterns of reference designators and shapes.
    std::string designatorPatterns;
    std::string shapePatterns;
    std::vector<ParameterRow> parameters;
};

// The primary algorithms of the engine program's catalogue as registered now:
// the paste family's, then the 2-D family's ("Paste" ("pa") with its
// parameter descriptions, then "Ellipse" ("e") without any).
std::vector<AlgorithmRow> algorithm_table();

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
