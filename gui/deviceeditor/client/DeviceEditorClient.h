#pragma once
// The device editor's engine client: the parameters of a device type and
// their write-back. Each raises the run-time error of a failing call.

#include "gui/deviceeditor/checks/ParameterChecks.h"
#include "gui/deviceeditor/client/AlgorithmTable.h"
#include "gui/runtime/engine/EngineClient.h"
#include "gui/startup/links/InspectAllReport.h"

#include <QStringList>

#include <optional>
#include <vector>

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
    // IAlgorithm: the type's values and their table indices as the engine
    // gives them (a value of no known kind is invalid; an index that is no
    // whole number -1).
    struct TypeValues
    {
        std::vector<QVariant> values;
        std::vector<int> indices;
    };
    TypeValues Values(const QString& deviceType) const;
    bool IsValidAlgorithmName(const QString& name) const;

    // IDatabase: the global types (creating the paste global), the
    // stencil-height globals (nominal last), their members, the package
    // globals and the package types.
    QStringList CreateGlobalTypes() const;
    QStringList StencilThicknessGlobals() const;
    QStringList TypesWithStencilThickness(const QString& height, bool nominal) const;
    QStringList PackageAlgorithms() const;
    QStringList PackagePartNumAlgs() const;
    QStringList AlgsGivenPackage(const QString& package) const;
    // IDatabase: the bounds of the typed values; an answer the engine
    // refuses leaves the bounds passed in.
    void MinMaxSearchAreas(ParameterBounds& bounds) const;
    void MinMaxBridgeBoxAdjustments(const QString& deviceType, ParameterBounds& bounds) const;

    // IBoard: the board the inspection unit last loaded (empty while it
    // is not ready).
    QString LastBoardInspectedName() const;
    // IInspect: inspections from the saved image files instead of the
    // machine.
    void SetDeveloperMode(bool fromFiles) const;

    // Inspecting from the editor. IKT4: the inspect-all request of a type
    // (its id; -1 when the engine did not start it), its results as eight
    // fresh lists (whether a request still runs: EngineerClient).
    int StartInspectAllOfDeviceType(const QString& deviceType) const;
    InspectAllLists InspectAllResults() const;
    // IBoard: the image coordinates of a type (or of all types) again.
    void ResetImageCoordinates(const QString& deviceType, bool allTypes) const;
    // IDatabase.
    void GotoNextLocationOfThisType(const QString& deviceType) const;
    bool IsMvcForCurrentTypeEnabled() const;
    void RecalculateResults() const;
    QStringList UniqueDeviceTypes() const;
    // IAlgorithm: the key letters of a type's algorithm.
    QString KeyLettersForAlgorithm(const QString& deviceType) const;
};

} // namespace gui
