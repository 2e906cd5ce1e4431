/*
 * Gives the older code plain functions over the single module object. Most calls go straight
 * through, turning int flags into bool and null names into empty strings on the way; the locking
 * and the configured check are left to the module. The two listing functions keep their texts in
 * storage of the calling thread, because the caller receives bare pointers. The table at the end
 * offers a selection of these functions, with some from other headers, as function pointers.
 */
#include "engine/machineio/opto22/Opto22Functions.h"

#include "engine/machineio/links/Opto22Link.h"
#include "engine/machineio/opto22/Opto22Module.h"
#include "engine/machineio/wrappers/MachineIOWrappers.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{

// Entries per list without the closing null, hence the 33 places a caller must provide. It equals
// the size of the map, so a full map still fits.
constexpr int kListRoom = 32;

// Building a std::string from a null pointer is undefined; the empty text is simply a name the
// module does not find.
std::string Text(const char* text)
{
    return text != nullptr ? text : "";
}

} // namespace

int opto_init()
{
    return opto22_module().Init();
}
int read_opto_config()
{
    return opto22_module().ReadConfig();
}
int read_flex_events(int print)
{
    return opto22_module().ReadFlexEvents(print != 0);
}
int opto_find_name(const char* name, int report)
{
    return opto22_module().FindName(Text(name), report != 0);
}
// Changes the stored output byte without writing the port. Returns the bit index, or -1 when not
// configured or when the name is unknown.
int opto_set_shadow_bit(const char* name, int on)
{
    return opto22_module().SetShadowBit(Text(name), on);
}
// Answers from the stored output byte, not from the board; -1 when not configured or when the name
// is unknown.
int opto_output_state(const char* name)
{
    return opto22_module().OutputState(Text(name));
}
void opto_mask_state_bits(int mask)
{
    opto22_module().MaskStateBits(mask);
}
void opto_clear_base_state()
{
    opto22_module().SetBaseState(0);
}
int opto_write_outputs()
{
    return opto22_module().WriteOutputs();
}
void opto_update_timed_outputs()
{
    opto22_module().UpdateTimedOutputs();
}
// Returns the new state. A 0 can therefore mean switched off, unknown name or not configured.
int toggle_named_output(const char* name)
{
    return opto22_module().ToggleNamedOutput(Text(name));
}
int toggle_output_by_bit(int bit)
{
    return opto22_module().ToggleOutputByBit(bit);
}
void opto_all_off()
{
    opto22_module().AllOff();
}
void set_opto_pending_flag()
{
    opto22_module().SetOutputPendingFlag();
}
int opto_timed_state_due()
{
    return opto22_module().TimedStateDue();
}
void set_board_sampling(int flag)
{
    opto22_module().SetBoardSampling(flag != 0);
}
void set_sample_every_n(int n)
{
    opto22_module().SetSampleEveryN(n);
}
int board_sampling_due()
{
    return opto22_module().BoardSamplingDue();
}
int get_board_skipped()
{
    return opto22_module().BoardSkipped() ? 1 : 0;
}
int opto_board_cycle()
{
    return opto22_module().BoardCycle();
}
int run_auto_inspection()
{
    return opto22_module().RunAutoInspection();
}
int opto_runningonauto()
{
    return opto22_module().RunningOnAuto();
}
int set_good_or_bad_SMEMA(int no_fail)
{
    return opto22_module().SetGoodOrBadSMEMA(no_fail != 0);
}
int set_goodbarcode(int n)
{
    return opto22_module().SetGoodBarcode(n);
}
void set_new_lighting_controller(int flag)
{
    opto22_module().SetLightingControllerPresent(flag);
}
// Must be set before opto_init, which otherwise returns 0 without doing anything.
void set_opto_present(int flag)
{
    opto22_module().SetConfigured(flag != 0);
}
void set_opto_verbose(int flag)
{
    opto22_module().SetVerbose(flag != 0);
}

int list_io_entries(const char** input_names, int* input_low, int* input_index,
                    const char** output_names, int* output_low, int* output_index)
{
    // Owns the strings behind the returned name pointers; the next call on this thread replaces
    // them.
    thread_local IoListing listing;
    listing = opto22_module().ListEntries();
    // Each of the three arrays may be null and is then left out. Names alone get an end mark, so a
    // caller must not run through the shorter list up to the returned count.
    const auto fill =
        [](const std::vector<IoListing::Item>& items, const char** names, int* low, int* index)
    {
        int n = 0;
        for (const IoListing::Item& item : items)
        {
            if (n >= kListRoom)
                break;
            if (names)
                names[n] = item.name.c_str();
            if (low)
                low[n] = item.activeLow ? 1 : 0;
            if (index)
                index[n] = item.index;
            ++n;
        }
        if (names)
            names[n] = nullptr;
        return n;
    };
    const int inputs = fill(listing.inputs, input_names, input_low, input_index);
    const int outputs = fill(listing.outputs, output_names, output_low, output_index);
    return inputs > outputs ? inputs : outputs;
}

int format_io_list(const char** inputs, const char** outputs)
{
    // Two separate stores, so formatting the outputs leaves the input texts in place.
    thread_local std::vector<std::string> inputLines;
    thread_local std::vector<std::string> outputLines;
    const IoListing listing = opto22_module().ListEntries();
    const auto format = [](const std::vector<IoListing::Item>& items,
                           std::vector<std::string>& lines, const char** out)
    {
        lines.clear();
        for (const IoListing::Item& item : items)
        {
            if (static_cast<int>(lines.size()) >= kListRoom)
                break;
            // Large enough: a name of at most 23 characters, a blank, two digits and five
            // characters make 31.
            char line[64];
            std::snprintf(line, sizeof line, "%-18s %2d%5s", item.name.c_str(), item.index,
                          item.activeLow ? "Low" : "High");
            lines.emplace_back(line);
        }
        // Pointers are taken once all lines are stored, as a growing vector may move its strings.
        if (out)
        {
            for (std::size_t i = 0; i < lines.size(); ++i)
                out[i] = lines[i].c_str();
            out[lines.size()] = nullptr;
        }
        return static_cast<int>(lines.size());
    };
    const int in = format(listing.inputs, inputLines, inputs);
    const int out = format(listing.outputs, outputLines, outputs);
    return in > out ? in : out;
}

// Returns its argument, null included, so the call can be used inside an expression.
int* zero_int(int* value)
{
    if (value)
        *value = 0;
    return value;
}

// The end is exclusive and profile[end] is not read. For 3, 5, 4 with start 0 and end 3 the result
// is 2, -1, 0. Working in place is possible, since no later step reads an element already written.
void diff_profile(const int* profile, int* out, int start, int end)
{
    if (profile == nullptr || out == nullptr || end <= start || start < 0)
        return;
    for (int i = start; i < end - 1; ++i)
        out[i] = profile[i + 1] - profile[i];
    out[end - 1] = 0;
}

const Opto22Table& opto22_table()
{
    // The order must match the members of Opto22Table: several share a signature, so a swap would
    // still compile. The first two entries are addresses, so readers see the current flags, not a
    // copy.
    static const Opto22Table table = {
        &opto22_module().InitialisedFlag(),
        &opto22_module().FinishPendingFlag(),
        opto_board_cycle,
        is_any_rail_busy,
        reset_relay,
        read_opto_config,
        opto_set_base_state,
        set_opto_pending_flag,
        opto_reset_outputs,
        list_io_entries,
        format_io_list,
        opto_read_input,
        opto_output_state,
        toggle_named_output,
        opto_init,
        set_goodbarcode,
        opto_set_state_bits,
        set_ring_lights,
        set_new_lighting_controller,
        run_auto_inspection,
    };
    return table;
}
