#pragma once
// The bad-barcode clean-up before a board's results are written: barcodes
// listed in "data/bad_barcodes.txt" are repaired, and the barcode is made
// fit for file names and lines (cut at 255 characters, characters below "!"
// as "_").

#include <string>
#include <vector>

int mark_bad_barcode();

namespace kyv::results
{

struct BadBarcodeList
{
    std::vector<std::string> barcodes; // at most 32
    int repairMode = 0;
};
// The list of a file's lines ("b <barcode>", "p <mode>").
BadBarcodeList ParseBadBarcodes(const std::vector<std::string>& lines);
// A barcode is bad when it begins with a listed non-empty text.
bool IsBadBarcode(const std::string& barcode, const std::vector<std::string>& list);

} // namespace kyv::results
