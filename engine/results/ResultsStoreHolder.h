#pragma once
// The engine's one results store, theResultsStore: made and configured by
// the frame's start-up, deleted at its release. Null outside that time.

#include <memory>

class ResultsStore;

ResultsStore* TheResultsStore();
// Replaces the store (the old one is deleted); null removes it.
void SetResultsStore(std::unique_ptr<ResultsStore> store);
