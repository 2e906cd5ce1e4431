/*
 * Converts between the engine's lists and the variants that clients exchange with it. The Store
 * functions size an array builder from the list and add one element per entry. ReadAlgorithmValues
 * and JoinDualFileLists go the other way, pairing parallel arrays by position and returning an
 * empty list when the input has the wrong shape.
 */
#include "engine/comobject/Forwarding.h"

#include "platform/com/Conversions.h"

using kyv::com::Bstr;
using kyv::com::Variant;

void StoreAlgorithmRecords(const std::vector<AlgorithmDescription>& list, Variant* target)
{
    VariantArrayBuilder builder(list.size(), target);
    for (const AlgorithmDescription& entry : list)
        builder.Add(Variant(
            ToRecord(sAlgorithm{Bstr(entry.name), Bstr(entry.keyLetters), entry.helpResourceId})));
}

void StoreParameterRecords(const std::vector<ParameterDescription>& list, Variant* target)
{
    VariantArrayBuilder builder(list.size(), target);
    for (const ParameterDescription& entry : list)
    {
        std::string extra;
        // Cuts the last character whatever it is: "0 - Off;1 - On;" becomes "0 - Off;1 - On".
        // Absent or empty choices leave extra empty.
        if (entry.choices && !entry.choices->empty())
            extra = entry.choices->substr(0, entry.choices->size() - 1);
        SAlgorithmProperty record;
        record.name = Bstr(entry.name);
        record.type = static_cast<PropertyType>(entry.type);
        record.readOnly = entry.readOnly ? VARIANT_TRUE : VARIANT_FALSE;
        record.resourceId = entry.resourceId;
        record.category = static_cast<::category>(entry.category);
        record.extra = Bstr(extra);
        builder.Add(Variant(ToRecord(record)));
    }
}

void StoreDualFileRecords(const std::vector<DualFileRecord>& list, Variant* target)
{
    VariantArrayBuilder builder(list.size(), target);
    for (const DualFileRecord& entry : list)
        builder.Add(Variant(ToRecord(SCOMDualFileParams{
            Bstr(entry.firstFile), Bstr(entry.secondFile),
            static_cast<TriggerMode>(entry.triggerMode), entry.blockSkipCount})));
}

void StoreAlgorithmValues(const std::vector<AlgorithmValue>& list, Variant* values,
                          Variant* indices)
{
    // Filled in the same pass as the values, so position i in both arrays describes the same
    // parameter.
    std::vector<std::int32_t> indexList;
    {
        VariantArrayBuilder builder(list.size(), values);
        for (const AlgorithmValue& entry : list)
        {
            indexList.push_back(entry.index);
            // A kind other than text or boolean is sent as an integer. For a boolean, 256 has a
            // zero low byte and goes out as false, 257 as true.
            if (entry.kind == kyvString)
                builder.AddString(entry.text);
            else if (entry.kind == kyvBoolean)
                builder.AddBool((entry.value & 0xFF) != 0);
            else
                builder.AddInt(entry.value);
        }
    }
    if (indices)
        VariantFromIntVector(indexList, indices);
}

std::vector<AlgorithmValue> ReadAlgorithmValues(const Variant& values, const Variant& indices)
{
    std::vector<AlgorithmValue> list;
    std::vector<std::int32_t> indexList;
    IntVectorFromVariant(indices, indexList);
    const auto* array = GetVariantArray(values, kyv::com::VT_VARIANT);
    if (!array)
        return list;
    // Stops at the shorter array: five values with three indices read three. With no indices the
    // result is empty.
    for (std::size_t i = 0; i < array->Count() && i < indexList.size(); ++i)
    {
        const Variant& element = array->At(i);
        AlgorithmValue entry;
        entry.index = indexList[i];
        // A continue in here skips the push_back below, yet the element still uses up its index: a
        // 16-bit -1 followed by a 32-bit 7, with indices 4 and 9, gives one entry, value 7 at
        // index 9.
        switch (element.Type())
        {
        case kyv::com::VT_I2:
            // The 16-bit -1 stands for "leave as it is"; a typed -1 comes as
            // a 32-bit integer and is a value.
            if (element.GetI2() == -1)
                continue;
            entry.kind = kyvInteger;
            entry.value = element.GetI2();
            break;
        case kyv::com::VT_I4:
            entry.kind = kyvInteger;
            entry.value = element.GetI4();
            break;
        case kyv::com::VT_BSTR:
            entry.kind = kyvString;
            StringFromBstr(element.GetBstr(), entry.text);
            break;
        case kyv::com::VT_BOOL:
            entry.kind = kyvBoolean;
            // The 1 stored here passes the low-byte test in StoreAlgorithmValues, so a true value
            // read from a client goes back out as true.
            entry.value = element.GetBool() == VARIANT_TRUE ? 1 : 0;
            break;
        default:
            continue; // a value of no parameter kind
        }
        list.push_back(std::move(entry));
    }
    return list;
}

std::vector<DualFileRecord> JoinDualFileLists(const Variant& first, const Variant& second,
                                              const Variant& trigger, const Variant& blocks)
{
    std::vector<std::string> firstFiles, secondFiles;
    std::vector<std::int32_t> triggers, blockCounts;
    StringVectorFromVariant(first, firstFiles);
    StringVectorFromVariant(second, secondFiles);
    IntVectorFromVariant(trigger, triggers);
    IntVectorFromVariant(blocks, blockCounts);
    std::vector<DualFileRecord> records;
    const std::size_t n = firstFiles.size();
    // Equal lengths let one position index all four lists. Lengths 2, 2, 2 and 1 give no records
    // at all, not one.
    if (n == 0 || secondFiles.size() != n || triggers.size() != n || blockCounts.size() != n)
        return records;
    for (std::size_t i = 0; i < n; ++i)
        records.push_back({firstFiles[i], secondFiles[i], triggers[i], blockCounts[i]});
    return records;
}
