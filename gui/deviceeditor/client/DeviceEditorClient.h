#pragma once
// The device editor's engine client: the parameters of a device type and
// their write-back. Each raises the run-time error of a failing call.

#include "gui/deviceeditor/client/AlgorithmTable.h"
#include "gui/runtime/engine/EngineClient.h"

#include <optional>

namespace gui
{

class DeviceEditorClient final : public EngineClient
{
public:
    DeviceEditorClient() = default;

    // IAlgorithm: the algorithm's display name of a type ("Paste"; empty
    // for a type of no algorithm).
    QString AlgorithmName(const QString& deviceType) const;
    // IAlgorithm: the descriptions of the algorithm joined with the type's
    // values and indices (JoinAlgorithmTable).
    AlgorithmTable Parameters(const QString& algorithmName, const QString& deviceType) const;
    // IAlgorithm: writes the whole list, entry k for parameter k with its
    // table index: an entry without a value is sent as the 16-bit -1 that
    // leaves the parameter as it is; a whole number as a 32-bit integer (so
    // a typed -1 is a value), a text as text, yes/no as a boolean.
    void SetAlgorithmValues(const QString& deviceType,
                            const std::vector<std::optional<QVariant>>& values,
                            const std::vector<int>& indices) const;
};

} // namespace gui
