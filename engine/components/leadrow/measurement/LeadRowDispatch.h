#pragma once
// The lead-row measurement as the lead-row judge runs it: one measurement
// object for one row box, the pitch learned into the device type when asked,
// the results copied out in hundredths of a pixel.

// Hands x1 .. the user-band values unchanged, in order, to the
// CLeadRowMeasurement constructor (the fourth flag, the vertical row, also
// picks the scale of a learned pitch: 0 x, else y). With the learn flag (the
// type's ALocation 125) the measured pitch is stored as the type's LEADS 15
// in microns and the flag cleared; a failed pitch measurement leaves the
// type as it was. xResults[0] and yResults[0] get the row offsets,
// [1 .. leads] the bottom points of the leads (both arrays hold at least
// leads + 1 values), strength the band contrast. Returns 0.
int run_lead_row_measurement(const char* type, int x1, int y1, int x2, int y2, int flag1, int flag2,
                             int flag3, int flag4, int imageWidth, int imageHeight,
                             unsigned char* plane1, unsigned char* plane2, int leadWidth,
                             int leadLength, int pitchTenths, int leads, int userBandSize,
                             int userBandOffset, int userBandEnabled, int learn, int* xResults,
                             int* yResults, int* strength);

// The SOIC inspection's pitch (100 until it measures one).
int get_soic_pitch();
