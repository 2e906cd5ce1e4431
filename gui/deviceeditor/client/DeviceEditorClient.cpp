#include "gui/deviceeditor/client/DeviceEditorClient.h"

#include "gui/runtime/engine/EngineLists.h"
#include "gui/runtime/engine/EngineText.h"

#include "Veskor/VeskorTypes.h"

namespace gui
{

namespace
{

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

AlgorithmTable DeviceEditorClient::Parameters(const QString& algorithmName,
                                              const QString& deviceType) const
{
    IAlgorithm& algorithm = Need(&EngineInterfaces::algorithm);
    kyv::com::Variant properties;
    Check(algorithm.GetAlgorithmProperties(ToEngineText(algorithmName), &properties));
    kyv::com::Variant values;
    kyv::com::Variant indices;
    Check(algorithm.GetAlgorithmValues(ToEngineText(deviceType), &values, &indices));

    std::vector<RawDescription> descriptions;
    for (const kyv::com::Variant& element : Elements(properties))
    {
        SAlgorithmProperty record{};
        if (element.Type() == kyv::com::VT_RECORD && FromRecord(element.GetRecord(), record))
            descriptions.push_back({FromEngineText(record.name), static_cast<int>(record.type),
                                    record.readOnly != VARIANT_FALSE,
                                    static_cast<int>(record.category),
                                    FromEngineText(record.extra)});
        else
            descriptions.push_back({});
    }
    std::vector<QVariant> valueList;
    for (const kyv::com::Variant& element : Elements(values))
        valueList.push_back(ValueOf(element));
    std::vector<int> indexList;
    for (const kyv::com::Variant& element : Elements(indices))
    {
        const QVariant index = ValueOf(element);
        indexList.push_back(index.typeId() == QMetaType::Int ? index.toInt() : -1);
    }
    return JoinAlgorithmTable(descriptions, valueList, indexList);
}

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

} // namespace gui
