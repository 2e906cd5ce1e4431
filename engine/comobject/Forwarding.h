#pragma once
// The conversions of the forwarders that do more than the plain rule: the
// record arrays of IAlgorithm and IBoard, the typed algorithm values, and the
// four parallel lists of the dual-lane pairings.

#include "Veskor/VeskorTypes.h"
#include "engine/results/dualfiles/DualFileRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One value of an algorithm parameter, as the engine keeps it.
struct AlgorithmValue
{
    int kind = kyvInteger;  // a PropertyType
    std::int32_t value = 0; // for kyvBoolean only the low byte counts (1 true)
    std::string text;       // for kyvString
    std::int32_t index = 0; // the parameter's position in its algorithm
};

// An algorithm and one of its parameters as the engine describes them.
struct AlgorithmDescription
{
    std::string name;
    std::string keyLetters;
    std::int32_t helpResourceId = 0;
};
struct ParameterDescription
{
    std::string name;
    int type = kyvInteger; // a PropertyType
    bool readOnly = false;
    std::int32_t resourceId = 0;
    int category = kyvGeneral;
    std::optional<std::string> choices; // "0 - Off;1 - On;" (ends in ";")
};

// Arrays of sAlgorithm, SAlgorithmProperty and SCOMDualFileParams records,
// replacing what the variable held. A parameter's `extra` is its choice text
// without the last character.
void StoreAlgorithmRecords(const std::vector<AlgorithmDescription>& list,
                           kyv::com::Variant* target);
void StoreParameterRecords(const std::vector<ParameterDescription>& list,
                           kyv::com::Variant* target);
void StoreDualFileRecords(const std::vector<DualFileRecord>& list, kyv::com::Variant* target);

// IAlgorithm::GetAlgorithmValues: the values as a typed array of variants
// (texts, booleans -1/0, integers) and their indices as an integer list.
void StoreAlgorithmValues(const std::vector<AlgorithmValue>& list, kyv::com::Variant* values,
                          kyv::com::Variant* indices);

// IAlgorithm::SetAlgorithmValues: one entry per element of values (an array
// of variants): 16- and 32-bit integers, texts and booleans (true only for
// -1), each with the index at its position. Elements without an index or of
// another type are skipped, and so is the 16-bit -1, which leaves its
// parameter as it is (a 32-bit -1 is a value); values that are no array of
// variants give none.
std::vector<AlgorithmValue> ReadAlgorithmValues(const kyv::com::Variant& values,
                                                const kyv::com::Variant& indices);

// IBoard::StartSetDualFilesStatus: one record per position when the four
// lists have the same length greater than 0; none otherwise.
std::vector<DualFileRecord> JoinDualFileLists(const kyv::com::Variant& first,
                                              const kyv::com::Variant& second,
                                              const kyv::com::Variant& trigger,
                                              const kyv::com::Variant& blocks);
