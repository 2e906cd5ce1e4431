#pragma once
// The SOIC correlation search as the two-row SOIC inspection runs it: one
// search object for the component box, the channel learned into the device
// type when asked, the results copied out.

// Hands x1 .. channelSetting unchanged, in order, to the AlgSoicCor
// constructor (the working profiles are the component context's). With the
// learn flag (the type's ALocation 125) the chosen channel is stored as the
// type's ALocation 124 and the request (125) cleared. row1 and row2 get the
// rows' across positions, along1 and along2 their along positions
// (hundredths of a pixel from the box's start) and slope 100 x the sine of
// the skew; a null out-value is skipped. Returns 0, or -1 when the search
// could not run (invalid geometry: the outputs are row 1 at 0, row 2 at the
// body, along 0, slope 0) or measured no skew (slope 0).
int run_soic_correlation(const char* type, int x1, int y1, int x2, int y2, int fastFlag,
                         int orientation, int imageWidth, int imageHeight, unsigned char* plane1,
                         unsigned char* plane2, int leads1, int leads2, int skip1, int skip2,
                         int pitchTenths, int leadLenX, int leadLenY, int bodyLenX, int bodyLenY,
                         int channelSetting, int* row1, int* row2, int* along1, int* along2,
                         int* slope, int learn);
