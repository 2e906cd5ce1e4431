#pragma once
// The operator feature's engine client: every engine call of the operator
// screen and the dialogs of a production run that the start-up's client
// does not already make, in the GUI's own values. Each raises the run-time
// error of a failing call (error 91 while there is no engine object).

#include "gui/runtime/engine/EngineClient.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace gui
{

class OperatorClient final : public EngineClient
{
public:
    OperatorClient() = default;

    // IKT4.
    bool IsAsychRequestRunning() const;
    void ClearAlarm() const;

    // Action on failure and the verdicts.
    void SetSystemAlarm(int on) const;
    int MaxErrorsForDisplay() const;
    // The failed locations of the last inspection with the error text of
    // each (an entry the engine left short reads as empty).
    struct FailedLocation
    {
        QString location;
        QString error;
    };
    std::vector<FailedLocation> FailedLocations() const;
    // The fourteen counts of the last inspection; missing counts read 0.
    std::array<std::int32_t, 14> InspectionResults() const;
    void ForceBoardPass() const;
    void ForceBoardFailure() const;
    void EjectBoardForReview() const;
    void WriteBlankRepFile() const;
    int NoFidFailForOperators() const;
    bool IsPyramidFileEnabled() const;

    // The shown deposit.
    struct ComponentResults
    {
        QString name;
        QString algorithm;
        QString shape;
        std::int32_t presence = 0;
        std::int32_t topOffset = 0;
        std::int32_t botOffset = 0;
        std::int32_t horOffset = 0;
        std::int32_t skew = 0;
        QString error;
    };
    ComponentResults GetComponentResults(const QString& location, bool wholeBoard) const;
    QString ImageFileName(const QString& location) const;
    void InspectImage(const QString& path, const QString& location) const;
    // The limits of a device type: each property of the thresholds category
    // with its value as text, in the engine's order.
    struct Limit
    {
        QString name;
        QString value;
    };
    std::vector<Limit> ThresholdLimits(const QString& deviceType) const;
    QString PartNumberOfLocation(const QString& location) const;

    // Drawings on the engine's display.
    void GotoViewOfDeposits(const QString& location) const;
    void DrawInspectionResults(bool drawResults, const QString& location) const;
    void DrawPartNumHistory(const QString& partNumber) const;
    void DrawCompHistory(const QString& location, const QString& graphType) const;
    void DrawStencilSkew() const;

    // Inspections.
    void ResetInspectionResults() const;
    // Answers a halted saved-image run with the record sent.
    void DisplayAllImages(const std::array<std::int32_t, 7>& record) const;

    // The board's block-skip marks: each name with its presence value (none
    // where the engine's value list ran short) and the presence threshold.
    struct BlockSkipMark
    {
        QString name;
        std::optional<std::int32_t> presence;
    };
    struct BlockSkips
    {
        std::vector<BlockSkipMark> marks;
        std::int32_t threshold = 0;
    };
    BlockSkips InspectBlockSkips() const;
};

} // namespace gui
