/*
 * Translates between a device type record and a list of values described by an algorithm's
 * parameter rows. Reading visits the positions that the mode enables, while writing goes by the
 * index each value carries, so values may arrive in any order or as a partial set. The source of a
 * row decides where its value lives: edits reach the comment and the parameter table, whereas the
 * type name and the algorithm name can be read but not written.
 */
#include "engine/cominterfaces/algorithm/TypeParameterValues.h"

#include "engine/board/legacy/library/DeviceTypeRecord.h"

#include <algorithm>
#include <cstring>

namespace kyv::cominterfaces
{

namespace
{

// A record parameter inside the record's table.
bool HasParameter(const ParameterRow& row)
{
    // Guards both the read and the write of the parameter table; a row that fails it is never used
    // as a subscript.
    return row.parameter >= 0 && row.parameter < kDevTypeParams;
}

std::string BoundedText(const char* text, std::size_t capacity)
{
    return std::string(text, ::strnlen(text, capacity));
}

// The kind comes from the description, not from the record. A record row whose parameter lies
// outside the table still yields an entry, with its number left as a new AlgorithmValue has it.
AlgorithmValue ValueOf(const DeviceTypeRecord& record, const AlgorithmRow& algorithm,
                       const ParameterRow& row, int position)
{
    AlgorithmValue value;
    value.kind = row.description.type;
    value.index = position;
    switch (row.source)
    {
    case ParameterSource::TypeName:
        value.text = BoundedText(record.name, sizeof record.name);
        break;
    case ParameterSource::AlgorithmName:
        value.text = algorithm.description.name;
        break;
    case ParameterSource::Comment:
        value.text = BoundedText(record.comment, sizeof record.comment);
        break;
    case ParameterSource::Record:
        if (HasParameter(row))
            value.value = record.params[row.parameter];
        break;
    }
    return value;
}

// Integer values go to integer and choice descriptions.
bool KindFits(int descriptionType, int valueKind)
{
    if (descriptionType == kyvEnum)
        return valueKind == kyvInteger;
    return descriptionType == valueKind;
}

// Text that is too long is cut to leave one byte for the terminator, so the field always ends up
// terminated. Bytes after the terminator keep their old contents.
void WriteComment(DeviceTypeRecord& record, const std::string& text)
{
    const std::size_t length = std::min(text.size(), sizeof record.comment - 1);
    std::memcpy(record.comment, text.data(), length);
    record.comment[length] = '\0';
}

} // namespace

std::vector<AlgorithmValue> read_parameter_values(const DeviceTypeRecord& record,
                                                  const AlgorithmRow& algorithm, unsigned mode)
{
    std::vector<AlgorithmValue> values;
    // Each value keeps its place in the full list: if the mode enables positions 0 and 3, the two
    // results carry the indices 0 and 3, not 0 and 1.
    for (int position : enabled_positions(algorithm.parameters, mode))
        values.push_back(ValueOf(
            record, algorithm, algorithm.parameters[static_cast<std::size_t>(position)], position));
    return values;
}

int write_parameter_values(DeviceTypeRecord& record, const AlgorithmRow& algorithm,
                           const std::vector<AlgorithmValue>& values)
{
    int written = 0;
    for (const AlgorithmValue& value : values)
    {
        // The index comes from the caller, so it is checked before it selects a row. If two values
        // carry the same index, both are written and counted, and the later one stays.
        if (value.index < 0 || static_cast<std::size_t>(value.index) >= algorithm.parameters.size())
            continue;
        const ParameterRow& row = algorithm.parameters[static_cast<std::size_t>(value.index)];
        if (row.description.readOnly || !KindFits(row.description.type, value.kind))
            continue;
        // Rows that name the type or the algorithm end in the skip below and are not counted.
        // Booleans are normalised on the way in, so 5 is stored as 1, while other kinds are stored
        // unchanged.
        if (row.source == ParameterSource::Comment)
            WriteComment(record, value.text);
        else if (row.source != ParameterSource::Record || !HasParameter(row))
            continue;
        else if (value.kind == kyvBoolean)
            record.params[row.parameter] = value.value != 0 ? 1 : 0;
        else
            record.params[row.parameter] = value.value;
        ++written;
    }
    return written;
}

} // namespace kyv::cominterfaces
