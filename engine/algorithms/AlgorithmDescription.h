#pragma once
// What the engine tells its clients about an inspection algorithm (the bus's
// algorithm interface speaks these): its name, the key letters that select
// it, the resource id of its help text, whether it is one of the primary
// algorithms the clients list, and the descriptions of its parameters.

#include <string>
#include <vector>

namespace kyv::algorithms
{

// The kind of a parameter's value, in the bus's PropertyType order.
enum class ParameterKind : int
{
    Integer = 0,
    String = 1,
    Boolean = 2,
    Enumeration = 3,
};

// The group a parameter is shown in, in the bus's category order.
enum class ParameterCategory : int
{
    General = 0,
    Thresholds = 1,
    Polarities = 2,
    Bridging = 3,
};

// Machine modes a parameter may be limited to (bits).
enum AlgorithmMachineMode : unsigned
{
    kAlgorithmMode2D = 1u,
    kAlgorithmMode3D = 2u,
    kAlgorithmModesAll = kAlgorithmMode2D | kAlgorithmMode3D,
};

// Where a parameter's value lives in a device type record.
enum class ParameterSource : int
{
    Record,        // params[recordParameter]
    TypeName,      // the record's name (read-only)
    AlgorithmName, // the algorithm's own name (read-only)
    Comment,       // the record's comment line
};

struct ParameterDescription
{
    std::string name; // the caption
    ParameterKind kind = ParameterKind::Integer;
    bool readOnly = false;
    int resourceId = 0; // of the parameter's text
    ParameterCategory category = ParameterCategory::General;
    // For an enumeration the choices, each a value, " - " and a label, every
    // one ended by ";" ("0 - One Blob;1 - All Blobs;2 - Labeler;"); empty
    // otherwise.
    std::string choices;
    ParameterSource source = ParameterSource::Record;
    int recordParameter = 0;             // for ParameterSource::Record
    unsigned modes = kAlgorithmModesAll; // the machine modes that enable it
};

struct AlgorithmDescription
{
    std::string name;
    std::string keyLetters; // empty for an algorithm the clients do not select
    int helpResourceId = 0;
    bool primary = false; // listed to the clients as a primary algorithm
    // ";"-separated patterns of reference designators and shapes that make
    // it the most likely primary algorithm of a location.
    std::string designatorPatterns;
    std::string shapePatterns;
    std::vector<ParameterDescription> parameters;
};

} // namespace kyv::algorithms
