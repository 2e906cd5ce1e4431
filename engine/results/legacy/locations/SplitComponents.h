#pragma once
// Split components: a component inspected as child pads named
// "<parent>_<suffix>". Reference pads ("_f...") correct their parent's
// offsets; the other pads feed the edge slots of their parent's model, which
// combine into one result per component, appended after the board's results
// (the combined window).

#include <string>
#include <vector>

// The parents' reference-pad offsets; the number of reference pads collected.
int collect_child_offsets();
// Adds the parent's mean reference-pad offsets to x and y: 0x800 when any of
// its reference pads failed, else 0 (also for a parent without pads).
int child_offset_correction(const std::string& parent, int& x, int& y, const std::string& name);
// Combines the child pads of records first .. min(committed, end) - 1; the
// new row count (end + the combined records).
int combine_large_components(int first, int end);
// The older large-component inspection's result: out = presence, X, X, Y,
// skew and the error flags; the index of the combined record (-1 for none).
int inspect_large_component_result(const std::string& parent, int count, int firstRow, int out[6]);
// The older large-component inspection's parent result from the children it
// has just stored (store_location_result) from written record firstRecord on:
// the store holds them written until a board commits. Their result rows lie
// outside the CAD rows the records are named by, so the caller names them
// (in storage order) and gives the parent's device type. Measured pieces feed
// the edge slots by their suffixes; the reference pads' mean offsets are
// taken off as by inspect_large_component_result. out = presence, X, X, Y,
// skew and the error flags; the number of children read back (fewer than
// named without a store). Children stored while no other record was pending
// are dropped again after the read.
int record_and_get_location_result(const std::string& parent, const std::string& type,
                                   const std::vector<std::string>& childNames, int firstRecord,
                                   int out[6]);

namespace kyv::results
{

// The edge slots a child pad's suffix feeds (bit i for slot i, 0 for a
// ground or reference pad that feeds none); -1 when the pad is not combined.
int ChildSuffixSlots(const std::string& childName);

} // namespace kyv::results
