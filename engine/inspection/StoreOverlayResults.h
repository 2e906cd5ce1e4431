#pragma once
// The results store's answers to the result overlay: the committed records
// with their locations and error bits. The mean placement offsets and the
// first panel belong to the board's results start-up and stay "not
// available" here.

#include "engine/inspection/links/ResultOverlayLinks.h"

class ResultsStore;

class StoreOverlayResults : public OverlayResultsLink
{
public:
    // `store` null: the engine's store at the time of each call.
    explicit StoreOverlayResults(const ResultsStore* store = nullptr) : store_(store) {}
    std::optional<std::vector<OverlayLocationResult>> LocationResults() override;

private:
    const ResultsStore* store_;
};
