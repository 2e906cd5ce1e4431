#pragma once
// Pad training and classification: each pad of a component's type (from the
// pad table) is reduced to a short feature vector of the red and green
// planes and handed to the chip classifier, which records it (training) or
// judges it. While classifying, a row with a single bad pad on an otherwise
// good board is accepted, and the pad learnt, automatically
// (log/pr_mvc_auto_learn.txt).

#include "engine/components/pads/PadTable.h"

#include <array>
#include <string>
#include <string_view>

// -1 training mode below 1, -2 no pad type, else the row result.
int Train_or_classify_pads(int x1, int y1, int x2, int y2, std::string_view component,
                           std::string_view type, int orientation, int nl1, int count2, int pitch,
                           int spare);
// The pad loop of one row; good is -1 in production. 200 all good, 0 a bad
// pad, 200 + active pads (+ 10 when learnt) for an auto-learnt row, -1 for
// an empty type.
int classify_pad_row(std::string_view component, std::string_view type, int orientation,
                     int firstPad, int padCount, int good);
// One pad's vector through mvc_classify; its result.
int inspect_pad(const Pad& pad, int cx, int cy, int mode, std::string_view padName,
                std::string_view classText, std::array<int, 32>& features);

// Colour moments of a plane's box (threshold 140): count, centroid row and
// column (tenths), column and row spread (tenths), mean excess.
void pad_colour_moments(const unsigned char* plane, int x1, int y1, int x2, int y2, int* out,
                        int mark);
// Mean, sample sigma and minimum grey of a plane's box.
void pad_grey_stats(const unsigned char* plane, int x1, int y1, int x2, int y2, int* out);
// The 12 moments of vram then vram2, and the 6 grey statistics; the box
// clamped into the image first.
void pad_features_p(int x1, int y1, int x2, int y2, int* out);
void pad_features_q(int x1, int y1, int x2, int y2, int* out);

void set_pad_aux_value(int value);
int get_pad_aux_value();
// Each count taken only within 3..9.
void set_pad_auto_learn_counts(int accept, int learn);
void get_pad_auto_learn_counts(int* accept, int* learn);
void set_pad_pair_values(int goodRows, int rows);
void get_pad_pair_values(int* goodRows, int* rows);
// The failed pads stored by the last row (at most 8).
int failed_pad_count();
// Appends each failed pad of the last row as a component record ("pad");
// their number.
int append_pad_records(std::string& text);
// Forgets the pads the last row classification failed (a fresh run).
void reset_failed_pads();
