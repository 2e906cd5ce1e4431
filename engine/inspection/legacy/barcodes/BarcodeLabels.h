#pragma once
// Barcode labels printed on the board (device types beginning 'l'): read
// from the component's box of the current image as Code 39 or Code 128 and,
// when strong enough, made the board's barcode. A label split over several
// boxes (names <label>_1, <label>_2, ...) is kept part by part and joined
// once all are read.

#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <string>

// The dispatch entry: the type's CAMDATA 1 x 100 + CAMDATA 2 chooses Code 39
// (0), Code 128 (1) or the join of a split Code 128 label (2). 1 on a read,
// 0 for a join or an invalid setting.
int proc_barcode_label(int x1, int y1, int x2, int y2, int dsp, int ori, const std::string& name,
                       AlgResults& results);
// Reads a single label, or part n of a split one when the name holds "_n";
// element 0 of results becomes the label's weight. 1.
int read_barcode_label(int x1, int y1, int x2, int y2, int dsp, int ori, const std::string& name,
                       AlgResults& results);
// Joins the stored parts, decodes them and, when every part was strong,
// makes the text the board's barcode; dsp draws it. 1.
int read_1d_multipart_barcode_label(int dsp);
// Empties the stored parts (the start of every board and of a split label).
void one_d_multi_init();

// The text of a profile by the selected decoder, and the decoder's result.
int decode_barcode_profile(std::string& text, const int* profile, int length);
