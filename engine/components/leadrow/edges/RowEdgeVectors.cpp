/*
 * Keeps one shared set of vectors for the row in progress. A row calls start, pushes its pairs,
 * calls finish, then reads the fitted pairs in the same order; index serves first as the write and
 * then as the read position.
 */
#include "engine/components/leadrow/edges/RowEdgeVectors.h"

#include "engine/components/leadrow/edges/EdgeLineFit.h"

RowEdgeVectors& row_edge_vectors()
{
    static RowEdgeVectors vectors;
    return vectors;
}

void set_row_vector_processing(int rvp)
{
    row_edge_vectors().rvp = rvp;
}

int start_row_edge_vectors(int n)
{
    RowEdgeVectors& v = row_edge_vectors();
    v.index = 0;
    if (n > 3)
        v.mode = v.rvp == 1 ? 1 : 0;
    else
    {
        v.rvp = 0;
        v.mode = 0;
    }
    return v.mode;
}

void reset_row_edge_state()
{
    // The switch, the index and the stored pairs are left as they are.
    row_edge_vectors().mode = 0;
}

void push_row_edge_pair(int start, int end)
{
    RowEdgeVectors& v = row_edge_vectors();
    if (v.index > 127)
        return;
    v.start[static_cast<std::size_t>(v.index)] = start;
    v.end[static_cast<std::size_t>(v.index)] = end;
    ++v.index;
}

int finish_row_edge_vectors()
{
    RowEdgeVectors& v = row_edge_vectors();
    straighten_edge_vector(v.start.data(), v.index, v.fittedStart.data(), 2);
    const int r = straighten_edge_vector(v.end.data(), v.index, v.fittedEnd.data(), 2);
    v.index = 0;
    v.mode = 2;
    return r;
}

void next_row_edge_pair(int* start, int* end)
{
    RowEdgeVectors& v = row_edge_vectors();
    // The limit is the array size, not the number recorded, so the caller must not ask for more
    // pairs than it pushed.
    if (v.index > 127)
        return;
    *start = v.fittedStart[static_cast<std::size_t>(v.index)];
    *end = v.fittedEnd[static_cast<std::size_t>(v.index)];
    ++v.index;
}
