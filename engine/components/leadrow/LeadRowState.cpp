/*
 * Fills and guards the one state that the checks of a lead row share. The type's flags are copied
 * straight into it, while read_lead_row_settings returns its result by value, so the caller has to
 * store it in the state before the sweep reads its thresholds. start_lead_row then clears the
 * flags and counters for a component and loads its skip characters. From there the checks report
 * each fault through mark_lead_error, which consults those characters before it counts.
 */
#include "engine/components/leadrow/LeadRowState.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/components/leadrow/edges/RowEdgeVectors.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/views/SkipLists.h"
#include "engine/lighting/legacy/LightModes.h"

#include <algorithm>

LeadRowSwitches decode_lead_row_procs(int p, int application)
{
    LeadRowSwitches s;
    // The value 100 itself falls between the two ranges and switches everything off. As an
    // example, 102 has bits 2 and 4 set, so bridge and joint are on, and its edge mode is 102 / 32
    // = 3.
    const bool bits = p >= 101 || (p < 100 && application != 3);
    if (!bits)
        return s;
    s.bridge = (p & 2) != 0;
    s.joint = (p & 4) != 0;
    s.tweeze = (p & 8) != 0;
    s.noLineFit = (p & 0x10) != 0;
    s.edgeMode = p >= 101 ? p / 32 : 1;
    return s;
}

LeadRowState& lead_row_state()
{
    static LeadRowState state;
    return state;
}

void set_pad_flags_from_type()
{
    LeadRowState& s = lead_row_state();
    const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    std::array<int, 8> extra{};
    get_cur_dev_extra(extra.data(), 0);
    s.invertProfiles = (g.bodyFlags & 2) != 0 ? 1 : 0;
    set_row_vector_processing(extra[3] & 1);
    s.edgeFlags = extra[5];
    s.jointColourFlags = extra[6];
}

LeadRowSettings read_lead_row_settings(const std::string& type, const std::string& name)
{
    LeadRowSettings r;
    const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    int camdata[4] = {};
    get_cur_dev_camdata(&camdata[0], &camdata[1], &camdata[2], &camdata[3]);
    const int application = get_current_application();
    r.procs1 = camdata[0];
    r.switches = decode_lead_row_procs(camdata[0], application);
    r.bridgeThreshold = camdata[3] < 60 ? 160 : camdata[3];
    // The limits differ at the boundary: a bridge threshold of 60 is kept, but a joint threshold
    // of 60 is replaced by the bridge threshold, which may itself be the default 160.
    r.jointThreshold = camdata[1] > 60 ? camdata[1] : r.bridgeThreshold;
    int leads[5] = {}, pads[5] = {};
    get_dev_type_leads(nullptr, 0, &leads[0], &leads[1], &leads[2], &leads[3], &leads[4]);
    get_dev_type_pads(nullptr, 0, &pads[0], &pads[1], &pads[2], &pads[3], &pads[4]);
    r.edgeThreshold = pads[4] > 4 ? pads[4] : 30;
    int alocation[3] = {};
    get_cur_dev_alocation(alocation);
    r.rowMode = alocation[0];
    r.dispatcherArgument = alocation[2];
    r.offsetCheck = pads[0] != 0;
    r.leadLength = leads[0];
    r.leadTrim = leads[2];
    r.pitch = leads[4];
    r.padLength = pads[0];
    r.jointDepth = pads[2];
    r.leadWindow = pads[3];
    std::array<int, 8> extra{};
    get_cur_dev_extra(extra.data(), 0);
    r.jointOffset = extra[1];
    r.extra1 = extra[0];
    get_cur_raw_filt_data_mask(r.filterMicrons.data(), 0);
    r.postReflow = !type.empty() && type[0] == 's' && name.find('_') != std::string::npos &&
                   application == 9 && extra[0] != 0;
    r.verticalOffsetLimit = g.offsetLimit;
    r.presenceLimit = g.presenceLimit;
    return r;
}

void start_lead_row(const std::string& name, int leads)
{
    LeadRowState& s = lead_row_state();
    // The value '@' is bit 64, clear of the check bits 1, 2 and 4, so flagged leads stay
    // printable: a joint error gives 'A', a bridge error 'B', a tweeze error 'D'.
    s.skipFlags.fill(kLeadFlagNone);
    s.errorFlags.fill(kLeadFlagNone);
    s.leadPositions.fill(0);
    std::string skip;
    get_lead_skip_list(name, skip, std::clamp(leads, 0, kMaxRowLeads));
    // A skip string shorter than the row leaves the remaining leads at '@', with no check
    // overridden.
    for (std::size_t i = 0; i < skip.size() && i < s.skipFlags.size(); ++i)
        s.skipFlags[i] = skip[i];
    s.bridgeFails = s.jointFails = s.tweezeFails = 0;
}

bool lead_check_overridden(int lead, int bit)
{
    if (lead < 0 || lead >= kMaxRowLeads)
        return false;
    return (lead_row_state().skipFlags[static_cast<std::size_t>(lead)] & bit) != 0;
}

bool mark_lead_error(int lead, int bit, int& counter)
{
    if (lead < 0 || lead >= kMaxRowLeads)
        return false;
    char& flags = lead_row_state().errorFlags[static_cast<std::size_t>(lead)];
    flags = static_cast<char>(flags | bit);
    // The error bit is already set here, so an overridden fault still shows in errorFlags but is
    // not counted.
    if (lead_check_overridden(lead, bit))
        return false;
    ++counter;
    return true;
}
