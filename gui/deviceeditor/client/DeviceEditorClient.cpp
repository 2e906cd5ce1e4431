/*
 * Each method turns its Qt arguments into engine types, calls one engine interface and converts
 * the answer back, with a failing result raising an error in Check before anything is read from
 * the answer. Parameters makes two such calls, one for the descriptions and one through Values,
 * and hands both to JoinAlgorithmTable; SetAlgorithmValues is the way back, with ToEngineValue
 * choosing the engine type of each entry. Lists are matched by position alone, so the converters
 * here put a placeholder where an element does not read instead of dropping it.
 */
#include "gui/deviceeditor/client/DeviceEditorClient.h"

#include "gui/runtime/engine/EngineLists.h"
#include "gui/runtime/engine/EngineText.h"

#include "Veskor/VeskorTypes.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace gui
{

namespace
{

// The engine type follows from the type the QVariant holds, not from the parameter's description,
// so the caller must store a yes/no as a bool and a text as a QString. Everything else goes
// through toInt, which gives 0 for a value that does not convert; an invalid QVariant is therefore
// written as 0 and not skipped. Only an empty optional means skip.
kyv::com::Variant ToEngineValue(const std::optional<QVariant>& value)
{
    if (!value)
        return kyv::com::Variant::I2(-1);
    switch (value->typeId())
    {
    case QMetaType::Bool:
        return kyv::com::Variant::FromBool(value->toBool());
    case QMetaType::QString:
        return kyv::com::Variant(ToEngineText(value->toString()));
    default:
        return kyv::com::Variant::I4(value->toInt());
    }
}

} // namespace

QString DeviceEditorClient::AlgorithmName(const QString& deviceType) const
{
    kyv::com::Bstr name;
    Check(Need(&EngineInterfaces::algorithm).GetAlgorithmName(ToEngineText(deviceType), &name));
    return FromEngineText(name);
}

// The descriptions are asked for by algorithm and the values by device type, so both names have to
// belong together: nothing here compares them, and a mismatch can only show up when
// JoinAlgorithmTable checks that the three lists fit. An error from either engine call leaves by
// exception, while answers that do not fit come back in the table's error text.
AlgorithmTable DeviceEditorClient::Parameters(const QString& algorithmName,
                                              const QString& deviceType) const
{
    IAlgorithm& algorithm = Need(&EngineInterfaces::algorithm);
    kyv::com::Variant properties;
    Check(algorithm.GetAlgorithmProperties(ToEngineText(algorithmName), &properties));
    std::vector<RawDescription> descriptions;
    for (const kyv::com::Variant& element : Elements(properties))
    {
        SAlgorithmProperty record{};
        // The type test comes first, so GetRecord is reached only for an element that holds a
        // record. An element that fails either test still adds a default description of type -1:
        // with three elements and a bad second one, the third keeps position 2 and
        // JoinAlgorithmTable can see that position 1 did not read.
        if (element.Type() == kyv::com::VT_RECORD && FromRecord(element.GetRecord(), record))
            descriptions.push_back({FromEngineText(record.name), static_cast<int>(record.type),
                                    record.readOnly != VARIANT_FALSE,
                                    static_cast<int>(record.category),
                                    FromEngineText(record.extra)});
        else
            descriptions.push_back({});
    }
    const TypeValues read = Values(deviceType);
    return JoinAlgorithmTable(descriptions, read.values, read.indices);
}

// Both lists come from a single engine call, which keeps them from the same state of the type.
// Their lengths are not compared here; that is left to the user of the result, as
// JoinAlgorithmTable does for Parameters.
DeviceEditorClient::TypeValues DeviceEditorClient::Values(const QString& deviceType) const
{
    kyv::com::Variant values;
    kyv::com::Variant indices;
    Check(Need(&EngineInterfaces::algorithm)
              .GetAlgorithmValues(ToEngineText(deviceType), &values, &indices));
    TypeValues read;
    for (const kyv::com::Variant& element : Elements(values))
        read.values.push_back(ValueOf(element));
    for (const kyv::com::Variant& element : Elements(indices))
    {
        const QVariant index = ValueOf(element);
        // An index of another kind becomes -1 and keeps its place, so whole-number indices 4 and 7
        // with a text between them are read as 4, -1, 7. Leaving the text out would pair the 7
        // with the wrong value.
        read.indices.push_back(index.typeId() == QMetaType::Int ? index.toInt() : -1);
    }
    return read;
}

bool DeviceEditorClient::IsValidAlgorithmName(const QString& name) const
{
    VARIANT_BOOL valid = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::algorithm).IsValidAlgorithmName(ToEngineText(name), &valid));
    return valid != VARIANT_FALSE;
}

// The method is const only towards this client object: the call can change the engine's database,
// so it is not a mere query.
QStringList DeviceEditorClient::CreateGlobalTypes() const
{
    kyv::com::Variant types;
    Check(Need(&EngineInterfaces::database).CreateGlobalTypes(&types));
    return Texts(types);
}

QStringList DeviceEditorClient::StencilThicknessGlobals() const
{
    // One empty element passed in, as the window code does.
    kyv::com::Variant types(kyv::com::SafeArray(kyv::com::VT_BSTR, 1));
    Check(Need(&EngineInterfaces::database).GetStencilThicknessGlobals(&types));
    return Texts(types);
}

QStringList DeviceEditorClient::TypesWithStencilThickness(const QString& height, bool nominal) const
{
    kyv::com::Variant types;
    Check(Need(&EngineInterfaces::database)
              .GetTypesWithStencilThickness(&types, ToEngineText(height), ToEngineBool(nominal)));
    return Texts(types);
}

QStringList DeviceEditorClient::PackageAlgorithms() const
{
    kyv::com::Variant types;
    Check(Need(&EngineInterfaces::database).GetPackageAlgorithms(&types));
    return Texts(types);
}

QStringList DeviceEditorClient::PackagePartNumAlgs() const
{
    kyv::com::Variant types;
    Check(Need(&EngineInterfaces::database).GetPackagePartNumAlgs(&types));
    return Texts(types);
}

QStringList DeviceEditorClient::AlgsGivenPackage(const QString& package) const
{
    kyv::com::Bstr shape = ToEngineText(package);
    kyv::com::Variant types;
    Check(Need(&EngineInterfaces::database).GetAlgsGivenPackage(shape, &types));
    return Texts(types);
}

// The locals start with the current bounds and are copied back only after Check has passed. An
// engine error thus leaves both bounds untouched, never one new and one old, and an output the
// engine does not write keeps its former value.
void DeviceEditorClient::MinMaxSearchAreas(ParameterBounds& bounds) const
{
    std::int32_t minimum = bounds.minSearchAreaPercent;
    std::int32_t maximum = bounds.maxSearchAreaPercent;
    Check(Need(&EngineInterfaces::database).GetMinMaxSearchAreas(&minimum, &maximum));
    bounds.minSearchAreaPercent = minimum;
    bounds.maxSearchAreaPercent = maximum;
}

void DeviceEditorClient::MinMaxBridgeBoxAdjustments(const QString& deviceType,
                                                    ParameterBounds& bounds) const
{
    // The engine wants sixteen separate addresses of 32-bit integers, which this array provides.
    // It is filled from the bounds first for the same reason as in MinMaxSearchAreas. The copy
    // back writes all sixteen entries, so bridgeBoxLimits must hold that many, and their order is
    // the order of the engine's arguments.
    std::array<std::int32_t, 16> l{};
    std::copy(bounds.bridgeBoxLimits.begin(), bounds.bridgeBoxLimits.end(), l.begin());
    Check(Need(&EngineInterfaces::database)
              .GetMinMaxBridgeBoxAdjustments(ToEngineText(deviceType), &l[0], &l[1], &l[2], &l[3],
                                             &l[4], &l[5], &l[6], &l[7], &l[8], &l[9], &l[10],
                                             &l[11], &l[12], &l[13], &l[14], &l[15]));
    std::copy(l.begin(), l.end(), bounds.bridgeBoxLimits.begin());
}

QString DeviceEditorClient::LastBoardInspectedName() const
{
    kyv::com::Bstr name;
    Check(Need(&EngineInterfaces::board).GetLastBoardInspectedName(&name));
    return FromEngineText(name);
}

void DeviceEditorClient::SetDeveloperMode(bool fromFiles) const
{
    Check(Need(&EngineInterfaces::inspect).SetDeveloperMode(ToEngineBool(fromFiles)));
}

// Both lists need the same length and order, as entry k of one belongs to entry k of the other. A
// parameter that is to stay unchanged therefore keeps its entry, as an empty optional, along with
// its index; taking it out of one list alone would shift every later value to another parameter.
void DeviceEditorClient::SetAlgorithmValues(const QString& deviceType,
                                            const std::vector<std::optional<QVariant>>& values,
                                            const std::vector<int>& indices) const
{
    kyv::com::SafeArray valueArray(kyv::com::VT_VARIANT, values.size());
    for (std::size_t k = 0; k < values.size(); ++k)
        valueArray.Set(k, ToEngineValue(values[k]));
    std::vector<std::int32_t> indexList(indices.begin(), indices.end());
    Check(Need(&EngineInterfaces::algorithm)
              .SetAlgorithmValues(
                  ToEngineText(deviceType), kyv::com::Variant(std::move(valueArray)),
                  kyv::com::Variant(kyv::com::SafeArray::OfI4(std::move(indexList)))));
}

int DeviceEditorClient::StartInspectAllOfDeviceType(const QString& deviceType) const
{
    // The start value is what the caller gets when the call succeeds without writing an id, so -1
    // has to stay distinct from real ids.
    std::int32_t requestId = -1;
    Check(Need(&EngineInterfaces::kt4)
              .StartInspectAllOfDeviceType(ToEngineText(deviceType), &requestId));
    return requestId;
}

namespace
{

// Gives exactly one number for each element, so that position k still means the same record in all
// of the lists of InspectAllResults. An element that does not convert counts as 0.
QList<std::int32_t> Numbers(const kyv::com::Variant& list)
{
    QList<std::int32_t> numbers;
    for (const kyv::com::Variant& element : Elements(list))
    {
        bool whole = false;
        const qlonglong value = ValueOf(element).toLongLong(&whole);
        // The range is tested on the 64-bit value before the cast. A value of 3000000000 lies
        // above the 32-bit maximum of 2147483647 and becomes 0, where a bare cast would turn it
        // into a negative number that looks like a measurement.
        numbers.push_back(whole && value >= INT32_MIN && value <= INT32_MAX
                              ? static_cast<std::int32_t>(value)
                              : 0);
    }
    return numbers;
}

} // namespace

InspectAllLists DeviceEditorClient::InspectAllResults() const
{
    // Lists passed empty come back with exactly the engine's records: a
    // longer list passed in would keep entries of an earlier run.
    kyv::com::Variant refDes, types, heights, areas, volumes, xOffsets, yOffsets, errors;
    Check(Need(&EngineInterfaces::kt4)
              .GetInspectAllResults(&refDes, &types, &heights, &areas, &volumes, &xOffsets,
                                    &yOffsets, &errors));
    // The order here must follow the member order of InspectAllLists: the five number lists have
    // the same type, so two of them swapped would still compile.
    return {Texts(refDes),    Texts(types),      Numbers(heights),  Numbers(areas),
            Numbers(volumes), Numbers(xOffsets), Numbers(yOffsets), Texts(errors)};
}

void DeviceEditorClient::ResetImageCoordinates(const QString& deviceType, bool allTypes) const
{
    Check(Need(&EngineInterfaces::board)
              .ResetImageCoordinates(ToEngineText(deviceType), ToEngineBool(allTypes)));
}

void DeviceEditorClient::GotoNextLocationOfThisType(const QString& deviceType) const
{
    Check(Need(&EngineInterfaces::database).GotoNextLocationOfThisType(ToEngineText(deviceType)));
}

bool DeviceEditorClient::IsMvcForCurrentTypeEnabled() const
{
    VARIANT_BOOL enabled = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::database).IsMvcForCurrentTypeEnabled(&enabled));
    return enabled != VARIANT_FALSE;
}

void DeviceEditorClient::RecalculateResults() const
{
    Check(Need(&EngineInterfaces::database).RecalculateResults());
}

QStringList DeviceEditorClient::UniqueDeviceTypes() const
{
    kyv::com::Variant types;
    Check(Need(&EngineInterfaces::database).GetDeviceTypes(kyvUniqueTypes, &types));
    return Texts(types);
}

QString DeviceEditorClient::KeyLettersForAlgorithm(const QString& deviceType) const
{
    kyv::com::Bstr letters;
    Check(Need(&EngineInterfaces::algorithm)
              .GetKeyLettersForAlgorithm(ToEngineText(deviceType), &letters));
    return FromEngineText(letters);
}

} // namespace gui
