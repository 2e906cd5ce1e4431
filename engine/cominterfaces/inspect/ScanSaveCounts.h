#pragma once
// The raw-scan saving count as the client gives it and as the acquisition
// keeps it: on a board with real local fiducials each panel is its own
// scan, so the acquisition counts the client's inspections once per panel.

#include <optional>

class BoardInfo;

// The count the acquisition keeps for `requested` inspections (held within
// the integer range).
int ScanSaveCountToKeep(int requested, const BoardInfo* board);
// The client's count for the acquisition's `kept` one; none for a
// local-fiducial board without panels (it saves nothing).
std::optional<int> ScanSaveCountToReport(int kept, const BoardInfo* board);
