/*
 * Merges the measurements of a component's child pads into one result for the component. For a
 * board, the reference pads are first summed per parent into the module's state and taken out of
 * the count; then runs of the remaining children fill edge slots, are combined, corrected by those
 * sums, classified and appended to the store as written records. The collecting must therefore run
 * before the combining. Of the two single-component entries, one goes through the same combining
 * and reads the appended record back, while the other computes its result straight from the
 * children and appends nothing.
 */
#include "engine/results/legacy/locations/SplitComponents.h"

#include "engine/frame/control/ControlBridges.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/results/legacy/compressed/SplitOffsets.h"
#include "engine/results/legacy/locations/ErrorNavigation.h"
#include "engine/results/legacy/locations/FreeFloatingTurn.h"
#include "engine/results/legacy/locations/LocationPasses.h"
#include "engine/results/legacy/locations/ResultLookups.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/module/StoreAccess.h"
#include "engine/results/links/OlderInspectionLink.h"

#include <algorithm>
#include <cctype>

using namespace kyv::results;
namespace col = OlderColumn;

namespace
{

constexpr std::size_t kMaxParents = 257;

// A name without an underscore comes back whole, since find then returns npos.
std::string ParentOf(const std::string& name)
{
    return name.substr(0, name.find('_'));
}

// One component's combined result and where it came from.
struct Combined
{
    const Location* location = nullptr;
    std::string parent;
    std::string type;
    int view = 0;
    int row = 0;
    int orientation = 0;
    // Presence, X, X again, Y and turn, in the order ClassifyCombined is handed them and the
    // combined record stores them; the sixth is not filled here.
    int values[6] = {};
    int flags = 0;
};

// Bit of slot i for each side and end letter (either end: both slots).
int SlotsOf(char side, char end)
{
    // A digit or '*' as the end feeds both slots of the side: "n1" gives 0x3 (slots 0 and 1), "ne"
    // only 0x2 (slot 1). A side letter alone gives -1.
    const bool either = std::isdigit(static_cast<unsigned char>(end)) || end == '*';
    switch (side)
    {
    case 'n':
        return either ? 0x3 : end == 'e' ? 0x2 : end == 'w' ? 0x1 : -1;
    case 's':
        return either ? 0xC : end == 'e' ? 0x8 : end == 'w' ? 0x4 : -1;
    case 'e':
        return either ? 0x30 : end == 'n' ? 0x10 : end == 's' ? 0x20 : -1;
    case 'w':
        return either ? 0xC0 : end == 'n' ? 0x40 : end == 's' ? 0x80 : -1;
    default:
        return -1;
    }
}

// A child pad's result into the edge slots its suffix feeds.
void FeedEdgeSlots(EdgeSlots& slots, const std::string& name, const ResultRecord& child)
{
    const int bits = ChildSuffixSlots(name);
    int first = -1, second = -1;
    // The test for bits > 0 is needed because -1 has every bit set and would match all slots. A
    // mask holds at most two bits, so 0x30 gives first 4 and second 5, and 0x10 leaves second at
    // -1.
    for (int i = 0; i < 8; ++i)
        if ((bits > 0) && (bits & (1 << i)) != 0)
            (first < 0 ? first : second) = i;
    if (first >= 0)
        set_edge_slot(slots, first, second, IntOf(child, col::EndOffset),
                      IntOf(child, col::TopOffset), IntOf(child, col::Presence));
}

// The large-component inspection's offsets without its reference pads'
// mean (repeatability mode 2 keeps them, mode 1 starts from 0): 0x800 when
// one of the pads failed, else 0.
int SubtractReferencePads(const std::vector<std::pair<std::string, ResultRecord>>& pieces, int& x,
                          int& y)
{
    const int mode = older_inspection_link().RepeatabilityTestMode();
    // Mode 2 leaves before the pads are looked at, so a failed reference pad raises no 0x800
    // either.
    if (mode == 2)
        return 0;
    if (mode == 1)
        x = y = 0;
    int sumX = 0, sumY = 0, pads = 0, flags = 0;
    for (const auto& [name, r] : pieces)
    {
        if (!name_has_f_after_underscore(name))
            continue;
        sumX += IntOf(r, col::TopOffset);
        sumY += IntOf(r, col::EndOffset);
        if (IntOf(r, col::Errors) != 0)
            flags = 0x800;
        ++pads;
    }
    if (pads > 0)
    {
        // Integer division drops the fraction: pads at 10 and 15 have the mean 12, so an x of 40
        // becomes 28. In mode 1 the result is just the negated mean.
        x -= sumX / pads;
        y -= sumY / pads;
    }
    return flags;
}

// Combines one parent's children into its result.
Combined CombineGroup(const std::vector<const ResultRecord*>& children)
{
    EdgeSlots slots;
    clear_edge_slots(slots);
    for (const ResultRecord* child : children)
        FeedEdgeSlots(slots, LocationName(*child), *child);
    // The last child supplies the location, type, view, row and orientation of the whole
    // component, so the group must not be empty.
    const ResultRecord& last = *children.back();
    Combined c;
    c.location = last.location;
    c.parent = TextOf(last, 0);
    c.type = DeviceType(last);
    c.view = IntOf(last, col::View);
    c.row = IntOf(last, col::Row);
    c.orientation = IntOf(last, col::Orientation);
    int x = 0, y = 0, skew = 0, presence = 0;
    combine_child_offsets(slots, c.parent, x, y, skew, false, presence, c.type);
    // Changes x and y in place, so it must run after the slots are combined and before the values
    // are copied below.
    const int correction = child_offset_correction(c.parent, x, y, LocationName(last));
    std::vector<PolarityBox> boxes;
    for (const ResultRecord* child : children)
        boxes.push_back(
            {LocationName(*child), DeviceType(*child), IntOf(*child, col::PolarityBoxValue)});
    c.values[0] = presence;
    c.values[1] = x;
    c.values[2] = x;
    c.values[3] = y;
    // A turn found from the polarity boxes takes precedence over the skew from the edge slots.
    c.values[4] = free_floating_turn(boxes).value_or(skew);
    // The correction's 0x800 is added after the classification, so a failed reference pad marks
    // the component even when its values pass.
    c.flags = older_inspection_link().ClassifyCombined(c.parent, c.type, c.values) | correction;
    return c;
}

bool IsCombinedChild(const ResultRecord& r)
{
    const std::string name = LocationName(r);
    const std::string parent = TextOf(r, 0);
    // Combined records carry flag 0 and are thus never combined again, and collected reference
    // pads have lost their count. An unknown suffix (-1) keeps a pad out, while 0 lets it in
    // without feeding an edge.
    return name != parent && FlagOf(r, 0) == 0 && IntOf(r, col::Counted) >= 1 &&
           !name_has_f_after_underscore(name) && !TypeBeginsWith(r, 'l') &&
           ChildSuffixSlots(name) >= 0;
}

} // namespace

namespace kyv::results
{

int ChildSuffixSlots(const std::string& childName)
{
    const std::size_t underscore = childName.find('_');
    if (underscore == std::string::npos)
        return -1;
    const std::string suffix = childName.substr(underscore + 1);
    const char side = suffix.size() > 0 ? suffix[0] : '\0';
    const char end = suffix.size() > 1 ? suffix[1] : '\0';
    // Tested before 'g' and 'r', so a suffix such as "gf" is excluded too. Only the first two
    // characters decide: "C1_ne2" counts as "ne".
    if (side == 'f' || end == 'f')
        return -1;
    if (side == 'g' || side == 'r')
        return 0; // a ground pad or a reference number: fits the model, feeds no edge
    return SlotsOf(side, end);
}

} // namespace kyv::results

int collect_child_offsets()
{
    ResultsStore* store = TheResultsStore();
    std::vector<ParentOffsets> table;
    int collected = 0;
    if (store != nullptr)
        store->Edit(
            [&](ResultsStore::StoreEdit& edit)
            {
                for (int i = 0; i < edit.Committed(); ++i)
                {
                    ResultRecord& r = edit.Record(i);
                    const std::string name = LocationName(r);
                    if (IntOf(r, col::Counted) <= 0 || !name_has_f_after_underscore(name))
                        continue;
                    const std::string parent = ParentOf(name);
                    auto entry =
                        std::find_if(table.begin(), table.end(),
                                     [&](const ParentOffsets& p) { return p.parent == parent; });
                    if (entry == table.end())
                    {
                        // Once the table is full, pads of a new parent are skipped and keep their
                        // count, while parents already listed go on adding up.
                        if (table.size() >= kMaxParents)
                            continue;
                        // Inserting may move the table's storage, so the iterator is taken anew
                        // from insert.
                        entry = table.insert(table.end(), ParentOffsets{parent});
                    }
                    entry->sumX += IntOf(r, col::TopOffset);
                    entry->sumY += IntOf(r, col::EndOffset);
                    entry->sumFlags += IntOf(r, col::Errors);
                    ++entry->children;
                    // Clearing the count keeps the pad from being collected twice. A second run on
                    // the same records thus finds none of them and replaces the table without
                    // their sums.
                    SetInt(r, col::Counted, 0);
                    ++collected;
                }
            });
    // The new table replaces the former one entirely; without a store it is empty, so no offsets
    // of an earlier board remain.
    older_results_module().With([&](ResultsModuleState& s) { s.locations.parentOffsets = table; });
    return collected;
}

int child_offset_correction(const std::string& parent, int& x, int& y, const std::string& /*name*/)
{
    return older_results_module().With(
        [&](ResultsModuleState& s)
        {
            for (const ParentOffsets& p : s.locations.parentOffsets)
            {
                // Skipping a parent without children also guards the divisions below.
                if (p.parent != parent || p.children == 0)
                    continue;
                // The mean loses its fraction toward zero: a sum of -30 over 4 pads adds -7.
                x += p.sumX / p.children;
                y += p.sumY / p.children;
                return p.sumFlags != 0 ? 0x800 : 0;
            }
            return 0;
        });
}

int combine_large_components(int first, int end)
{
    ResultsStore* store = TheResultsStore();
    if (store == nullptr)
        return end;
    // The group holds pointers into this copy, so it must stay unchanged until the last group is
    // combined.
    const std::vector<ResultRecord> records = CommittedRecords();
    // Taken before anything is appended, this is the store index of the first combined record,
    // from which get_parent_flags searches.
    const int start = store->Written();
    older_results_module().With([&](ResultsModuleState& s) { s.locations.combinedStart = start; });

    // Consecutive children of one parent make one component.
    std::vector<Combined> combined;
    std::vector<const ResultRecord*> group;
    const int last = std::min<int>(static_cast<int>(records.size()), end);
    // The extra round at i == last has no record and so closes the last open group.
    for (int i = std::max(first, 0); i <= last; ++i)
    {
        const ResultRecord* r = i < last ? &records[static_cast<std::size_t>(i)] : nullptr;
        const bool child = r != nullptr && IsCombinedChild(*r);
        // Only neighbours join: children of A, A, B and A make three components, and a record that
        // is no child also ends a run.
        if (!group.empty() && (!child || TextOf(*r, 0) != TextOf(*group.front(), 0)))
        {
            combined.push_back(CombineGroup(group));
            group.clear();
        }
        if (child)
            group.push_back(r);
    }

    // The combined records go after the written ones: written, not committed,
    // so the board's files keep its location results; the lookups of the
    // combined window read them as written records.
    store->Edit(
        [&](ResultsStore::StoreEdit& edit)
        {
            for (const Combined& c : combined)
            {
                ResultRecord& r = edit.Append();
                r.location = c.location;
                SetText(r, 0, c.parent);
                SetInt(r, col::NameNumber, name_sequence_number(c.parent));
                SetInt(r, col::Presence, c.values[0]);
                SetInt(r, col::TopOffset, c.values[1]);
                SetInt(r, col::BottomOffset, c.values[2]);
                SetInt(r, col::EndOffset, c.values[3]);
                SetInt(r, col::Skew, c.values[4]);
                SetInt(r, col::Orientation, c.orientation);
                SetInt(r, col::View, c.view);
                SetInt(r, col::Row, c.row);
                SetInt(r, col::Errors, c.flags);
                // Marks the record as combined, which IsCombinedChild tests to leave it out.
                SetFlag(r, 0, 1);
                SetInt(r, col::Counted, 1);
                SetInt(r, col::PivX, 0);
                SetInt(r, col::SavedErrors, 0);
            }
        });

    for (std::size_t k = 0; k < combined.size(); ++k)
    {
        const Combined& c = combined[k];
        // Display rows count on from end but store indexes from start, and the two can differ:
        // with end 40 and start 45 the first component is row 40 and record 45.
        const int row = end + static_cast<int>(k);
        older_inspection_link().PutNameAndTypeToRow(row, c.parent, c.type, c.orientation);
        if (c.flags == 0)
            continue;
        // The failure is counted even for a bad device; only the message below is held back for
        // one.
        older_results_module().With([](ResultsModuleState& s) { ++s.verdict.failures; });
        if (!is_bad_device(start + static_cast<int>(k)))
        {
            post_component_fail(c.flags, c.parent,
                                c.location != nullptr && c.location->ParentPartNumber != nullptr
                                    ? c.location->ParentPartNumber->Name
                                    : std::string());
            // The wait is repeated for each posted failure, so ten of them hold the caller for at
            // least 200 ms.
            sleep_milliseconds(20);
        }
    }
    const int rows = end + static_cast<int>(combined.size());
    older_results_module().With([&](ResultsModuleState& s) { s.locations.combinedEnd = rows; });
    return rows;
}

int inspect_large_component_result(const std::string& parent, int count, int firstRow, int out[6])
{
    mark_measured_results(firstRow, firstRow + 8);
    const int before = TheResultsStore() != nullptr ? TheResultsStore()->Written() : 0;
    combine_large_components(firstRow, firstRow + count);
    const int index = (TheResultsStore() != nullptr ? TheResultsStore()->Written() : 0) - 1;
    ResultRecord combined;
    // If nothing was appended, index is before - 1 and -1 is returned with out untouched: 12
    // records before and after give index 11. If several groups were appended, the last one is
    // read.
    if (index < before || TheResultsStore() == nullptr ||
        !TheResultsStore()->WrittenRecord(index, combined))
        return -1;
    int x = IntOf(combined, col::TopOffset);
    int y = IntOf(combined, col::EndOffset);
    std::vector<std::pair<std::string, ResultRecord>> pieces;
    for (const ResultRecord& r : WrittenRecords(firstRow, firstRow + 8))
        pieces.emplace_back(LocationName(r), r);
    const int flags = SubtractReferencePads(pieces, x, y);
    out[0] = IntOf(combined, col::Presence);
    out[1] = x;
    out[2] = x;
    out[3] = y;
    out[4] = IntOf(combined, col::Skew);
    out[5] = flags | older_inspection_link().ClassifyCombined(parent, DeviceType(combined), out);
    // ClassifyCombined is handed out itself, so the five values must already be in place, with the
    // reference pads taken off.
    return index;
}

int record_and_get_location_result(const std::string& parent, const std::string& type,
                                   const std::vector<std::string>& childNames, int firstRecord,
                                   int out[6])
{
    const int count = static_cast<int>(childNames.size());
    const std::vector<ResultRecord> records = WrittenRecords(firstRecord, firstRecord + count);
    std::vector<std::pair<std::string, ResultRecord>> pieces;
    EdgeSlots slots;
    clear_edge_slots(slots);
    // Bounded by the records read back, which may be fewer than the names.
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        pieces.emplace_back(childNames[i], records[i]);
        // Only measured pieces combine, as the board's end marks them.
        if (IntOf(records[i], col::Presence) != col::NotMeasured)
            FeedEdgeSlots(slots, childNames[i], records[i]);
    }
    int x = 0, y = 0, skew = 0, presence = 0;
    combine_child_offsets(slots, parent, x, y, skew, false, presence, type);
    const int flags = SubtractReferencePads(pieces, x, y);
    // The caller's parent type stands for each piece here, whereas CombineGroup reads the type of
    // each child's own record.
    std::vector<PolarityBox> boxes;
    for (const auto& [name, r] : pieces)
        boxes.push_back({name, type, IntOf(r, col::PolarityBoxValue)});
    out[0] = presence;
    out[1] = x;
    out[2] = x;
    out[3] = y;
    out[4] = free_floating_turn(boxes).value_or(skew);
    out[5] = flags | older_inspection_link().ClassifyCombined(parent, type, out);
    // The children were the store's only pending records (no board is being
    // stored): they are dropped, so the last board's results stay as stored.
    ResultsStore* store = TheResultsStore();
    // If firstRecord lies above the committed count, other records were pending before the
    // children and a rollback would drop them as well, so everything is kept.
    if (store != nullptr && firstRecord == store->Committed())
        store->Rollback();
    return static_cast<int>(records.size());
}
