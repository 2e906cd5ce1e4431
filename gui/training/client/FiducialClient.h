#pragma once
// The fiducial editor's engine client: the fiducial object's parameters,
// alternatives, moves, scores and training. Each raises the run-time error
// of a failing call (error 91 while there is no engine object).

#include "gui/runtime/engine/EngineClient.h"

#include <QString>

#include <array>
#include <cstdint>
#include <utility>

namespace gui
{

class FiducialClient final : public EngineClient
{
public:
    // The parameter array that crosses the interface (`fiducialParameters`).
    static constexpr int kParameterCount = 20;
    using Parameters = std::array<std::int32_t, kParameterCount>;

    FiducialClient() = default;

    // An alternative's parameters, asked with a fresh array of zeros. An
    // answer that is no list of at least 16 whole numbers (the boxes and the
    // type) raises error 9 (a list too short) or 13 (an element that is no
    // number); elements the answer lacks beyond those stay 0.
    Parameters GetFiducialParameters(int alternative) const;
    void SetFiducialParameters(int alternative, const Parameters& parameters) const;

    int GetAlternativeFiducialCount() const;
    int GetCurrentAlternativeFiducial() const;
    void SetCurrentAlternativeFiducial(int alternative) const;
    void AddAlternativeFiducial(int alternative) const;
    void DeleteAlternativeFiducial(int alternative) const;

    int GetCurrentFiducial() const;
    void GotoFiducial(int fiducial) const;
    int InspectFiducial(int fiducial, bool inspectAlternatives) const;
    void AutoTrain() const;
    // The panel's stretch values U and V as the engine writes them.
    std::pair<QString, QString> GetStretchValues() const;
};

} // namespace gui
