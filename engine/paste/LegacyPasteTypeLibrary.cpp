/*
 * Gathers a device type's paste values from the older library, whose getters mostly answer for
 * whichever type is current. The type is therefore selected first, and one lock is held from the
 * selection to the last read, so that no other holder of the lock can change the current type in
 * between.
 */
#include "engine/paste/LegacyPasteTypeLibrary.h"

#include "engine/board/LegacyTypeLibrary.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/paste/calibration/Scales.h"

#include <array>
#include <mutex>

bool LegacyPasteTypeLibrary::GetPasteValues(const std::string& typeName, bool quarterTurn,
                                            PasteTypeValues& out) const
{
    std::lock_guard lock(legacy_type_library_mutex());
    std::string name = legacy_text::Lower(typeName);
    // An unknown name would leave the previous type current and hand out its
    // values: report it and change nothing instead.
    if (select_type(name.c_str()) < 0)
        return false;

    // Filled locally and copied out at the end, so the caller's values stay untouched when the
    // type is unknown.
    PasteTypeValues v;
    if (const int* p16 = get_dev_type_leads_location(name.data()))
        v.segmentationMode = *p16;
    int p28 = 0, p29 = 0, p30 = 0, p31 = 0;
    get_cur_dev_thresh_set1(&v.lowerArea, &v.lowerHeight, &v.lowerVolume, &p28, &p29);
    get_cur_dev_thresh_set2(&v.upperArea, &v.upperHeight, &v.upperVolume);
    get_cur_dev_thresh_set3(&p30, &p31);
    v.lowerXOffsetUm = p28;
    v.lowerYOffsetUm = p29;
    v.upperXOffsetUm = p30;
    v.upperYOffsetUm = p31;
    get_cur_dev_camdata(&v.pasteThreshold, &v.bridgingMode, &v.bridgeThreshold,
                        &v.nominalPasteFactor);

    // Index i holds parameter 89 + i, so paste[2] is parameter 91 and paste[5] is 94. The first
    // two entries are not used.
    std::array<int, 8> paste{}; // parameters 89-96
    get_dev_type_paste(name.data(), paste.data());
    v.areaFill = paste[2];
    v.outlierThreshold = paste[3];
    v.bridgeThickness = paste[4];
    v.parameter94 = paste[5];
    v.nominalHeight = paste[6];
    v.volumeFill = paste[7];

    std::array<int, 4> filter{}; // parameters 33-36, none converted
    get_dev_type_filter(name.data(), filter.data(), 0);
    v.copperThickness = filter[0];

    std::array<int, 6> general{}; // parameters 126-131
    v.reportPeakHeight = get_cur_dev_general_values(general.data());

    // The quarter turn goes both to the raw read and to the conversion; the two must agree.
    std::array<double, 8> adjustments{};
    get_cur_dev_alocation_general_raw(quarterTurn ? 1 : 0, adjustments.data());
    v.boxAdjustments = BoxAdjustmentsInImageUnits(adjustments, quarterTurn);

    out = v;
    return true;
}
