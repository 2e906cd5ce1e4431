/*
 * Copies the current device type's measures into one flat record, so that users read them by name
 * instead of by array index. Most come from the scan context's geometry, which has to hold the
 * wanted type before the call; the levels and the skew limit come from separate accessors.
 */
#include "engine/components/transistor/TransistorInspector.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/inspection/legacy/board/ScanContext.h"

TransistorType current_transistor_type()
{
    const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    TransistorType t;
    t.bodyLenX = g.bodyLengthX;
    t.bodyLenY = g.bodyLengthY;
    // The cast cuts a fraction toward zero, so 2.7 becomes 2 and -2.7 becomes -2.
    t.bodyOfsX = static_cast<int>(g.bodyOffsetX);
    t.bodyOfsY = static_cast<int>(g.bodyOffsetY);
    t.brightLevel = g.bodyColour;
    t.bodyMode = g.bodyFlags;
    t.leadLenX = g.leads[0];
    t.leadLenY = g.leads[1];
    t.leadOfsX = g.leads[2];
    t.leadOfsY = g.leads[3];
    t.leadPitch = g.leads[4];
    t.padLenX = g.pads[0];
    t.padLenY = g.pads[1];
    t.padOfsX = g.pads[2];
    t.padOfsY = g.pads[3];
    t.padPitch = g.pads[4];
    t.padSpan = g.padValue6;
    // NUM_PINS holds north, south, east, west.
    t.sideNorth = g.numPins[0];
    t.sideSouth = g.numPins[1];
    t.sideEast = g.numPins[2];
    t.sideWest = g.numPins[3];
    t.proc = g.camdata;
    t.filter = g.filter;
    t.presenceLimit = g.presenceLimit;
    get_cur_dev_thresh_set1(&t.toeLevel, &t.ballLevel, &t.lowLevel, nullptr, nullptr);
    get_cur_dev_skew_limit(&t.skewLimit);
    return t;
}
