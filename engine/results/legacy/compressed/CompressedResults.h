#pragma once
// The compressed results: one summary line per board in "res/<name>_cmp.csv"
// for trend analysis (with the hot-list components of the board), and the
// table of per-component position differences the board map draws.

#include "engine/results/legacy/module/ResultsModuleState.h"

#include <string>
#include <vector>

// The board-wide line when its options ask for it; 0.
int append_compressed_results();
// Appends one line to the compressed results file of `filter`; the number of
// volume values, or -1.
int a_cmp_rn(const std::string& filter);
// The position difference of a component (scaled by scale / 5, or raw); its
// index, or -1.
int get_offset_entry(const std::string& name, int& x, int& y, int scale, bool skipLoad, bool raw);

namespace kyv::results
{

// The name part of a compressed results file for a filter ("overall" for
// "."); empty when the name would not be a plain file name.
std::string CompressedFileName(const std::string& board, const std::string& filter, int options);
// The components of a ".hot" file's lines: the word after the first
// character of each of the first 1000 lines beginning with "n".
std::vector<std::string> HotComponents(const std::vector<std::string>& lines);
// The entries of "difference_deltas.txt" lines ("d <skip> <name> <four
// numbers>"), at most 3000.
std::vector<PositionDifference> ParseDifferences(const std::vector<std::string>& lines);

} // namespace kyv::results
