#pragma once
// Block-skip marks: a multi-panel board may carry one mark per panel (block)
// whose grey level says whether the panel is bad and is to be skipped. The
// check groups the marks that fit in one camera view, moves the table there,
// grabs an image and measures the mean grey level in a box around each mark;
// a dark mark (or, with a negative threshold, a bright one) flags its panel.
//
// The marks are the view file's "B:" records (block_records, c_block); the
// box half-size, threshold and fiducial-lighting flag are the block-skip
// settings of the older configuration.

#include <string>
#include <vector>

// Runs the check into flags (c_block + 1 entries, indexed by block number;
// bit 0 set: bad), then, in multi-barcode production that stores no barcode
// for skipped panels, places the read barcode data. c_block.
int check_bad_panels(int* flags);
// The check on the board's own bad-panel flags: the measured marks' names
// and grey levels in measurement order, the threshold through `threshold`.
// The result of formatting the board's bad-panel text ("X" bad, "-" good),
// -1 when there is none.
int report_bad_panels(std::vector<std::string>* names, std::vector<int>* values, int* threshold);
// report_bad_panels for the engineering menu (the lists are dropped).
int show_bad_panels();
