/*
 * Joins three parallel lists from the engine, descriptions, values and indices, into one table of
 * parameters. Entry k of each list belongs to the same parameter, so the lengths must agree before
 * anything is joined. Misfit then tests each value against its described type, and the first one
 * that fails replaces the whole table with a message, so a partly filled table is not returned.
 */
#include "gui/deviceeditor/client/AlgorithmTable.h"

#include "Veskor/VeskorTypes.h"

namespace gui
{

namespace
{

bool IsWholeNumber(const QVariant& value)
{
    // The stored type itself is compared, without conversion, so the text "5" does not count as a
    // whole number.
    return value.typeId() == QMetaType::Int;
}

// Why a value does not fit its description; empty when it does.
QString Misfit(const RawDescription& description, const QVariant& value)
{
    switch (description.type)
    {
    case kyvInteger:
        return IsWholeNumber(value) ? QString() : QStringLiteral("is not a whole number");
    case kyvEnum:
        if (!IsWholeNumber(value))
            return QStringLiteral("is not a whole number");
        // A choice list needs at least one " - " in its extra text; the value itself is not looked
        // up among the choices.
        return description.extra.contains(QLatin1String(" - "))
                   ? QString()
                   : QStringLiteral("has choices without \" - \"");
    case kyvString:
        return value.typeId() == QMetaType::QString ? QString() : QStringLiteral("is not a text");
    case kyvBoolean:
        return value.typeId() == QMetaType::Bool ? QString() : QStringLiteral("is not yes or no");
    default:
        return QStringLiteral("has a description that does not read");
    }
}

AlgorithmTable Unusable(const QString& reason)
{
    return {
        {},
        QStringLiteral("The engine's parameters of this type cannot be shown: %1.").arg(reason)};
}

} // namespace

AlgorithmTable JoinAlgorithmTable(const std::vector<RawDescription>& descriptions,
                                  const std::vector<QVariant>& values,
                                  const std::vector<int>& indices)
{
    // A type the engine does not hold answers no values: no parameters.
    if (values.empty() && indices.empty())
        return {};
    if (descriptions.size() != values.size() || values.size() != indices.size())
        return Unusable(QStringLiteral("%1 descriptions, %2 values and %3 indices")
                            .arg(descriptions.size())
                            .arg(values.size())
                            .arg(indices.size()));
    AlgorithmTable table;
    for (std::size_t k = 0; k < descriptions.size(); ++k)
    {
        const RawDescription& description = descriptions[k];
        // The number shown counts from 1, so the first entry is parameter 1. Name and reason go
        // into one arg call, which fills both places at once; a name containing "%3" is therefore
        // shown as it is and not taken for a placeholder.
        if (const QString misfit = Misfit(description, values[k]); !misfit.isEmpty())
            return Unusable(QStringLiteral("parameter %1 (\"%2\") %3")
                                .arg(k + 1)
                                .arg(description.name, misfit));
        table.parameters.push_back({description.name, description.type, description.readOnly,
                                    description.category, description.extra, values[k],
                                    indices[k]});
    }
    return table;
}

} // namespace gui
