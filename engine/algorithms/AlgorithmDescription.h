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
};

struct AlgorithmDescription
{
    std::string name;
    std::string keyLetters; // empty for an algorithm the clients do not select
    int helpResourceId = 0;
    bool primary = false; // listed to the clients as a primary algorithm
    std::vector<ParameterDescription> parameters;
};

} // namespace kyv::algorithms
