#pragma once
// Row-stripe parallelism of the image-processing layer. Every operation that
// uses it computes each output row from the input alone, so the result never
// depends on the number of stripes.

#include <cstdint>
#include <functional>

namespace kyv::ipl
{

// Number of threads the layer uses (the calling thread counts); 0 restores
// the default, the machine's hardware threads.
void SetThreadCount(int threads);
int ThreadCount();

// Calls body(firstRow, endRow) for stripes that cover [0, rows) once.
// workPerRow (a rough count of operations) keeps small jobs on one thread.
void ParallelForRows(int rows, std::int64_t workPerRow, const std::function<void(int, int)>& body);

} // namespace kyv::ipl
