#pragma once
// The row edge vectors: the fillet start and end of every joint of a row,
// recorded in a first pass over the row and replayed, straightened, in a
// second.

#include <array>

struct RowEdgeVectors
{
    int rvp = 0;  // row vector processing of the current type
    int mode = 0; // 0 idle, 1 recording, 2 replaying
    int index = 0;
    std::array<int, 128> start{};
    std::array<int, 128> end{};
    std::array<int, 128> fittedStart{};
    std::array<int, 128> fittedEnd{};
};

RowEdgeVectors& row_edge_vectors();
// The type's switch (bit 0 of its EXTRA value 4), per component.
void set_row_vector_processing(int rvp);
// Index 0; mode 1 when the row has more than 3 joints and the switch is
// on, else 0 (3 joints or fewer switch it off for the component). The mode.
int start_row_edge_vectors(int n);
void reset_row_edge_state();
// Stores the pair while fewer than 128 are held; later pairs are dropped.
void push_row_edge_pair(int start, int end);
// Straightens the recorded pairs (threshold 2), index 0, mode 2; the
// second straightening's result.
int finish_row_edge_vectors();
// The next fitted pair; outputs unchanged after 128.
void next_row_edge_pair(int* start, int* end);
