#pragma once
// The tables of data\LQC410Initialisation.xml: per ring of a current table
// (MaximumCurrentOutputs or MinimumCurrentOutputs) its Name and value text,
// read from the element children of the table's first element in document
// order. Text between the ring elements (indentation) is not a ring.

#include "engine/frame/xml/XmlDocument.h"

#include <string>
#include <vector>

namespace kyv::lighting
{

struct CurrentOutput
{
    std::string name;
    std::string value; // as the file holds it
};

// At most this many rings are read of a table.
inline constexpr std::size_t kMostCurrentOutputs = 32;

// The rings of the first element named `table`, with the attribute
// `valueAttribute` ("Maximum", "Minimum"); empty when there is none.
std::vector<CurrentOutput> ReadCurrentOutputs(const XmlDocumentHandle& document,
                                              const std::string& table,
                                              const std::string& valueAttribute);

} // namespace kyv::lighting
